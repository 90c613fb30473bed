// What the messages view decides without a window: a message's status icon and text in
// each folder, the SIM folder's label, the comparison that sorts the rows, the scaling of
// the text columns, the Reply recipients and the count of SIM deletions.
#pragma once

#include <string>
#include <vector>

class CSmsMessage;

namespace ui {

// The folders, in the order of the folder list and the document's folder numbers.
enum : int {
  kFolderSimInbox = 0,
  kFolderSaved = 1,
  kFolderSent = 2,
  kFolderUnsent = 3,
  kFolderCount = 4,
};

// Indexes of the message icons (bitmap 273) and of the folder icons (bitmap 155).
enum : int {
  kIconUnread = 0,      // unread received, or waiting to be sent
  kIconRead = 1,
  kIconIncomplete = 2,  // parts missing (SIM inbox)
  kIconError = 4,       // a send error; the SIM folder's icon when the store is full
  kIconSent = 5,        // sent, or being sent
  kIconPlaceholder = 6,  // the SIM inbox's placeholder row
};

struct MessageStatus {
  int icon = kIconUnread;
  std::string text;
  bool operator==(const MessageStatus&) const = default;
};

// The Status column of a message of `folder`. `inFlightFragment` is the index within this
// message of the fragment being sent (-1: none of its fragments).
MessageStatus StatusOfMessage(const CSmsMessage& message, int folder, int inFlightFragment, bool showFragCount);

// The SIM folder's label: the name alone while the total is below 1; with the messages read
// "name (unread/usage%)", before "name (usage%)"; the usage in whole percent.
std::string SimFolderLabel(const std::string& name, int total, int used, bool messagesRead, int unread);

// The sort comparison of two messages of a folder of `kind` (0 received, 1 outgoing) by
// `column`: status icons, full texts, the raw addresses (both without case), times; equal
// results fall back to the rows' item data (folder order). Negative when `a` goes first
// in ascending order; descending negates the result.
int CompareMessages(const CSmsMessage& a, int iconA, long dataA, const CSmsMessage& b, int iconB, long dataB,
                    int column, int kind, bool ascending);

// The widths of columns 1 to 3 scaled by one factor to fill `available` pixels, each at
// least 36 wide. Widths that sum to nothing are shared out evenly.
std::vector<int> ScaleTextColumns(const std::vector<int>& widths, int available);

// The To text of a Reply: each message's sender and recipient run together (one of them
// is empty), ";" between messages.
std::string ReplyRecipients(const std::vector<const CSmsMessage*>& messages);

// The SIM entries deleting these messages of the SIM inbox removes on the card: each
// fragment that is stored on the SIM (the messages with no SIM entry count none).
int SimDeletionCount(const std::vector<const CSmsMessage*>& messages);

}  // namespace ui
