// MessagesView: the SMS messages view (form 104). On the left the document's four folders
// (the SIM inbox, Saved, Sent, Unsent), on the right the messages of the chosen folder in
// four sortable columns, and below them the sender or recipient and the full text of the
// selected message. It answers Reply (Resend), Forward, Copy To and Move To (the SIM inbox
// into Saved), Delete, Select All and the edit commands, and keeps the SIM folder's label
// and icon up to date with the SIM store's use. A row's item data is the message's index in
// the folder; the commands that act after a dialog find their messages again by identity.
#pragma once

#include <wx/event.h>
#include <wx/imaglist.h>
#include <wx/panel.h>

#include <memory>
#include <string>
#include <vector>

#include "document/gui_doc_ui.h"
#include "ui/context_menu_edit.h"
#include "ui/main_frame_views.h"
#include "ui/messages_view_logic.h"

class CGuiDoc;
class CSmsFolder;
class CSmsMessage;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

namespace ui {

class DlgNewMessage;

// What the view asks of the main frame that hosts it. The defaults suit a frame that has
// none of these parts (the composer still runs and its messages are still sent).
class MessagesViewHost {
 public:
  virtual ~MessagesViewHost() = default;
  virtual bool IsActiveView(const wxWindow* view) {
    (void)view;
    return true;
  }
  // CMainFrame::SetFixedSize: the messages view lets the frame be resized.
  virtual void SetFixedSize(bool fixed) { (void)fixed; }
  // The title names the selected folder.
  virtual void UpdateTitle() {}
  // The frame comes forward (before the context menu).
  virtual void ActivateFrame() {}
  // CMainFrame::CreateProgress: the frame's progress window of `steps` steps, over the
  // disabled frame; the document's SIM deletions step it (StepProgress).
  virtual void CreateProgress(int steps) { (void)steps; }
  // Runs the composer modally; IDOK when the user sent.
  virtual int RunComposer(DlgNewMessage& dialog);
  // CMainFrame::SendNewMessage: one message per recipient to the document, then every view
  // is updated.
  virtual void SendNewMessage(CGuiDoc& doc, DlgNewMessage& dialog);
  // UpdateAllViews of the frame (the view's own refresh without one).
  virtual void UpdateAllViews() {}
};

// Control ids of form 104.
enum : int {
  IDC_MSG_FOLDERS = 1003,
  IDC_MSG_LIST = 1004,
  IDC_MSG_TEXT = 1126,
  IDC_MSG_ADDRESS = 1127,
  IDC_MSG_ADDRESS_LABEL = 1129,
  IDC_MSG_TEXT_LABEL = 1130,
  IDC_MSG_SEPARATOR = 1131,
};

// The view's commands.
enum : int {
  ID_MSG_REPLY = 32834,
  ID_MSG_FORWARD = 32840,
  ID_MSG_COPY_TO = 32898,
  ID_MSG_MOVE_TO = 32899,
};

class MessagesView : public wxPanel, public CMessagesViewUi {
 public:
  static constexpr uint32_t kTemplateId = 104;

  // Makes the panel from form 104; IsCreated() tells whether the form loaded. The view
  // owns the host (null: the defaults).
  MessagesView(wxWindow* parent, CGuiDoc& doc, std::unique_ptr<MessagesViewHost> host = nullptr);
  ~MessagesView() override;
  bool IsCreated() const { return created_; }

  // Each time the frame shows the view: the columns, the folders and the kept state the
  // first time, then the list filled.
  void OnInitialUpdate();
  // Fills the list with the current folder's messages.
  void OnUpdate();
  // The frame hides the view: the document keeps the folder and the column widths.
  void OnDeactivate();

  // CMessagesViewUi
  void RefreshMessage(int messageIndex) override;
  void UpdateFolderLabel() override;

  void RefreshMessageRow(long row);
  bool HasSelection() const;
  void SelectFolder(int folder);
  int CurrentFolder() const { return folder_; }
  void ShowSelectedMessage();

  // ---- commands (the frame routes them here; also bound on the view)
  bool HandlesCommand(int id) const;
  void OnCommand(int id);
  // The state of a command's menu item and tool button: enabled, and its text when the
  // view gives one (else empty).
  struct CommandState {
    bool enabled = false;
    std::string text;
  };
  CommandState UpdateCommand(int id) const;
  void OnReply();
  void OnForward();
  void OnCopyTo();
  void OnMoveTo();
  void OnColumnClick(int column);
  // Asks, then deletes the selected messages.
  void ConfirmDelete();
  void SelectAll();

  // ---- what the view shows (read by tests)
  wxListCtrl* MessageList() const { return list_; }
  wxListCtrl* FolderList() const { return folders_; }
  int RowCount() const;
  std::string CellText(long row, int column) const;
  int RowIcon(long row) const;
  long RowData(long row) const;
  std::string FolderText(int folder) const;
  int FolderIcon(int folder) const;
  std::string ControlText(int id) const;
  std::vector<long> SelectedRows() const;
  void SelectRow(long row, bool select = true);
  int SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return ascending_; }
  int ColumnWidth(int column) const;

 private:
  CSmsFolder* Folder(int folder) const;
  CSmsFolder* ShownFolder() const { return Folder(folder_); }
  bool SimInboxNotRead() const;
  // The shown message of a row; null when it is gone.
  CSmsMessage* RowMessage(long row) const;
  std::vector<CSmsMessage*> SelectedMessages() const;
  MessageStatus RowStatus(const CSmsMessage& message) const;
  void SetRowStatus(long row, const MessageStatus& status);
  void FillRows();
  void SortRows();
  // Copies the selected SIM messages into Saved and saves it; false (nothing kept in
  // Saved, the user told) when it cannot be written.
  bool CopyOrMove();
  // Deletes the messages with these identities from the shown folder.
  void DeleteMessages(const std::vector<int>& ids);
  void DeleteSelected();
  void Layout_();
  void OnSize(wxSizeEvent& event);
  void OnFolderSelected(wxListEvent& event);
  void OnMessageSelected(wxListEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnMenu(wxCommandEvent& event);
  void OnUpdateUi(wxUpdateUIEvent& event);
  bool FocusInList() const;

  CGuiDoc& doc_;
  std::unique_ptr<MessagesViewHost> host_;
  bool created_ = false;
  bool initialised_ = false;
  wxListCtrl* folders_ = nullptr;
  wxListCtrl* list_ = nullptr;
  wxTextCtrl* address_ = nullptr;
  wxTextCtrl* text_ = nullptr;
  wxStaticText* addressLabel_ = nullptr;
  CContextMenuEdit addressMenu_;
  CContextMenuEdit textMenu_;
  wxImageList messageIcons_;
  wxImageList folderIcons_;
  int folder_ = kFolderSimInbox;
  int folderShown_ = -1;
  int sortColumn_ = 3;
  bool ascending_ = false;
  bool filling_ = false;
  // The message list's top margin and the text field's bottom margin of the form.
  int margin_ = 0;
};

// The frame's line for the view table: the view over `doc` on the frame's view area, with
// the frame as its host.
HostedView HostMessagesView(wxWindow* parent, CGuiDoc& doc);

}  // namespace ui
