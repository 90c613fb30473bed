/*
 * Works out what the message list shows and how it is ordered, from message data alone, without
 * touching a window. Status, sort order, column widths and the SIM counts are each computed from
 * their arguments; no state is kept between calls. The icon numbers that StatusOfMessage assigns
 * are also the ones a caller hands to CompareMessages for column 0, so their numeric order is the
 * sort order of that column.
 */
#include "ui/messages_view_logic.h"

#include <wx/crt.h>
#include <wx/string.h>

#include <algorithm>
#include <numeric>

#include "dal/dal_codec.h"
#include "document/gui_doc.h"
#include "document/sms_message.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr int kMinColumnWidth = 36;

int Sign(int v) { return (v > 0) - (v < 0); }

// Without case, in the user's collation order.
int CollateNoCase(const std::string& a, const std::string& b) {
  const wxString la = ToWx(a).Lower();
  const wxString lb = ToWx(b).Lower();
  // Reduced to -1, 0 or 1 because a collation result has no fixed magnitude, and the caller
  // negates it for descending order.
  return Sign(wxStrcoll(la.wc_str(), lb.wc_str()));
}

}  // namespace

MessageStatus StatusOfMessage(const CSmsMessage& message, int folder, int inFlightFragment, bool showFragCount) {
  MessageStatus s;
  switch (folder) {
    case kFolderSimInbox:
      s.icon = message.IsIncomplete() ? kIconIncomplete : message.IsRead() ? kIconRead : kIconUnread;
      break;
    case kFolderSaved:
      s.icon = message.IsRead() ? kIconRead : kIconUnread;
      break;
    case kFolderSent:
      s.icon = kIconSent;
      break;
    default:
      // Tested before the attempts and the error, so a message being sent shows its progress
      // whatever its earlier outcome: fragment index 1 of 3 gives "2/3".
      if (inFlightFragment >= 0) {
        s.icon = kIconSent;
        s.text = std::to_string(inFlightFragment + 1) + "/" + std::to_string(message.GetFragmentCount());
      } else if (message.GetAttemptsLeft() > 0 && message.IsUnsent()) {
        s.icon = kIconUnread;
      } else {
        s.icon = kIconError;
        s.text = message.GetErrorText();
      }
      break;
  }
  // Fills in only an empty text, so send progress and error text take precedence over the fragment
  // count. With 3 of 3 fragments the text is "3", with 2 of 3 it is "2/3".
  if (showFragCount && s.text.empty()) {
    const int count = message.GetFragmentCount();
    const int expected = message.GetExpectedFragments();
    s.text = count == expected ? std::to_string(count) : std::to_string(count) + "/" + std::to_string(expected);
  }
  return s;
}

std::string SimFolderLabel(const std::string& name, int total, int used, bool messagesRead, int unread) {
  if (total < 1) return name;
  // Integer division rounds down: 29 used of 30 gives 96, and 100 appears only once used reaches
  // total. The early return above keeps the divisor positive.
  const int usage = used * 100 / total;
  if (messagesRead) return name + " (" + std::to_string(unread) + "/" + std::to_string(usage) + "%)";
  return name + " (" + std::to_string(usage) + "%)";
}

int CompareMessages(const CSmsMessage& a, int iconA, long dataA, const CSmsMessage& b, int iconB, long dataB,
                    int column, int kind, bool ascending) {
  int result = 0;
  switch (column) {
    case 0:
      result = Sign(iconA - iconB);
      break;
    case 1:
      result = CollateNoCase(a.GetBodyText(false), b.GetBodyText(false));
      break;
    case 2:
      result = kind == 0 ? CollateNoCase(a.GetSender(), b.GetSender())
                         : CollateNoCase(a.GetRecipient(), b.GetRecipient());
      break;
    case 3: {
      const DalTimeStamp ta = a.GetTime();
      const DalTimeStamp tb = b.GetTime();
      result = Sign(dalCompareTimeStamp(&ta, &tb));
      break;
    }
    default:
      break;
  }
  // Equal keys are ordered by item data, so rows with different data never compare as equal. The
  // negation below covers this step too, so ties also reverse in descending order.
  if (result == 0) result = dataA < dataB ? -1 : dataA > dataB ? 1 : 0;
  return ascending ? result : -result;
}

std::vector<int> ScaleTextColumns(const std::vector<int>& widths, int available) {
  std::vector<int> out(widths.size(), kMinColumnWidth);
  if (widths.empty()) return out;
  long long sum = 0;
  for (int w : widths) sum += std::max(w, 0);
  for (size_t i = 0; i < widths.size(); ++i) {
    // Multiplies before dividing, in 64 bits, to keep precision without overflowing int. Widths
    // 100, 200, 100 with 800 available become 200, 400, 200. Negative widths count as 0.
    const long long share = sum > 0 ? static_cast<long long>(std::max(widths[i], 0)) * available / sum
                                    : available / static_cast<long long>(widths.size());
    // The minimum is applied after the split and not taken back from the other columns: widths 10
    // and 390 with 400 available give 36 and 390, 426 in total.
    out[i] = std::max(kMinColumnWidth, static_cast<int>(share));
  }
  return out;
}

std::string ReplyRecipients(const std::vector<const CSmsMessage*>& messages) {
  std::string to;
  for (size_t i = 0; i < messages.size(); ++i) {
    if (i > 0) to += ";";
    to += messages[i]->GetSender() + messages[i]->GetRecipient();
  }
  return to;
}

int SimDeletionCount(const std::vector<const CSmsMessage*>& messages) {
  int count = 0;
  for (const CSmsMessage* m : messages) {
    if (m->IsNoSim()) continue;
    // The comparison adds 1 or 0 for each fragment; negative ids and those from kFirstNoSimId
    // upwards add nothing.
    for (int id : m->GetFragmentIds()) count += id >= 0 && id < CGuiDoc::kFirstNoSimId;
  }
  return count;
}

}  // namespace ui
