// Reading mailbox text into a folder.
#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>
#include <string>

#include "document/sms_date_text.h"
#include "document/sms_folder.h"
#include "document/sms_mailbox.h"

namespace {

constexpr std::string_view kSeparator = "From ";
constexpr std::string_view kNoSender = "???@???";
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

// The C run-time's decimal reading (leading white space, a sign, the digits up to the
// first other character, 0 without any), held within the int range.
int HeaderNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) v = -v;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A text header's value: control characters as blanks (as the writer writes them), then
// the blanks after the colon skipped.
std::string HeaderText(std::string_view afterColon) {
  const std::string value = MailboxHeaderValue(afterColon);
  return std::string(SkipBlanks(value));
}

// The headers of one record, with their defaults.
struct RecordHeaders {
  std::string_view separatorRest;  // the separator line after "From "
  int statusValue = -1;            // -1: none given
  std::string statusText;
  int seqNum = 1;
  int expected = 1;
  int ref = -1;
  int attempts = kSmsSendAttempts;
  int encodeFormat = 0;
  int fragmentIndex = -1;  // -1: none given
  std::string serviceCentre;
  std::string sender;
  std::string recipient;

  void Take(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;  // no name: ignored
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = line.substr(colon + 1);
    if (name == "From") {
      sender = HeaderText(value);
    } else if (name == "To") {
      recipient = HeaderText(value);
    } else if (name == "X-Status") {
      statusText = HeaderText(value);
    } else if (name == "X-StatusVal") {
      statusValue = HeaderNumber(value);
    } else if (name == "X-CanRetry") {
      attempts = HeaderNumber(value);
    } else if (name == "X-ConcatRefNum") {
      ref = HeaderNumber(value);
    } else if (name == "X-ConcatSeqNum") {
      seqNum = HeaderNumber(value);
    } else if (name == "X-ExpectedFragments") {
      expected = HeaderNumber(value);
    } else if (name == "X-EncodeFormat") {
      encodeFormat = HeaderNumber(value);
    } else if (name == "X-ServiceCenterNum") {
      serviceCentre = HeaderText(value);
    } else if (name == "X-FragmentIndex") {
      fragmentIndex = HeaderNumber(value);
    }
  }

  // The date of the separator line: what follows "From " + the sender (as the writer put
  // it there) + " ", so that a sender with blanks in it keeps its date. A line that does
  // not hold the sender gives what follows its first word.
  std::string_view DateText() const {
    const std::string_view written = sender.empty() ? kNoSender : std::string_view(sender);
    for (std::string_view rest : {separatorRest, SkipBlanks(separatorRest)}) {
      if (rest.size() > written.size() && rest.starts_with(written) && IsBlank(rest[written.size()])) {
        return rest.substr(written.size() + 1);
      }
    }
    std::string_view rest = SkipBlanks(separatorRest);
    size_t word = 0;
    while (word < rest.size() && !IsBlank(rest[word])) ++word;
    return SkipBlanks(rest.substr(word));
  }
};

class MailboxReader {
 public:
  explicit MailboxReader(CSmsFolder& folder) : folder_(folder) {}

  void Line(std::string_view line) {
    if (line.starts_with(kSeparator)) {
      EndBody();
      headers_ = RecordHeaders{};
      headers_.separatorRest = line.substr(kSeparator.size());
      inHeaders_ = true;
    } else if (inHeaders_) {
      if (line.empty()) {
        MakeFragment();
      } else {
        headers_.Take(line);
      }
    } else if (inBody_) {
      if (line.starts_with('>') && IsMboxFromLine(line)) line.remove_prefix(1);
      if (bodyLines_++ > 0) body_ += "\r\n";
      body_ += line;
    }
  }

  void End() {
    EndBody();
    Finish();
  }

 private:
  void MakeFragment() {
    const bool join = message_ && (headers_.fragmentIndex >= 0 ? headers_.fragmentIndex != 0 : headers_.seqNum != 1);
    if (!join) {
      Finish();
      message_ = std::make_unique<CSmsMessage>(blank_);
    }
    CSmsMessage& m = *message_;
    m.SetSender(headers_.sender);
    m.SetRecipient(headers_.recipient);
    // The parts of a message carry one date: it is read once.
    const std::string_view date = headers_.DateText();
    if (haveDate_ && date == lastDateText_) {
      m.SetTime(lastDate_);
    } else {
      m.SetTimeFromText(date);
      // A year that the separator line's date cannot hold (four digits) counts as an
      // unreadable date.
      if (m.GetTime().year < kFirstYear - 2000 || m.GetTime().year > kLastYear - 2000) m.SetTime(LocalTimeStampNow());
      lastDate_ = m.GetTime();
      lastDateText_ = date;
      haveDate_ = true;
    }
    m.SetConcatRefNum(headers_.ref);
    m.SetEncodeFormat(headers_.encodeFormat);
    m.SetAttemptsLeft(headers_.attempts);
    m.SetServiceCenterNum(headers_.serviceCentre);

    const int f = m.AddFragment();
    int status = headers_.statusValue;
    if (status == -1) {
      const bool starred = !headers_.statusText.empty();
      status = folder_.GetKind() == kSmsFolderOutgoing ? (starred ? kSmsStatusUnsent : kSmsStatusSent)
                                                       : (starred ? kSmsStatusUnread : kSmsStatusRead);
    }
    m.SetFragmentStatus(f, status);
    m.SetFragmentStatusText(f, headers_.statusText);
    m.SetFragmentSeqNum(f, headers_.seqNum);
    m.SetExpectedFragments(std::max(headers_.expected, headers_.seqNum));

    inHeaders_ = false;
    inBody_ = true;
    bodyLines_ = 0;
    body_.clear();
  }

  // The body read so far goes into the last fragment.
  void EndBody() {
    if (inBody_ && message_ && bodyLines_ > 0) message_->SetFragmentText(message_->GetFragmentCount() - 1, body_);
    inBody_ = false;
  }

  // Hands the message being built to the folder. A message without a reference is a plain
  // one, as the writer writes it: its parts carry no sequence numbers nor expected count.
  void Finish() {
    if (!message_) return;
    if (message_->GetConcatRefNum() < 0) {
      message_->SetConcatRefNum(-1);
      for (int i = 0; i < message_->GetFragmentCount(); ++i) message_->SetFragmentSeqNum(i, 1);
      message_->SetExpectedFragments(1);
    }
    folder_.Add(std::move(message_));
  }

  CSmsFolder& folder_;
  const CSmsMessage blank_;  // what a new message starts from (its time is replaced)
  RecordHeaders headers_;
  bool haveDate_ = false;
  std::string lastDateText_;
  DalTimeStamp lastDate_{};
  bool inHeaders_ = false;
  bool inBody_ = false;
  int bodyLines_ = 0;
  std::string body_;
  std::unique_ptr<CSmsMessage> message_;
};

}  // namespace

void ParseMailbox(std::string_view text, CSmsFolder& folder) {
  MailboxReader reader(folder);
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    reader.Line(line);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  reader.End();
}
