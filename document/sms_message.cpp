/*
 * Holds the parts of a text message and derives its read flag, completeness and joined text from
 * them. Card records enter through InsertFragment, which the record constructor calls too; locally
 * made text enters through AddFragment, AppendText and SetText. Status changes go through the
 * fragment setters and end in UpdateReadFlag, so with parts present the flag follows their status
 * texts, not their status values. The lookup by number and the joined text count on ascending
 * sequence numbers: InsertFragment inserts by that order, while AddFragment appends a part
 * numbered 0 and leaves the numbering to the caller.
 */
#include "document/sms_message.h"

#include <cstring>

#include "dal/dal_codec.h"
#include "document/sms_date_text.h"

namespace {

constexpr char kMissingPart[] = " (...) ";
// Part numbers beyond what a concatenated SMS can carry (a damaged mailbox file) show no
// further missing-part markers.
constexpr int kMaxMarkedPart = kDalSmsMaxParts;

// A text field of a record, bounded by its array even when the terminator is missing.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return std::string_view(field, ::strnlen(field, N));
}

// Line ends as CR LF: a lone CR gets an LF after it, a lone LF a CR before it.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Testing i == 0 first keeps the look back inside the string. A CR LF pair passes unchanged:
    // "a\nb\r\nc\r" becomes "a\r\nb\r\nc\r\n".
    if (c == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += c;
    if (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) out += '\n';
  }
  return out;
}

// Every run of CR, LF and TAB as one blank.
std::string OnOneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool inRun = false;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\t') {
      // Only the first character of a run writes a blank, so "a\r\n\tb" becomes "a b". Blanks
      // already in the text are copied and end the run.
      if (!inRun) out += ' ';
      inRun = true;
    } else {
      out += c;
      inRun = false;
    }
  }
  return out;
}

}  // namespace

const char* SmsStatusTextOf(int status) {
  return status == kSmsStatusUnread || status == kSmsStatusUnsent ? "*" : "";
}

CSmsMessage::CSmsMessage() : time_(LocalTimeStampNow()) {}

CSmsMessage::CSmsMessage(const DalSmsRecord& record)
    : sender_(FieldText(record.originator)), time_(record.timeStamp) {
  // No fragment exists yet, so this sets the read flag alone; InsertFragment at the end settles it
  // again from the part's status.
  SetStatus(record.status);
  if (record.concatenated) {
    concatRefNum_ = record.concatRef;
    expectedFragments_ = record.totalParts;
  } else {
    concatRefNum_ = -1;
    expectedFragments_ = 1;
  }
  noSim_ = record.simIndex == -1;
  std::string_view sca = FieldText(record.sca);
  if (!sca.empty()) {
    // For type 145 the plus sign is put back unless the field already has one: "4912" becomes
    // "+4912".
    if (record.scaType == 145 && sca.front() != '+') serviceCenterNum_ = "+";
    serviceCenterNum_ += sca;
  }
  InsertFragment(record);
}

CSmsMessage::~CSmsMessage() = default;

int CSmsMessage::AddFragment() {
  fragments_.emplace_back();
  return GetFragmentCount() - 1;
}

int CSmsMessage::InsertFragment(const DalSmsRecord& record) {
  SmsFragment f;
  f.Id = record.simIndex;
  f.SeqNum = record.sequence;
  f.Status = record.status;
  f.StatusText = SmsStatusTextOf(record.status);
  f.Body = FieldText(record.text);
  f.Time = record.timeStamp;
  // A message that has no expected count yet takes it from the first concatenated record; a count
  // already set is kept.
  if (record.concatenated && expectedFragments_ == 0) expectedFragments_ = record.totalParts;

  // Stops behind the last of the leading parts whose number is not larger. With 1 and 3 held, part
  // 2 goes to position 1, and a second part 3 goes to position 2, after the held one.
  size_t at = 0;
  while (at < fragments_.size() && fragments_[at].SeqNum <= f.SeqNum) ++at;
  fragments_.insert(fragments_.begin() + static_cast<std::ptrdiff_t>(at), std::move(f));
  // The status is read from the record because f has been moved from. An unread part landing last
  // resets the whole message to unread; in other cases the parts keep their own status.
  if (at + 1 == fragments_.size() && record.status == kSmsStatusUnread) {
    SetStatus(kSmsStatusUnread);
  } else {
    UpdateReadFlag();
  }
  return static_cast<int>(at);
}

void CSmsMessage::AppendText(std::string_view text) {
  if (fragments_.empty()) AddFragment();
  fragments_.back().Body += text;
}

void CSmsMessage::SetText(std::string_view text) {
  ClearFragments();
  AppendText(text);
}

void CSmsMessage::ClearFragments() { fragments_.clear(); }

bool CSmsMessage::RemoveFragment(int id) {
  int index = FindFragmentById(id);
  if (index < 0) return false;
  fragments_.erase(fragments_.begin() + index);
  return true;
}

int CSmsMessage::FindFragmentById(int id) const {
  for (int i = 0; i < GetFragmentCount(); ++i) {
    if (fragments_[static_cast<size_t>(i)].Id == id) return i;
  }
  return -1;
}

int CSmsMessage::FindFragmentBySeqNum(int seqNum) const {
  for (int i = 0; i < GetFragmentCount(); ++i) {
    int n = fragments_[static_cast<size_t>(i)].SeqNum;
    if (n == seqNum) return i;
    // Larger numbers can only follow from here, provided the parts are in ascending order.
    if (n > seqNum) break;
  }
  return -1;
}

std::vector<int> CSmsMessage::GetFragmentIds() const {
  std::vector<int> ids;
  ids.reserve(fragments_.size());
  for (const SmsFragment& f : fragments_) ids.push_back(f.Id);
  return ids;
}

int CSmsMessage::GetId() const { return fragments_.empty() ? -1 : fragments_.front().Id; }

const SmsFragment* CSmsMessage::GetFragment(int index) const {
  return ValidIndex(index) ? &fragments_[static_cast<size_t>(index)] : nullptr;
}

bool CSmsMessage::SetFragmentId(int index, int id) {
  if (!ValidIndex(index)) return false;
  fragments_[static_cast<size_t>(index)].Id = id;
  return true;
}

bool CSmsMessage::SetFragmentSeqNum(int index, int seqNum) {
  if (!ValidIndex(index)) return false;
  // The part stays at its position, so callers must number in ascending order for
  // FindFragmentBySeqNum to find it.
  fragments_[static_cast<size_t>(index)].SeqNum = seqNum;
  return true;
}

bool CSmsMessage::SetFragmentText(int index, std::string_view text) {
  if (!ValidIndex(index)) return false;
  fragments_[static_cast<size_t>(index)].Body = text;
  return true;
}

bool CSmsMessage::SetFragmentStatus(int index, int status) {
  if (!ValidIndex(index)) return false;
  SmsFragment& f = fragments_[static_cast<size_t>(index)];
  f.Status = status;
  f.StatusText = SmsStatusTextOf(status);
  UpdateReadFlag();
  return true;
}

bool CSmsMessage::SetFragmentStatusText(int index, std::string_view text) {
  if (!ValidIndex(index)) return false;
  fragments_[static_cast<size_t>(index)].StatusText = text;
  UpdateReadFlag();
  return true;
}

void CSmsMessage::SetStatus(int status) {
  // This value lasts only for a message without fragments; otherwise each SetFragmentStatus below
  // recomputes the flag from the status texts.
  read_ = status != kSmsStatusUnread;
  for (int i = 0; i < GetFragmentCount(); ++i) SetFragmentStatus(i, status);
}

void CSmsMessage::SetStatusText(std::string_view text) {
  read_ = text != "*";
  for (int i = 0; i < GetFragmentCount(); ++i) SetFragmentStatusText(i, text);
}

void CSmsMessage::UpdateReadFlag() {
  read_ = true;
  for (const SmsFragment& f : fragments_) {
    // An error text counts as unread just as "*" does. Without fragments the message counts as
    // read.
    if (!f.StatusText.empty()) read_ = false;
  }
}

std::string CSmsMessage::GetErrorText() const {
  for (const SmsFragment& f : fragments_) {
    if (!f.StatusText.empty() && f.StatusText != "*") return f.StatusText;
  }
  return std::string();
}

int CSmsMessage::FindUnsentFragment() const {
  for (int i = 0; i < GetFragmentCount(); ++i) {
    if (fragments_[static_cast<size_t>(i)].Status != kSmsStatusSent) return i;
  }
  return -1;
}

bool CSmsMessage::IsUnsent() const {
  for (const SmsFragment& f : fragments_) {
    if (f.Status != kSmsStatusUnsent) return false;
  }
  return true;
}

bool CSmsMessage::IsIncomplete() const {
  // The reference number alone does not decide: a message without one but with two parts is still
  // checked below.
  if (concatRefNum_ < 0 && fragments_.size() == 1) return false;
  for (size_t i = 0; i < fragments_.size(); ++i) {
    if (fragments_[i].SeqNum != static_cast<int>(i) + 1) return true;
  }
  // Catches parts missing at the end: 1, 2 of 3 pass the loop and fail here, while 1, 3 already
  // fail in the loop.
  return expectedFragments_ != GetFragmentCount();
}

std::string CSmsMessage::GetBodyText(bool oneLine) const {
  std::string text;
  int counter = 0;
  for (const SmsFragment& f : fragments_) {
    // The counter is the number the next part should have, and each step short of f.SeqNum adds a
    // marker. With parts 1 and 3 of 4, one marker goes in before part 3 and the loop after this
    // one adds another for part 4. The cap keeps a huge sequence number from producing endless
    // markers.
    for (++counter; counter < f.SeqNum && counter < kMaxMarkedPart; ++counter) text += kMissingPart;
    text += f.Body;
  }
  for (; counter < expectedFragments_ && counter < kMaxMarkedPart; ++counter) text += kMissingPart;
  return oneLine ? OnOneLine(text) : WithCrLf(text);
}
