// DlgNewMessage: the modal composer of a text message (template 168). It keeps the To
// field to numbers while the user types, counts the text's characters and, on request,
// its SMS blocks, and splits the text into SMS parts when the user sends. The caller then
// queues one message per recipient (SendNewMessage).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dal/dal_codec.h"
#include "ui/dlg_base.h"

class CGuiDoc;
class COptions;

namespace ui {

class DlgNewMessage : public DlgBase {
 public:
  enum : int {
    kTemplateId = 168,
    IDC_TO = 1127,
    IDC_TEXT = 1126,
    IDC_COUNTER = 1162,
    IDC_STATUS_REPORT = 1259,
    IDC_CALCULATE = 1253,
    IDC_LOOKUP = 1086,
    IDC_SEND = 1,  // IDOK
  };
  // The phone book's Lookup with several entries chosen: the numbers joined by ";", or
  // nothing when the user cancelled.
  using LookupFn = std::function<std::optional<std::string>(wxWindow* parent)>;

  // Creates the window from template 168 on `parent`; without a Lookup the button is
  // disabled. IsOk() is false when the template does not load.
  explicit DlgNewMessage(wxWindow* parent, LookupFn lookup = {});
  // Releases the parts that are still held.
  ~DlgNewMessage() override;

  bool IsOk() const { return created_; }

  // Before the run: the recipients and the text the dialog opens with.
  void SetTo(const std::string& to) { m_to = to; }
  void SetText(const std::string& text) { m_text = text; }

  // The recipients of the To text (string 32824's separators).
  std::vector<std::string> SplitRecipients() const;
  static bool IsValidNumber(std::string_view recipient);
  // After Send: the text's parts (the caller may release them once with FreeParts).
  const DalSmsParts& Parts() const { return m_parts; }
  void FreeParts() { dalFreeSmsParts(&m_parts); }

  std::string m_to;
  std::string m_text;
  std::string m_counter;
  bool m_statusReport = false;
  std::string m_serviceCentre;  // the service-centre override; empty: the card's
  DalSmsParts m_parts{};
  int m_blockCount = -1;  // -1: not calculated

  bool TransferDataToWindow() override;
  // Send: the controls are read and the text is split; a text the codec refuses keeps the
  // dialog open with 0 message blocks in the counter.
  bool TransferDataFromWindow() override;

 protected:
  void OnInitDialog() override;

 private:
  void OnCalculate();
  void OnLookup();
  void OnChangeTo();
  void OnChangeText();
  void UpdateSendButton();
  void UpdateCounter();
  std::string ControlText(int id) const;

  LookupFn lookup_;
  bool created_ = false;
  std::string shownTo_;  // the To field's text after the last change
};

// CMainFrame's send of a composed message: one message per recipient, each with every
// part of the text, handed to the document; the parts are released afterwards. Returns
// the number of messages queued.
int SendNewMessage(CGuiDoc& doc, COptions& options, DlgNewMessage& dialog);

}  // namespace ui
