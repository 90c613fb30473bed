// SimToolkitView: the view in which the user walks the SIM card's own menus and answers its
// questions. It shows one screen at a time of those the SIM toolkit engine hands it (a menu
// or list, a key or text to type, a text to read) and answers each through the engine. A
// question or text opens in an input/output area laid over the placeholder of form 263;
// screens that arrive while an area is open, or while another view is shown, wait in the
// engine's pending-screen queue.
#pragma once

#include <wx/panel.h>
#include <wx/weakref.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dal/dal_evt_payloads.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc_ui.h"
#include "ui/stk_io_area.h"

class CGuiDoc;
class wxButton;
class wxListBox;
class wxStaticBox;
class wxUpdateUIEvent;

namespace ui {


class SimToolkitView : public wxPanel, public CStkViewUi {
 public:
  enum : int {
    kFormId = 263,
    IDC_TITLE = 1269,
    IDC_ITEMS = 1266,
    IDC_PLACEHOLDER = 1267,
    IDC_SELECT = 1,  // IDOK
    IDC_BACK = 2,    // IDCANCEL
    kAreaId = 131,   // the child id of an open area
  };

  // Creates the view from form 263 on `parent` (hidden until the frame shows it); IsOk()
  // is false when the form does not load.
  SimToolkitView(wxWindow* parent, CGuiDoc& doc);
  ~SimToolkitView() override;

  bool IsOk() const { return created_; }
  CGuiDoc& Doc() { return doc_; }

  // Each time the frame switches to the view: registers it with the engine, shows the
  // engine's title and lines, then the next pending screen or the current one again, and
  // tells the card when its main menu is shown.
  void OnInitialUpdate();

  // CStkViewUi
  void CloseInfoArea() override;
  void OnUpdate(StkScreen* screen) override;
  void ShowMenu() override;
  void ProcessNextRecord() override;
  void ShowDisplayText(const std::string& text) override;

  // The answers of the areas. A key or text that the engine cannot send in the coding is
  // refused (false): the area stays open and nothing went to the card.
  void OnInfoDone();
  bool OnKeyDone(int inputKind, const std::string& key, int32_t coding);
  void OnKeyCancel();
  bool OnStringDone(const std::string& text, int32_t coding);
  void OnStringCancel();

  // Select and the list while the current kind is a menu or a list, Back while it is a list.
  void UpdateControls();
  // The area open for an answer now (null when none), and the text area that waits for
  // no answer (null when none).
  StkIOArea* CurrentArea() const { return current_.get(); }
  StkIOArea* InfoArea() const { return info_.get(); }
  // Plays a sound through the document's port, asynchronously.
  void PlaySound(const std::string& name);

 private:
  void ProcessRecord(StkScreen* screen);
  void FillList(const DalMenuRecord& menu);
  void SaveScreen(const StkScreen& screen);
  void ShowGetKey(const DalStkGetInkey& command);
  void ShowGetString(const DalStkGetInput& command);
  void ShowInfo(const std::string& text);
  StkIOInfoMsgArea* CreateInfoArea(const std::string& text, bool wait);
  // A new area of the kind, made the current one and placed; null when its form does not
  // load.
  template <class Area>
  Area* OpenArea();
  void PlaceIoArea(StkIOArea* area);
  void PlayTone(const DalStkPlayTone& command);
  // Sends a terminal response; once it went (or `always`), the main menu is current again
  // and the next pending screen is shown. Whether it went.
  bool Respond(int32_t command, int32_t result, int32_t coding, const std::string& text, bool always);
  std::vector<std::string> ShownLines() const;
  std::string ShownTitle() const;

  void OnSelect();
  void OnBack();
  void OnUpdateUi(wxUpdateUIEvent& event);

  CGuiDoc& doc_;
  bool created_ = false;
  wxStaticBox* title_ = nullptr;
  wxListBox* items_ = nullptr;
  wxWindow* placeholder_ = nullptr;
  wxButton* select_ = nullptr;
  wxButton* back_ = nullptr;
  wxWeakRef<StkIOArea> current_;
  wxWeakRef<StkIOArea> info_;
};

}  // namespace ui
