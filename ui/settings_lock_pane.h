// What the two lock panes share: the radio group whose chosen value is compared with the
// one last loaded, the card-code prompts on the pane, the wrong-code notice, and the steps
// (a code change, an unblocking) that run as apply lists of their own. The window-free
// mappings of the lock statuses live here too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/gui_doc_ui.h"
#include "ui/settings_view.h"

struct CDalData;

namespace ui {

// The phone-lock radios (1081, 1082, 1089) and the set's mode of each: On 10, Off 0,
// Automatic 1; a status loads Off for 0, Automatic for 1 and On for anything else.
enum PhoneLockRadio : int { kPhoneLockOn = 0, kPhoneLockOff = 1, kPhoneLockAutomatic = 2 };
int32_t PhoneLockModeOf(int radio);
int PhoneLockRadioOf(int32_t status);
// The status the card reports after a set with `mode`: 0 for 0, 2 for 10, 1 otherwise.
int32_t PhoneLockStatusOf(int32_t mode);

// The first status record of a lock-status item (0 when there is none), and its change.
int32_t FirstLockStatus(CDalData& item);
void SetFirstLockStatus(CDalData& item, int32_t status);

// A code into a fixed text field of an argument block: at most size - 1 characters
// (codes are digits), the rest zero.
void CopyCodeField(char* field, size_t size, const CSecretText& code);
// Zeroes such a field (the compiler may not drop it).
void WipeCodeField(char* field, size_t size);

class SettingsLockPane : public SettingsView {
 public:
  // The pane states beyond those of every pane.
  enum : int32_t {
    STATE_PUK_APPLY = 4,    // the SIM-lock apply runs after a PUK entry
    STATE_CODE_CHANGE = 5,  // a code change runs (phone code or PIN)
    STATE_UNBLOCK = 6,      // an unblocking with the PUK runs
  };

  // `radios` are the group's ids in the order of their values.
  SettingsLockPane(uint32_t templateId, CGuiDoc* doc, std::vector<int> radios);

  void OnInitialUpdate() override;
  bool IsModified(CGuiDoc& doc) override;
  void OnApplyDone() override;

  int Chosen() const { return chosen_; }
  int Loaded() const { return loaded_; }

 protected:
  // Wipes the codes from the set blocks of the pane's items once a list has ended (they
  // are asked again for the next one).
  virtual void WipeCodes() = 0;
  // The loaded radio: it becomes the chosen one and is checked.
  void LoadRadio(int value);
  // The chosen radio from the controls (unchanged when none is checked).
  void TakeRadio();
  // The state whose list completed last (read in OnApplied: the base is ready by then).
  int32_t CompletedState() const { return completedState_; }

  // The card-code prompts and the box, on the pane.
  CPasswordAnswer AskCode(uint32_t promptListId, int attempts);
  CChangePinAnswer AskChange(uint32_t titleId, bool pukMode, int attempts);
  void ShowBox(const std::string& text, uint32_t style);
  // A code change asked for: with `titleId` and `attempts`, the old and the new code go
  // into the "+CPWD" block of data item `itemId` for `facility`, and the state is 5. Null
  // when the user cancelled (the pane is ready again); `answer` keeps what was typed.
  CDalData* AskCodeChange(uint32_t titleId, int attempts, int itemId, int32_t facility, CChangePinAnswer* answer);
  // The wrong-code notice: the status line and a box with the same text.
  void ReportWrongCode();
  // Sends a step's own list: "Updating SIM card. Please wait.", the controls disabled.
  void SubmitStep(CDalRequestList& list);
  // A prompt of a step was cancelled: the status line empty, the controls back, ready.
  void CancelStep();

  int chosen_ = -1;
  int loaded_ = -1;

 private:
  std::vector<int> radios_;
  int32_t completedState_ = STATE_IDLE;
};

}  // namespace ui
