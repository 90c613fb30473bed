// Sending SMS: the outbox is the Unsent mailbox itself, sent one fragment at a time; the
// card's answer to each fragment is booked on it, and a message moves to Sent once every
// fragment went out.
//
// Attempts count failed tries: a fragment that goes out costs none, so a message of many
// parts is sent whole; each refused or failed try costs one, and a barred or failed send
// leaves none (the message is then in error and passed over, kept in Unsent).
//
// The trace names messages by id and gives body lengths; it never holds a recipient or a
// body.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/debug_trace.h"
#include "common/options.h"
#include "common/res_util.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/sms_folder.h"
#include "document/sms_message.h"

namespace {

// Folders of the Messages view.
constexpr int32_t kViewSent = 2;
constexpr int32_t kViewUnsent = 3;

// The send failure texts: string list 32792, "SMS failed" then "SMS barred".
constexpr uint32_t kIdsSendFailureTexts = 32792;
constexpr const char* kDalFailureText = "DAL Failure";

// Type of number of an international number.
constexpr int32_t kTypeInternational = 145;

// CMS errors: sending is barred for the subscriber; or the failure is temporary.
constexpr int32_t kCmsBarred[] = {8, 10, 50};
constexpr int32_t kCmsRetry[] = {22, 38, 41, 42, 47, 111, 513};

template <size_t N>
bool InTable(const int32_t (&table)[N], int32_t code) {
  return std::find(std::begin(table), std::end(table), code) != std::end(table);
}

// Characters (code points) of a UTF-8 text.
int TextLength(const std::string& text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string FailureText(size_t entry, const char* fallback) {
  std::vector<std::string> list;
  LoadStringList(kIdsSendFailureTexts, &list);
  return entry < list.size() && !list[entry].empty() ? list[entry] : fallback;
}

// The status text of a failed send, and the attempts it leaves (`attempts` already counts
// this try).
std::string SendFailureText(int32_t rspId, int32_t error, bool showErrors, int* attempts) {
  std::string first, second;
  switch (rspId) {
    case DAL_RSP_AT_PARSER_ERROR:
      first = "AT Parse Error";
      break;
    case DAL_RSP_CME_ERROR:
      if (showErrors) first = "CME " + std::to_string(error);
      *attempts = 0;
      second = FailureText(0, "SMS failed");
      break;
    case DAL_RSP_CMS_ERROR:
      if (showErrors) first = "CMS " + std::to_string(error);
      if (InTable(kCmsBarred, error)) {
        second = FailureText(1, "SMS barred");
        DebugTrace("  Error CMS %d indicates SMS barred\n", error);
        *attempts = 0;
      } else if (InTable(kCmsRetry, error)) {
        second = FailureText(0, "SMS failed");
        if (*attempts > 0) {
          second.clear();
          DebugTrace("  Error CMS %d indicates can be retried\n", error);
        }
      } else {
        second = FailureText(0, "SMS failed");
        DebugTrace("  Error CMS %d indicates SMS failed\n", error);
        *attempts = 0;
      }
      break;
    case DAL_RSP_CMD_TIMEOUT:
      if (showErrors) first = "Timeout";
      break;
    default:
      first = "***";
      break;
  }
  if (!first.empty() && !second.empty()) return first + " - " + second;
  return first + second;
}

}  // namespace

bool CGuiDoc::MessagesViewShows(int32_t folder) { return ui_.IsMessagesViewActive() && messagesViewFolder_ == folder; }

void CGuiDoc::SendMessage(std::unique_ptr<CSmsMessage> message) {
  CSmsFolder* unsent = UnsentFolder();
  if (!message || !unsent) return;
  DebugTrace("SendMessage: Len: %d\n", TextLength(message->GetBodyText(false)));
  unsent->Add(std::move(message));
  if (!unsent_->Save()) DebugTrace("SendMessage: Unsent not saved\n");
  ProcessOutBox();
}

void CGuiDoc::ProcessOutBox() {
  DebugTrace("ProcessOutBox called\n");
  if (!IsGsmRegistered()) {
    DebugTrace("  Not registered on the network\n");
    return;
  }
  CDalData& centre = Item(GUIDOC_ITEM_SMS_CENTRE);
  if (!centre.IsValid()) {
    if (centre.getState != DALDATA_PENDING) {
      CDalRequestList list;
      list.AddGetOptional(&centre);
      list.SetSink(&serviceCentreSink_, 0);
      CDalDataMgr::Queue(list);
    }
    DebugTrace("  Waiting for Service Center Number\n");
    return;
  }
  if (fragmentInFlight_ != -1) {
    DebugTrace("  Message already being sent\n");
    return;
  }
  CSmsFolder* unsent = UnsentFolder();
  const int count = unsent ? unsent->GetCount() : 0;
  if (count == 0) {
    DebugTrace("  No messages to send\n");
    return;
  }

  // Messages in error go behind the others, each at most once.
  int moved = 0;
  while (moved < count && unsent->GetAt(0)->GetAttemptsLeft() <= 0) {
    DebugTrace("  Message ID:%d in error, ignoring\n", unsent->GetAt(0)->GetId());
    unsent->MoveToEnd(0);
    ++moved;
  }
  if (moved > 0 && MessagesViewShows(kViewUnsent)) PostUpdateAllViews();
  if (moved == count) {
    DebugTrace("  No messages to send\n");
    return;
  }

  CSmsMessage& message = *unsent->GetAt(0);
  const int fragment = message.FindUnsentFragment();
  if (fragment < 0) {
    if (CSmsFolder* sent = SentFolder()) sent->AddCopy(message);
    unsent->RemoveAt(0);
    fragmentInFlight_ = -1;
    DebugTrace("  No fragments to send\n");
    return;
  }
  SendFragment(message, fragment);
  if (MessagesViewShows(kViewUnsent))
    if (CMessagesViewUi* view = ui_.MessagesView()) view->RefreshMessage(0);
}

void CGuiDoc::SendFragment(CSmsMessage& message, int fragment) {
  const SmsFragment& part = *message.GetFragment(fragment);
  fragmentInFlight_ = part.Id;
  const int length = TextLength(part.Body);
  if (message.GetConcatRefNum() < 0)
    DebugTrace("  Sending message ID:%d Len:%d\n", part.Id, length);
  else
    DebugTrace("  Sending message ID:%d C:%d:%d Len:%d\n", part.Id, message.GetConcatRefNum(), part.SeqNum, length);

  const int result = link_ ? link_->SendSms(message, fragment) : DAL_ERR_NOT_OPEN;
  if (result != 0) {
    // Refused before it reached the card: the message stays at the head, one try spent.
    fragmentInFlight_ = -1;
    DebugTrace("  DAL Failure\n");
    message.SetStatusText(kDalFailureText);
    message.SetAttemptsLeft(std::max(0, message.GetAttemptsLeft() - 1));
    return;
  }
  DebugTrace("  Sending message ID: %d Len:%d\n", message.GetId(), length);
}

void CGuiDoc::UpdateMessageSent(bool success, int32_t rspId, int32_t error) {
  DebugTrace("UpdateMessageSent: success = '%c'\n", success ? 'T' : 'F');
  if (fragmentInFlight_ == -1) {
    DebugTrace("UpdateMessaegSent: No message being sent???\n");
    return;
  }
  CSmsFolder* unsent = UnsentFolder();
  int fragment = -1;
  const int index = unsent ? unsent->FindFragmentOwner(fragmentInFlight_, &fragment) : -1;
  if (index < 0) {
    DebugTrace("UpdateMessaegSent: Unable to find fragment ID: %d\n", fragmentInFlight_);
    fragmentInFlight_ = -1;
    return;
  }
  CSmsMessage& message = *unsent->GetAt(index);
  if (success) {
    message.SetFragmentStatus(fragment, kSmsStatusSent);
  } else {
    const COptions& options = Options();
    int attempts = std::max(0, message.GetAttemptsLeft() - 1);
    const std::string text = SendFailureText(rspId, error, options.ShowSendErrors != 0, &attempts);
    message.SetAttemptsLeft(attempts);
    DebugTrace("  Setting status to '%s'\n", text.c_str());
    message.SetFragmentStatus(fragment, kSmsStatusUnsent);
    message.SetFragmentStatusText(fragment, text);
  }
  fragmentInFlight_ = -1;

  if (message.FindUnsentFragment() == -1) {
    DebugTrace("  Moving message to sent items\n");
    CSmsFolder* sent = SentFolder();
    if (sent && unsent->MoveTo(index, sent)) {
      if (!unsent_->Save()) DebugTrace("UpdateMessageSent: Unsent not saved\n");
      if (!sent_->Save()) DebugTrace("UpdateMessageSent: Sent not saved\n");
    }
  } else if (success) {
    ProcessOutBox();
  } else {
    unsent->MoveToEnd(index);
    if (!unsent_->Save()) DebugTrace("UpdateMessageSent: Unsent not saved\n");
  }
  if (MessagesViewShows(kViewSent) || MessagesViewShows(kViewUnsent)) PostUpdateAllViews();
}

std::string CGuiDoc::GetServiceCenterNumber() {
  const auto* p = Item(GUIDOC_ITEM_SMS_CENTRE).response.As<DalSmscPayload>();
  if (!p) return {};
  std::string number(p->number, strnlen(p->number, sizeof p->number));
  if (p->type == kTypeInternational && !number.empty() && number[0] != '+') number.insert(0, "+");
  return number;
}
