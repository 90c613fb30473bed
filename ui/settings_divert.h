// The call-divert pane: the network's call forwarding of one service class, chosen by the
// settings category (voice with the four reasons always, busy, no reply and not reachable;
// fax and data with "Always" only). Forwarding lives in the network, so the pane reads only
// when Retrieve is pressed; a reason the network does not offer shows "Unsupported".
#pragma once

#include <array>
#include <string>

#include "ui/settings_view.h"

class CDalData;

namespace ui {

// The controls of one forwarding reason (reason codes 0 to 3 in this order).
struct ForwardReasonControls {
  int check;
  int edit;
  int lookup;
};
inline constexpr std::array<ForwardReasonControls, 4> kForwardReasons = {
    {{1064, 1068, 1073}, {1065, 1070, 1074}, {1066, 1069, 1075}, {1067, 1071, 1044}}};

// The set block of a forwarding change: mode 1 on, 0 off; the number (at most 199
// characters) with type 145 when it starts with "+", else 129.
void FillForwardSet(CDalData& setItem, bool on, const std::string& number);
// An applied set into the cached answer of its reason: the entry of the set's class is
// appended (zeroed) when missing and the answer has room, then takes the set's outcome.
void RecordForwardSet(const CDalData& setItem, CDalData& getItem);

class SettingsDivert : public SettingsView {
 public:
  static constexpr uint32_t kTemplateId = 143;
  static constexpr int kMaxChars = 40;

  // `category`: 14 voice, 15 fax, 16 data.
  SettingsDivert(CGuiDoc* doc, int category);
  ~SettingsDivert() override;

  void OnInitialUpdate() override;
  bool OnRetrieveFailed(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) override;
  void EnableControl(CGuiDoc& doc, int controlId, wxWindow* window) override;
  void AddRetrieveRequests(CGuiDoc& doc) override;
  bool IsModified(CGuiDoc& doc) override;
  void UpdateControls(CGuiDoc& doc) override;
  bool AddApplyRequests(CGuiDoc& doc) override;
  void OnApplied(CGuiDoc& doc) override;
  bool UpdateCommand(int controlId, wxWindow* control) override;
  bool HandlesCommand(int controlId) const override;
  void OnCommand(int controlId) override;

  int Category() const { return category_; }
  int32_t ServiceClass() const;
  // The reasons the category shows: 4 for voice, 1 for fax and data.
  int ReasonCount() const;

 private:
  CDalData& GetItem(CGuiDoc& doc, int reason) const;
  CDalData& SetItem(CGuiDoc& doc, int reason) const;
  bool Usable(CGuiDoc& doc, int reason) const;
  // The reason's get item is valid and has a usable entry for the class.
  bool Loaded(CGuiDoc& doc, int reason) const;
  void TakeControls();
  void PutControls();
  // The edit and "..." button of the reason follow its check box.
  void SyncReason(int reason);
  void OnCheck(int reason);
  void OnLookup(int reason);

  int category_;
  std::array<bool, 4> checks_{};
  std::array<std::string, 4> numbers_;
};

}  // namespace ui
