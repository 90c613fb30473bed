/*
 * Fills a two-part view from the document's folders: choosing a folder refills the message list,
 * and choosing a row shows that message below it and marks a received one as read. Refreshes pass
 * through OnUpdate, which either shows a one-line placeholder while the SIM inbox is not read or
 * rebuilds the rows, restores the selection and sorts. Rows hold folder indexes, trusted while
 * folderShown_ equals folder_; the filling_ flag keeps the view's own selections from coming back
 * as user choices. Commands take the selected messages, run their dialogs through the host or the
 * document, and refresh at the end.
 */
#include "ui/messages_view.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <set>

#include "common/debug_trace.h"
#include "common/options.h"
#include "common/res_util.h"
#include "common/str_util.h"
#include "document/gui_doc.h"
#include "document/sms_folder.h"
#include "document/sms_message.h"
#include "ui/command_ids.h"
#include "ui/dialog_builder.h"
#include "ui/dlg_lookup.h"
#include "ui/dlg_new_message.h"
#include "ui/icon_list_label.h"
#include "ui/edit_commands.h"
#include "ui/main_frame.h"
#include "ui/main_frame_layout.h"
#include "ui/menu_builder.h"
#include "ui/modal_loop.h"
#include "ui/res_format.h"
#include "ui/status_view_pictures.h"
#include "ui/window_fit.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kColumnTitles = 32853;  // Status;Message;From;Date;To
constexpr uint32_t kFolderNames = 32854;   // SIM SMS;Saved Messages;Sent Items;Unsent Items;
constexpr uint32_t kAddressLabels = 32874;  // To;From;
constexpr uint32_t kReplyTexts = 32893;    // Reply...;Resend...
constexpr uint32_t kIdsSimNotReady = 32830;
constexpr uint32_t kIdsRetrieving = 32827;
constexpr uint32_t kIdsDeleteOne = 32848;
constexpr uint32_t kIdsDeleteMany = 32849;
constexpr uint32_t kIdsSaveFailed = 33020;  // The message could not be saved.
constexpr uint32_t kMessageIcons = 273;
constexpr uint32_t kFolderIcons = 155;
constexpr size_t kViewContextSubmenu = 0;  // "messagesview" of menu 130
// The title list has five entries for four columns: the third column shows entry 2 (From) or entry
// 4 (To), depending on the folder's kind.
constexpr int kColumns = 4;
constexpr int kFirstColumnWidth = 72;

int ToId(int command) { return ToWxCommandId(command); }

// The edit commands that go to a focused edit field, and Delete.
bool IsEditCommand(int id) {
  return id == ID_EDIT_COPY || id == ID_EDIT_CUT || id == ID_EDIT_PASTE || id == ID_EDIT_SELECT_ALL ||
         id == ID_EDIT_UNDO || id == ID_EDIT_DELETE || (id >= 57632 && id <= 57644);
}

// The preferences the composed messages are built with: the document's, which are the
// application's own (the message's concatenation reference advances in them).
COptions& SendOptions(CGuiDoc& doc) { return const_cast<COptions&>(doc.Options()); }

// The view's host over the main frame that holds it: found when asked, since the view is
// made before it is placed.
class FrameHost final : public MessagesViewHost {
 public:
  explicit FrameHost(wxWindow* viewArea) : area_(viewArea) {}
  bool IsActiveView(const wxWindow* view) override {
    CMainFrame* f = Frame();
    // With no main frame around it the view counts as the active one, so its size and title
    // requests are still made and simply end in the null checks below.
    return f == nullptr || f->ActiveViewWindow() == view;
  }
  void SetFixedSize(bool fixed) override {
    if (CMainFrame* f = Frame()) f->SetFixedSize(fixed);
  }
  void UpdateTitle() override {
    if (CMainFrame* f = Frame()) f->UpdateTitle();
  }
  void ActivateFrame() override {
    if (CMainFrame* f = Frame()) f->Raise();
  }
  void CreateProgress(int steps) override {
    if (CMainFrame* f = Frame()) f->CreateProgress(steps);
  }
  void UpdateAllViews() override {
    if (CMainFrame* f = Frame()) f->UpdateAllViews();
  }
  void SendNewMessage(CGuiDoc& doc, DlgNewMessage& dialog) override {
    ui::SendNewMessage(doc, SendOptions(doc), dialog);
    UpdateAllViews();
  }

 private:
  // Null when the top-level window is not a CMainFrame, which is why the callers test the result.
  // The lookup starts at the view area, not at the view, and is repeated at each call instead of
  // being stored.
  CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(wxGetTopLevelParent(area_)); }
  wxWindow* area_;
};

}  // namespace

int MessagesViewHost::RunComposer(DlgNewMessage& dialog) { return RunModal(dialog); }

// The ui:: prefix is needed: inside the class the member of the same name hides the free function.
// UpdateAllViews is virtual, so a derived host's own refresh runs here.
void MessagesViewHost::SendNewMessage(CGuiDoc& doc, DlgNewMessage& dialog) {
  ui::SendNewMessage(doc, SendOptions(doc), dialog);
  UpdateAllViews();
}

// Builds the controls from the form, but adds no columns or rows; these wait for OnInitialUpdate.
// On failure created_ stays false and the event handlers are not bound, and the refresh and layout
// methods return at once on that flag.
MessagesView::MessagesView(wxWindow* parent, CGuiDoc& doc, std::unique_ptr<MessagesViewHost> host)
    : doc_(doc), host_(host ? std::move(host) : std::make_unique<MessagesViewHost>()) {
  DlgTemplate form;
  std::string error;
  if (!LoadDialogTemplate(kTemplateId, &form, &error)) {
    DebugTrace("MessagesView: form %u: %s\n", kTemplateId, error.c_str());
    // The bare panel is still created, so that the parent gets a real child window even without
    // the form.
    Create(parent, wxID_ANY);
    return;
  }
  created_ = CreatePanelFromTemplate(this, parent, form);
  folders_ = dynamic_cast<wxListCtrl*>(FindWindow(IDC_MSG_FOLDERS));
  list_ = dynamic_cast<wxListCtrl*>(FindWindow(IDC_MSG_LIST));
  address_ = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_MSG_ADDRESS));
  text_ = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_MSG_TEXT));
  addressLabel_ = dynamic_cast<wxStaticText*>(FindWindow(IDC_MSG_ADDRESS_LABEL));
  // The five controls used through pointers are all required. The separator and the text label are
  // not: Layout_ looks them up by id and passes over a missing one.
  created_ = created_ && folders_ && list_ && address_ && text_ && addressLabel_;
  if (!created_) return;
  // The separator is a line of the form's width.
  if (wxWindow* placeholder = FindWindow(IDC_MSG_SEPARATOR)) {
    // The rectangle is read before the placeholder is destroyed. The new line takes over the same
    // id, by which Layout_ finds it later to move and widen it.
    const wxRect r = placeholder->GetRect();
    placeholder->Destroy();
    new wxStaticLine(this, IDC_MSG_SEPARATOR, r.GetPosition(), wxSize(r.width, 2), wxLI_HORIZONTAL);
  }
  folders_->SetWindowStyleFlag(folders_->GetWindowStyleFlag() | wxLC_SINGLE_SEL | wxLC_ALIGN_TOP);
  // Taken from the untouched form, before any layout. Layout_ uses this one distance both to the
  // right and at the bottom, and does nothing while it is zero.
  margin_ = list_->GetPosition().y;
  addressMenu_.Attach(address_);
  textMenu_.Attach(text_);

  folders_->Bind(wxEVT_LIST_ITEM_SELECTED, &MessagesView::OnFolderSelected, this);
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, &MessagesView::OnMessageSelected, this);
  list_->Bind(wxEVT_LIST_ITEM_DESELECTED, &MessagesView::OnMessageSelected, this);
  list_->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { OnColumnClick(e.GetColumn()); });
  list_->Bind(wxEVT_CONTEXT_MENU, &MessagesView::OnContextMenu, this);
  Bind(wxEVT_SIZE, &MessagesView::OnSize, this);
  // The element type is written out so that the ids convert to int whatever type each constant
  // has.
  for (int id : std::initializer_list<int>{ID_MSG_REPLY, ID_MSG_FORWARD, ID_MSG_COPY_TO, ID_MSG_MOVE_TO, ID_EDIT_DELETE, ID_EDIT_COPY,
                 ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL, ID_EDIT_UNDO}) {
    Bind(wxEVT_MENU, &MessagesView::OnMenu, this, ToId(id));
    // Copy To and Move To take the frame's rules, which also give their texts.
    if (id != ID_MSG_COPY_TO && id != ID_MSG_MOVE_TO) Bind(wxEVT_UPDATE_UI, &MessagesView::OnUpdateUi, this, ToId(id));
  }
}

MessagesView::~MessagesView() = default;

// ---- start and refresh

void MessagesView::OnInitialUpdate() {
  // The one-time part must come before OnUpdate, which returns without filling anything while the
  // list has fewer than four columns. Later calls only refresh and lay out again.
  if (!created_) return;
  if (host_->IsActiveView(this)) host_->SetFixedSize(false);
  if (!initialised_) {
    std::vector<std::string> titles;
    LoadStringList(kColumnTitles, &titles);
    // Padding to the full count keeps the indexing below valid when the resource holds fewer
    // strings; a missing title is then empty. The folder names get the same treatment.
    titles.resize(5);
    for (int c = 0; c < kColumns; ++c) list_->AppendColumn(ToWx(titles[static_cast<size_t>(c)]), wxLIST_FORMAT_LEFT, kFirstColumnWidth);
    LoadPictureStrip(messageIcons_, kMessageIcons, 16, 16);
    LoadPictureStrip(folderIcons_, kFolderIcons, 32, 32);
    // SetImageList does not take ownership: the image lists remain members of the view.
    list_->SetImageList(&messageIcons_, wxIMAGE_LIST_SMALL);
    folders_->SetImageList(&folderIcons_, wxIMAGE_LIST_NORMAL);
    std::vector<std::string> names;
    LoadStringList(kFolderNames, &names);
    names.resize(kFolderCount);
    for (int f = 0; f < kFolderCount; ++f) InsertIconLabel(*folders_, f, names[static_cast<size_t>(f)], f);
    // The kept view state.
    const CGuiDoc::MessagesViewState& kept = doc_.KeptMessagesViewState();
    // Kept values are checked before use: a folder number out of range leaves the SIM inbox
    // chosen, and a width of zero or less leaves that column at its starting width.
    if (kept.kept) {
      if (kept.folder >= 0 && kept.folder < kFolderCount) folder_ = kept.folder;
      for (int c = 0; c < kColumns; ++c)
        if (kept.columnWidths[c] > 0) list_->SetColumnWidth(c, kept.columnWidths[c]);
    }
    // The document learns the folder here even if nothing was kept, since SelectFolder reports
    // only changes.
    doc_.SetMessagesViewFolder(folder_);
    addressLabel_->SetLabel(ToWx(StringListItem(kAddressLabels, folder_ >= kFolderSent ? 0 : 1)));
  }
  OnUpdate();
  Layout_();
  initialised_ = true;
}

// Stores the state that the first OnInitialUpdate of a later view reads back. Sort column and
// direction are not part of it, so a new view starts again with column 3 descending.
void MessagesView::OnDeactivate() {
  if (!created_) return;
  CGuiDoc::MessagesViewState& kept = doc_.KeptMessagesViewState();
  kept.kept = true;
  kept.folder = folder_;
  for (int c = 0; c < kColumns; ++c) kept.columnWidths[c] = list_->GetColumnWidth(c);
}

CSmsFolder* MessagesView::Folder(int folder) const {
  switch (folder) {
    case kFolderSimInbox: return doc_.SimInboxFolder();
    case kFolderSaved: return doc_.SavedFolder();
    case kFolderSent: return doc_.SentFolder();
    case kFolderUnsent: return doc_.UnsentFolder();
    default: return nullptr;
  }
}

bool MessagesView::SimInboxNotRead() const {
  return folder_ == kFolderSimInbox && doc_.GetSimMessageListState() != SMS_REQ_DONE;
}

// Safe to call repeatedly: it selects the current folder's entry, renews the SIM label, starts the
// SIM reading if nobody has, and then fills the list. It does nothing until the columns exist.
void MessagesView::OnUpdate() {
  if (!created_ || list_->GetColumnCount() < kColumns) return;
  CSmsFolder* folder = ShownFolder();
  if (folder == nullptr) return;
  // Setting item states raises the same events as a click. While this flag is set both selection
  // handlers ignore them; otherwise the refill would run ShowSelectedMessage on half-built rows.
  // Each way out below has to clear it again.
  filling_ = true;
  folders_->SetItemState(folder_, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  UpdateFolderLabel();
  if (doc_.GetSlotStatusState() == SMS_REQ_DONE) doc_.RequestSimSlotStatus();
  const int32_t listState = doc_.GetSimMessageListState();
  if (listState != SMS_REQ_DONE) {
    // Reading starts whichever folder is shown, but only the SIM inbox has to wait for it; the
    // other folders go on to FillRows. The state is asked for again below because this call may
    // have changed it.
    if (listState == SMS_REQ_NONE) doc_.RetrieveMessageData();
    if (folder_ == kFolderSimInbox) {
      list_->DeleteAllItems();
      const long row = list_->InsertItem(0, wxString(), kIconPlaceholder);
      list_->SetItem(row, 1, ToWx(LoadResString(doc_.GetSimMessageListState() == SMS_REQ_NEEDED ? kIdsSimNotReady
                                                                                                  : kIdsRetrieving)));
      // The placeholder row stands for no message. Index -1 and folderShown_ = -1 both say so:
      // RowMessage then returns null, and the next FillRows does not try to carry over a selection
      // from this row.
      list_->SetItemData(row, -1);
      folderShown_ = -1;
      filling_ = false;
      ShowSelectedMessage();
      return;
    }
  }
  FillRows();
  filling_ = false;
  ShowSelectedMessage();
}

// Rebuilds all rows from the folder. The caller has checked that the folder exists and has set
// filling_. Selection, focus and the text ranges in the two fields are carried over only if the
// same folder was shown before.
void MessagesView::FillRows() {
  CSmsFolder* folder = ShownFolder();
  // The selection survives a refill of the same folder, by the messages' identities.
  std::set<int> selected;
  int focused = -1;
  long textFrom = 0, textTo = 0, addressFrom = 0, addressTo = 0;
  const bool same = folderShown_ == folder_;
  if (same) {
    // Identities are collected before DeleteAllItems, because indexes and rows may differ after
    // the refill. This reads through the old item data, so code that removes messages must clear
    // the selection first, as DeleteMessages does.
    for (long row : SelectedRows())
      if (CSmsMessage* m = RowMessage(row)) selected.insert(m->GetId());
    const long f = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (CSmsMessage* m = f >= 0 ? RowMessage(f) : nullptr) focused = m->GetId();
    text_->GetSelection(&textFrom, &textTo);
    address_->GetSelection(&addressFrom, &addressTo);
  }
  const int kind = folder->GetKind();
  std::vector<std::string> titles;
  LoadStringList(kColumnTitles, &titles);
  titles.resize(5);
  list_->Freeze();
  wxListItem column;
  column.SetMask(wxLIST_MASK_TEXT);
  column.SetText(ToWx(titles[kind == kSmsFolderReceived ? 2 : 4]));
  list_->SetColumn(2, column);
  list_->DeleteAllItems();
  for (int i = 0; i < folder->GetCount(); ++i) {
    const CSmsMessage* m = folder->GetAt(i);
    const long row = list_->InsertItem(i, wxString(), kIconUnread);
    // The item data is the folder index and stays with its row when sorting moves it. Row number
    // and folder index therefore agree only until SortRows runs.
    list_->SetItemData(row, i);
    list_->SetItem(row, 1, ToWx(m->GetBodyText(true)));
    const std::string& address = kind == kSmsFolderReceived ? m->GetSender() : m->GetRecipient();
    list_->SetItem(row, 2, ToWx(AppendParenthesized(doc_.FindContactName(address), address)));
    list_->SetItem(row, 3, ToWx(m->FormatTime()));
    SetRowStatus(row, RowStatus(*m));
    if (selected.count(m->GetId())) list_->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    if (m->GetId() == focused) list_->SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  }
  // Must be set before the next calls: SortRows gives up, and ShowSelectedMessage blanks the
  // fields, as long as folderShown_ differs from folder_.
  folderShown_ = folder_;
  SortRows();
  list_->Thaw();
  ShowSelectedMessage();
  // ShowSelectedMessage has just replaced the contents of both fields, which loses their
  // selections, so these are put back last.
  if (same) {
    text_->SetSelection(textFrom, textTo);
    address_->SetSelection(addressFrom, addressTo);
    text_->ShowPosition(textTo);
  }
}

// Turns a row into its message through the item data. The comparison of folderShown_ and folder_
// guards the time after a folder change when the rows still belong to the old folder and their
// indexes would pick messages of the new one.
CSmsMessage* MessagesView::RowMessage(long row) const {
  if (row < 0 || row >= list_->GetItemCount() || folderShown_ != folder_) return nullptr;
  CSmsFolder* folder = ShownFolder();
  const long data = static_cast<long>(list_->GetItemData(row));
  return folder ? folder->GetAt(static_cast<int>(data)) : nullptr;
}

// The fragment being sent matters only in Unsent; in other folders, or with nothing in flight
// (-1), the status is worked out with inFlight = -1.
MessageStatus MessagesView::RowStatus(const CSmsMessage& message) const {
  int inFlight = -1;
  if (folder_ == kFolderUnsent && doc_.GetFragmentInFlight() != -1)
    inFlight = message.FindFragmentById(doc_.GetFragmentInFlight());
  return StatusOfMessage(message, folder_, inFlight, doc_.Options().ShowFragCount != 0);
}

void MessagesView::SetRowStatus(long row, const MessageStatus& status) {
  wxListItem item;
  item.SetId(row);
  item.SetColumn(0);
  item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
  // An unchanged cell is not written again, so frequent status refreshes leave the row alone. Both
  // text and image have to match.
  if (list_->GetItem(item) && item.GetImage() == status.icon && FromWx(item.GetText()) == status.text) return;
  list_->SetItem(row, 0, ToWx(status.text), status.icon);
}

void MessagesView::RefreshMessageRow(long row) {
  if (const CSmsMessage* m = RowMessage(row)) SetRowStatus(row, RowStatus(*m));
}

// The document names a message by its folder index, which after sorting is not its row, so the
// rows are searched for that item data. For example, index 4 may be found in row 0 when the newest
// come first. Nothing happens when the folder's rows are not the ones shown.
void MessagesView::RefreshMessage(int messageIndex) {
  if (!created_ || folderShown_ != folder_) return;
  for (long row = 0; row < list_->GetItemCount(); ++row)
    if (static_cast<long>(list_->GetItemData(row)) == messageIndex) return RefreshMessageRow(row);
}

// Also called by the document at its own times, hence the check that the folder entries already
// exist. The unread count and slot numbers are fetched anew at each call. Image 0 is the one the
// first entry was inserted with, so it returns once the mailbox is no longer full.
void MessagesView::UpdateFolderLabel() {
  if (!created_ || folders_->GetItemCount() < kFolderCount) return;
  int32_t total = 0, used = 0;
  doc_.GetSimSlotStatus(&total, &used);
  const CSmsFolder* inbox = doc_.SimInboxFolder();
  const bool read = doc_.GetSimMessageListState() == SMS_REQ_DONE;
  const std::string label =
      SimFolderLabel(StringListItem(kFolderNames, 0), total, used, read, inbox ? inbox->CountUnread() : 0);
  SetIconLabel(*folders_, kFolderSimInbox, label, doc_.IsSmsMailboxFull() ? kIconError : 0);
  if (host_->IsActiveView(this)) host_->UpdateTitle();
}

bool MessagesView::HasSelection() const {
  return created_ && list_->GetItemCount() > 0 && list_->GetSelectedItemCount() > 0;
}

// The rows come in display order, from top to bottom, so the last one is the lowest selected row
// and not the one clicked last.
std::vector<long> MessagesView::SelectedRows() const {
  std::vector<long> rows;
  if (!created_) return rows;
  for (long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = list_->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(row);
  return rows;
}

// The pointers belong to the folder and last only as long as it keeps the messages. Code that
// opens a dialog therefore notes the identities first. The placeholder row yields nothing.
std::vector<CSmsMessage*> MessagesView::SelectedMessages() const {
  std::vector<CSmsMessage*> messages;
  if (SimInboxNotRead()) return messages;
  for (long row : SelectedRows())
    if (CSmsMessage* m = RowMessage(row)) messages.push_back(m);
  return messages;
}

void MessagesView::SelectRow(long row, bool select) {
  list_->SetItemState(row, select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

// folder_ changes before OnUpdate, so FillRows sees a different folderShown_ and starts without
// the old folder's selection. Selecting the current folder again, or a number out of range, does
// nothing.
void MessagesView::SelectFolder(int folder) {
  if (folder < 0 || folder >= kFolderCount || folder == folder_) return;
  folder_ = folder;
  doc_.SetMessagesViewFolder(folder_);
  OnUpdate();
  addressLabel_->SetLabel(ToWx(StringListItem(kAddressLabels, folder_ >= kFolderSent ? 0 : 1)));
  if (host_->IsActiveView(this)) host_->UpdateTitle();
}

void MessagesView::OnFolderSelected(wxListEvent& event) {
  if (!filling_) SelectFolder(static_cast<int>(event.GetIndex()));
}

void MessagesView::OnMessageSelected(wxListEvent&) {
  if (!filling_) ShowSelectedMessage();
}

// With several rows selected the topmost is shown. Showing has a side effect: an unread message in
// a received folder is marked read and its row is redrawn. This also applies when a refill
// restores the selection.
void MessagesView::ShowSelectedMessage() {
  const long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (row < 0 || SimInboxNotRead() || folderShown_ != folder_) {
    // ChangeValue, unlike SetValue, sends no text event.
    address_->ChangeValue(wxString());
    text_->ChangeValue(wxString());
    return;
  }
  address_->ChangeValue(list_->GetItemText(row, 2));
  CSmsMessage* m = RowMessage(row);
  text_->ChangeValue(m ? ToWx(m->GetBodyText(false)) : list_->GetItemText(row, 1));
  CSmsFolder* folder = ShownFolder();
  if (m && folder && folder->GetKind() == kSmsFolderReceived && !m->IsRead()) {
    doc_.MarkMessageRead(*m);
    RefreshMessageRow(row);
  }
}

// ---- sorting

void MessagesView::OnColumnClick(int column) {
  if (column < 0 || column >= kColumns) return;
  // A second click on a column reverses it, and another column starts ascending. From the initial
  // state (column 3, descending), a click on column 3 gives ascending, then a click on column 1
  // sorts that one ascending.
  if (column == sortColumn_) {
    ascending_ = !ascending_;
  } else {
    sortColumn_ = column;
    ascending_ = true;
  }
  SortRows();
}

namespace {
struct SortContext {
  const MessagesView* view;
  CSmsFolder* folder;
  int column;
  bool ascending;
  std::vector<int> icons;  // by item data
};

// The list passes item data, not row numbers, so both values are folder indexes. The icons come
// from the prepared table because rows are moving during the sort and an item's row cannot be told
// from here.
int wxCALLBACK CompareRows(wxIntPtr a, wxIntPtr b, wxIntPtr context) {
  const auto* c = reinterpret_cast<const SortContext*>(context);
  const CSmsMessage* ma = c->folder->GetAt(static_cast<int>(a));
  const CSmsMessage* mb = c->folder->GetAt(static_cast<int>(b));
  // Without both messages the indexes decide, giving -1, 1 or 0, so the order stays consistent.
  if (!ma || !mb) return a < b ? -1 : a > b;
  const int ia = a >= 0 && static_cast<size_t>(a) < c->icons.size() ? c->icons[static_cast<size_t>(a)] : 0;
  const int ib = b >= 0 && static_cast<size_t>(b) < c->icons.size() ? c->icons[static_cast<size_t>(b)] : 0;
  return CompareMessages(*ma, ia, static_cast<long>(a), *mb, ib, static_cast<long>(b), c->column, c->folder->GetKind(),
                         c->ascending);
}
}  // namespace

// The status icons are gathered by folder index before sorting. If rows 0, 1 and 2 hold the data
// 2, 0 and 1, the icon of row 0 goes to icons[2]. The context may live on the stack because
// SortItems returns only when the sort is finished.
void MessagesView::SortRows() {
  CSmsFolder* folder = ShownFolder();
  if (!folder || folderShown_ != folder_) return;
  SortContext context{this, folder, sortColumn_, ascending_, std::vector<int>(static_cast<size_t>(folder->GetCount()), 0)};
  for (long row = 0; row < list_->GetItemCount(); ++row) {
    const long data = static_cast<long>(list_->GetItemData(row));
    if (data >= 0 && data < folder->GetCount()) context.icons[static_cast<size_t>(data)] = RowIcon(row);
  }
  list_->SortItems(CompareRows, reinterpret_cast<wxIntPtr>(&context));
}

// ---- layout

void MessagesView::OnSize(wxSizeEvent& event) {
  // Skip lets the panel's normal size handling go on as well.
  event.Skip();
  Layout_();
}

// Works from the controls' current rectangles and spreads only the difference to the wanted bottom
// margin, so a second run at the same size changes no heights. It serves growing and shrinking
// alike.
void MessagesView::Layout_() {
  if (!created_ || margin_ <= 0) return;
  FitChildHeight(this, folders_);
  const wxSize client = GetClientSize();
  const wxRect listRect = list_->GetRect();
  const wxRect textRect = text_->GetRect();
  // With a client height of 400, a margin of 10 and a text bottom of 350, free is 39 and half is
  // 19. The list grows by 19, the controls below move down by 19 and the text grows by 20. Its
  // bottom is then 389, which leaves 10. Taking free - half for the text keeps the odd pixel.
  const int free = client.y - margin_ - textRect.GetBottom() - 1;
  const int half = free / 2;
  const int listHeight = listRect.height + half;
  const int textHeight = textRect.height + (free - half);
  DebugTrace("Height: list %d, text %d", listHeight, textHeight);
  // When neither field would keep a single pixel the controls are left where they are.
  if (listHeight < 1 && textHeight < 1) return;
  const int right = client.x - margin_;
  WindowMoveBatch batch;
  batch.Add(list_, wxRect(listRect.x, listRect.y, std::max(right - listRect.x, 1), std::max(listHeight, 1)));
  for (int id : {IDC_MSG_SEPARATOR, IDC_MSG_ADDRESS_LABEL, IDC_MSG_ADDRESS, IDC_MSG_TEXT_LABEL}) {
    wxWindow* w = FindWindow(id);
    if (!w) continue;
    wxRect r = w->GetRect();
    r.y += half;
    // Only the separator and the address field stretch to the right margin; the two labels keep
    // their width.
    if (id == IDC_MSG_SEPARATOR || id == IDC_MSG_ADDRESS) r.width = std::max(right - r.x, 1);
    batch.Add(w, r);
  }
  batch.Add(text_, wxRect(textRect.x, textRect.y + half, std::max(right - textRect.x, 1), std::max(textHeight, 1)));
  batch.Apply();
  // The text columns fill the list next to the status column.
  if (list_->GetColumnCount() < kColumns) return;
  std::vector<int> widths;
  for (int c = 1; c < kColumns; ++c) widths.push_back(list_->GetColumnWidth(c));
  // Read after the batch is applied, so that it is the list's new client width. The status column
  // keeps its width, and the three others share the rest; widths[0] belongs to column 1.
  const int available = list_->GetClientSize().x - list_->GetColumnWidth(0);
  const std::vector<int> scaled = ScaleTextColumns(widths, available);
  for (int c = 1; c < kColumns; ++c) list_->SetColumnWidth(c, scaled[static_cast<size_t>(c - 1)]);
}

// ---- commands

bool MessagesView::FocusInList() const { return wxWindow::FindFocus() == list_; }

bool MessagesView::HandlesCommand(int id) const {
  return id == ID_MSG_REPLY || id == ID_MSG_FORWARD || id == ID_MSG_COPY_TO || id == ID_MSG_MOVE_TO ||
         IsEditCommand(id);
}

void MessagesView::OnMenu(wxCommandEvent& event) { OnCommand(FromWxCommandId(event.GetId())); }

void MessagesView::OnCommand(int id) {
  switch (id) {
    case ID_MSG_REPLY: OnReply(); return;
    case ID_MSG_FORWARD: OnForward(); return;
    case ID_MSG_COPY_TO: OnCopyTo(); return;
    case ID_MSG_MOVE_TO: OnMoveTo(); return;
    default: break;
  }
  // Edit commands follow the focus: the two text fields take them all, the list only Delete and
  // Select All. With the focus elsewhere nothing happens.
  if (!IsEditCommand(id)) return;
  wxWindow* focus = wxWindow::FindFocus();
  if (focus == address_ || focus == text_) {
    DoEditCommand(focus, id);
  } else if (focus == list_) {
    if (id == ID_EDIT_DELETE) ConfirmDelete();
    else if (id == ID_EDIT_SELECT_ALL) SelectAll();
  }
}

// Starts from disabled, so each early return means unavailable. It changes nothing.
MessagesView::CommandState MessagesView::UpdateCommand(int id) const {
  CommandState s;
  if (!created_) return s;
  const bool notRead = SimInboxNotRead();
  const std::vector<long> rows = SelectedRows();
  switch (id) {
    case ID_MSG_REPLY:
    case ID_MSG_FORWARD: {
      // Set before the checks, so the item reads Reply or Resend for the folder even while it is
      // disabled.
      if (id == ID_MSG_REPLY) s.text = StringListItem(kReplyTexts, folder_ >= kFolderSent ? 1 : 0);
      if (rows.size() != 1 || notRead) return s;
      const CSmsMessage* m = RowMessage(rows.front());
      // An unsent message can be resent or forwarded only when it has no attempts left; until then
      // the command stays disabled.
      s.enabled = m != nullptr && (folder_ != kFolderUnsent || m->GetAttemptsLeft() == 0);
      return s;
    }
    case ID_MSG_COPY_TO:
    case ID_MSG_MOVE_TO:
      s.enabled = folder_ == kFolderSimInbox && !notRead && !rows.empty();
      return s;
    default:
      break;
  }
  if (!IsEditCommand(id)) return s;
  if (FocusInList()) {
    if (notRead) return s;
    if (id == ID_EDIT_DELETE) s.enabled = !rows.empty();
    else if (id == ID_EDIT_SELECT_ALL) s.enabled = list_->GetItemCount() > 0;
    return s;
  }
  wxWindow* focus = wxWindow::FindFocus();
  if (focus != address_ && focus != text_) return s;
  long from = 0, to = 0;
  // The cast holds because the focus was just found to be one of the two text fields. There, Copy
  // needs a selected range and Select All is always enabled, while the other edit commands stay
  // disabled.
  static_cast<wxTextCtrl*>(focus)->GetSelection(&from, &to);
  if (id == ID_EDIT_COPY) s.enabled = from != to;
  else if (id == ID_EDIT_SELECT_ALL) s.enabled = true;
  return s;
}

void MessagesView::OnUpdateUi(wxUpdateUIEvent& event) {
  const CommandState s = UpdateCommand(FromWxCommandId(event.GetId()));
  event.Enable(s.enabled);
  if (!s.text.empty()) event.SetText(ToWx(s.text));
}

void MessagesView::SelectAll() {
  if (SimInboxNotRead()) return;
  for (long row = 0; row < list_->GetItemCount(); ++row) SelectRow(row);
}

// Answers all selected messages in one composer: the recipients come from all of them, the service
// centre and, for Sent and Unsent, the text from the lowest selected row.
void MessagesView::OnReply() {
  const std::vector<CSmsMessage*> selected = SelectedMessages();
  if (selected.empty()) return;
  DlgNewMessage dialog(this, LookupRecipients(doc_));
  if (!dialog.IsOk()) return;
  dialog.SetTo(ReplyRecipients({selected.begin(), selected.end()}));
  const CSmsMessage* last = selected.back();
  // Kept from before the composer opens, since the check after it must concern the folder the
  // message came from.
  const int folder = folder_;
  if (folder == kFolderSent || folder == kFolderUnsent) dialog.SetText(last->GetBodyText(false));
  dialog.m_serviceCentre = last->GetServiceCenterNum();
  // The message moves inside Unsent while the composer is open (a send ends, one in error
  // goes to the end): it is found again by its identity.
  const int resentId = last->GetId();
  if (host_->RunComposer(dialog) != IDOK) return;
  // The old entry goes only once the user has sent, and before the new messages are added, so a
  // resend replaces it. Cancelling leaves it, and if its identity is no longer found there is
  // nothing to remove.
  if (folder == kFolderUnsent) {
    CSmsFolder* unsent = doc_.UnsentFolder();
    const int index = unsent ? unsent->FindById(resentId) : -1;
    if (index >= 0) {
      unsent->RemoveAt(index);
      unsent->Save();
    }
  }
  host_->SendNewMessage(doc_, dialog);
  OnUpdate();
}

void MessagesView::OnForward() {
  const std::vector<CSmsMessage*> selected = SelectedMessages();
  if (selected.size() != 1) return;
  DlgNewMessage dialog(this, LookupRecipients(doc_));
  if (!dialog.IsOk()) return;
  dialog.SetText(selected.front()->GetBodyText(false));
  if (host_->RunComposer(dialog) != IDOK) return;
  host_->SendNewMessage(doc_, dialog);
  OnUpdate();
}

// Works only from the SIM inbox into Saved. True means that the copies have been written, which
// OnMoveTo relies on before it deletes the originals.
bool MessagesView::CopyOrMove() {
  const std::vector<CSmsMessage*> selected = SelectedMessages();
  if (selected.empty()) return false;
  CSmsFolder* saved = doc_.SavedFolder();
  if (folder_ != kFolderSimInbox || saved == nullptr) return false;
  const int before = saved->GetCount();
  for (const CSmsMessage* m : selected) {
    auto copy = std::make_unique<CSmsMessage>(*m);
    // Saved numbers the copy's fragments itself: SIM indexes are no ids of a mailbox.
    for (int f = 0; f < copy->GetFragmentCount(); ++f) copy->SetFragmentId(f, -1);
    saved->Add(std::move(copy));
  }
  if (doc_.SaveSavedMailbox()) return true;
  // Nothing half done: the copies go again and the SIM keeps its entries.
  while (saved->GetCount() > before) saved->RemoveAt(saved->GetCount() - 1);
  DebugTrace("MessagesView: the Saved mailbox could not be written\n");
  doc_.Ui().MessageBoxText(LoadResString(kIdsSaveFailed), std::string(), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void MessagesView::OnCopyTo() {
  CopyOrMove();
  host_->UpdateAllViews();
  OnUpdate();
}

// The copies are saved before anything is deleted, so a failed write loses no message. The
// selection is still the same for DeleteSelected, which also refreshes the views.
void MessagesView::OnMoveTo() {
  if (!CopyOrMove()) return;
  DeleteSelected();
}

void MessagesView::ConfirmDelete() {
  const std::vector<CSmsMessage*> selected = SelectedMessages();
  if (selected.empty()) return;
  // A send result may move the messages while the box is open: they are found again by
  // their identities afterwards.
  std::vector<int> ids;
  for (const CSmsMessage* m : selected) ids.push_back(m->GetId());
  const std::string question = selected.size() == 1
                                   ? LoadResString(kIdsDeleteOne)
                                   : FillPlaceholders(LoadResString(kIdsDeleteMany), {std::to_string(selected.size())});
  if (doc_.Ui().MessageBoxText(question, std::string(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  DeleteMessages(ids);
}

void MessagesView::DeleteSelected() {
  std::vector<int> ids;
  for (const CSmsMessage* m : SelectedMessages()) ids.push_back(m->GetId());
  DeleteMessages(ids);
}

// Deletes by identity from the folder shown now. Identities no longer found are passed over, and
// an index found twice is taken once, since removing it again would hit the message that moved
// into its place.
void MessagesView::DeleteMessages(const std::vector<int>& ids) {
  CSmsFolder* folder = ShownFolder();
  if (!folder || ids.empty()) return;
  // The selection is cleared while item data and folder still agree. Otherwise, after index 1 is
  // removed, the selected row with data 1 would stand for the former message 2, and the refill
  // would select that one.
  for (long row : SelectedRows()) SelectRow(row, false);
  std::vector<int> indexes;
  std::vector<const CSmsMessage*> messages;
  for (int id : ids) {
    const int index = folder->FindById(id);
    if (index < 0 || std::find(indexes.begin(), indexes.end(), index) != indexes.end()) continue;
    indexes.push_back(index);
    messages.push_back(folder->GetAt(index));
  }
  // The progress window opens before the first deletion, whose result may come at once.
  if (folder_ == kFolderSimInbox) host_->CreateProgress(SimDeletionCount(messages));
  std::sort(indexes.begin(), indexes.end());
  // Highest index first: with 1 and 4, removing 4 leaves 1 in place, while removing 1 first would
  // shift the other to 3. The pointers in messages are not used after this point.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) folder->RemoveAt(*it);
  host_->UpdateAllViews();
  OnUpdate();
}

// ---- the context menu

void MessagesView::OnContextMenu(wxContextMenuEvent& event) {
  host_->ActivateFrame();
  std::unique_ptr<wxMenu> popup(LoadPopupMenu(kContextMenuId, kViewContextSubmenu));
  if (!popup) return;
  if (!HasSelection())
    if (wxMenuItem* del = popup->FindItem(ToId(ID_EDIT_DELETE))) del->Enable(false);
  wxPoint at = event.GetPosition();
  // A menu opened from the keyboard carries no position and appears at the view's top left corner;
  // a mouse position arrives in screen coordinates.
  at = at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at);
  ModalLoopScope scope;
  // Opened on the view itself, so the chosen command reaches the handlers bound in the
  // constructor. The call returns when the menu closes; the menu and the scope live until then.
  PopupMenu(popup.get(), at);
}

// ---- what the view shows

int MessagesView::RowCount() const { return created_ ? list_->GetItemCount() : 0; }

std::string MessagesView::CellText(long row, int column) const { return FromWx(list_->GetItemText(row, column)); }

// Gives -1 when the list has no such row.
int MessagesView::RowIcon(long row) const {
  wxListItem item;
  item.SetId(row);
  item.SetColumn(0);
  item.SetMask(wxLIST_MASK_IMAGE);
  return list_->GetItem(item) ? item.GetImage() : -1;
}

long MessagesView::RowData(long row) const { return static_cast<long>(list_->GetItemData(row)); }

std::string MessagesView::FolderText(int folder) const { return IconLabelText(*folders_, folder); }

int MessagesView::FolderIcon(int folder) const {
  wxListItem item;
  item.SetId(folder);
  item.SetMask(wxLIST_MASK_IMAGE);
  return folders_->GetItem(item) ? item.GetImage() : -1;
}

// An edit field gives its value, other controls their label, and an id not on the form an empty
// string.
std::string MessagesView::ControlText(int id) const {
  wxWindow* w = FindWindow(id);
  if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) return FromWx(edit->GetValue());
  return w ? FromWx(w->GetLabel()) : std::string();
}

int MessagesView::ColumnWidth(int column) const { return list_->GetColumnWidth(column); }

// ---- the frame's table

HostedView HostMessagesView(wxWindow* parent, CGuiDoc& doc) {
  // The parent window owns the view and deletes it with its other children. The functions stored
  // below hold the bare pointer, so they may be called only while the window exists.
  auto* view = new MessagesView(parent, doc, std::make_unique<FrameHost>(parent));
  HostedView hosted;
  hosted.window = view;
  hosted.messagesUi = view;
  hosted.initialUpdate = [view] { view->OnInitialUpdate(); };
  hosted.update = [view] { view->OnUpdate(); };
  hosted.titleDetail = [view] { return view->FolderText(view->CurrentFolder()); };
  // The frame hides the view when it shows another: the kept state is taken then.
  view->Bind(wxEVT_SHOW, [view](wxShowEvent& e) {
    if (!e.IsShown()) view->OnDeactivate();
    e.Skip();
  });
  return hosted;
}

}  // namespace ui
