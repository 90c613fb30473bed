// The own-numbers pane: the subscriber's four numbers on the SIM (voice lines 1 and 2, data,
// fax), each edit enabled only when the SIM supports that number. The edits map onto the
// SIM's number indexes as 1093 -> 0, 1094 -> 1, 1095 (data) -> 3, 1096 (fax) -> 2.
#pragma once

#include <array>
#include <string>

#include "ui/settings_view.h"

struct DalMsisdnConfigPayload;
struct DalMsisdnPayload;

namespace ui {

// The number index of an own-number edit (-1 for another control), and back.
int OwnNumberIndexOfEdit(int controlId);
int OwnNumberEditOfIndex(int index);
// The order in which the numbers are written and cached: index 0, 1, 3, 2.
inline constexpr std::array<int, 4> kOwnNumberOrder = {0, 1, 3, 2};

// The numbers as the card reports them, by index: each record whose index is 0 to 3 and
// supported replaces `loaded[index]` (a later record of an index wins); the rest stay.
void LoadOwnNumbers(const DalMsisdnConfigPayload& config, const DalMsisdnPayload& numbers,
                    std::array<std::string, 4>* loaded);

class SettingsNumbers : public SettingsView {
 public:
  enum : int {
    IDC_VOICE_1 = 1093,
    IDC_VOICE_2 = 1094,
    IDC_DATA = 1095,
    IDC_FAX = 1096,
  };
  static constexpr uint32_t kTemplateId = 145;
  static constexpr int kMaxChars = 20;

  explicit SettingsNumbers(CGuiDoc* doc);
  ~SettingsNumbers() override;

  void OnInitialUpdate() override;
  void EnableControl(CGuiDoc& doc, int controlId, wxWindow* window) override;
  void AddRetrieveRequests(CGuiDoc& doc) override;
  bool IsModified(CGuiDoc& doc) override;
  void UpdateControls(CGuiDoc& doc) override;
  bool AddApplyRequests(CGuiDoc& doc) override;
  void OnApplied(CGuiDoc& doc) override;

  // The numbers last loaded from the card, by index.
  const std::array<std::string, 4>& Loaded() const { return loaded_; }

 private:
  // The edits' texts, by index.
  void TakeEdits();
  bool Supported(CGuiDoc& doc, int index) const;

  std::array<std::string, 4> edits_;
  std::array<std::string, 4> loaded_;
};

}  // namespace ui
