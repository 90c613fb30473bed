// The advanced connection settings: a modal property sheet over the connection wizard's
// working record (static IP and DNS addresses, compression, GPRS quality of service, CSD
// line type and speed, CSD dialling options). Each page reads the record when the sheet
// is made; OK writes back the pages that were shown; Cancel changes nothing.
#pragma once

#include <wx/panel.h>
#include <wx/propdlg.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dun/connection_profile.h"

class CModemConfig;

namespace ui {

// What the pages work on: the wizard's working record and the operator's CSD records.
struct AdvancedContext {
  DunConnectionProfile& record;
  const std::vector<DunConnectionProfile>& csdRecords;
  const CModemConfig& config;
};

// The base of the sheet's pages: a panel built from a template of the resource library.
class AdvancedPage : public wxPanel {
 public:
  AdvancedPage(AdvancedContext& context, uint32_t templateId);
  // Makes the panel on the sheet's book; false when the template does not load.
  bool CreatePage(wxWindow* book);
  // The template's caption (the tab text when the sheet has none of its own).
  const std::string& Caption() const { return caption_; }
  // Reads the record into the controls.
  virtual void OnInitDialog() {}
  // Writes the controls into the record.
  virtual void OnOK() {}
  bool shown = false;

 protected:
  // The panel is made: the page binds its controls' events.
  virtual void OnCreated() {}
  template <class T>
  T* Ctrl(int id) const {
    return dynamic_cast<T*>(FindWindow(id));
  }
  AdvancedContext& context_;

 private:
  uint32_t templateId_;
  std::string caption_;
};

class PropSheetAdvanced : public wxPropertySheetDialog {
 public:
  enum Kind : int { kGprs = 0, kCsd = 1 };
  // The sheet of `kind` over `record`: its caption from string list 32909 and the tabs of
  // lists 32888 (GPRS) or 32889 (CSD); the compression and QoS tabs of GPRS only with
  // SupportAdvancedGPRS. IsOk() is false when a page does not build.
  PropSheetAdvanced(wxWindow* parent, Kind kind, DunConnectionProfile& record,
                    const std::vector<DunConnectionProfile>& csdRecords, const CModemConfig& config);
  bool IsOk() const { return ok_; }
  // The modal run: IDOK (the shown pages have written the record) or IDCANCEL.
  int DoModal();
  const std::vector<AdvancedPage*>& Pages() const { return pages_; }

 private:
  void Add(AdvancedPage* page, const std::string& tab);
  void FitTabs();
  AdvancedContext context_;
  std::vector<AdvancedPage*> pages_;
  bool ok_ = true;
};

}  // namespace ui
