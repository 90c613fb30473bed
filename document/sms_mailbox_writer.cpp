// Writing the mailbox text of a folder.
#include <string>

#include "document/sms_folder.h"
#include "document/sms_mailbox.h"

namespace {

// The name brings its own colon and blank. The value goes out as it stands, so a line break in it
// would start a new header; the text fields pass through MailboxHeaderValue first.
void AppendHeader(std::string& out, std::string_view name, std::string_view value) {
  out += name;
  out += value;
  out += "\r\n";
}

void AppendHeader(std::string& out, std::string_view name, int value) {
  AppendHeader(out, name, std::to_string(value));
}

// The body's lines: split at each LF (a CR before it dropped). Every piece is written,
// the empty one after a last LF included, so that a body comes back as it was (with CR LF
// line ends); an empty body writes no line.
void AppendBody(std::string& out, std::string_view body) {
  if (body.empty()) return;
  size_t start = 0;
  while (true) {
    const size_t lf = body.find('\n', start);
    // With "a\r\n" the first piece ends up as "a"; start then equals the size, which substr still
    // accepts, and the empty rest is written as a second line.
    std::string_view piece = body.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    if (lf != std::string_view::npos && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    // Lines already quoted get one more mark, so ">From x" becomes ">>From x" and a reader can
    // take off exactly one.
    if (IsMboxFromLine(piece)) out += '>';
    out += piece;
    out += "\r\n";
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
}

}  // namespace

bool IsMboxFromLine(std::string_view line) {
  const size_t quotes = line.find_first_not_of('>');
  return quotes != std::string_view::npos && line.substr(quotes).starts_with("From ");
}

std::string MailboxHeaderValue(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
    // characters without the cast.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  return out;
}

std::string FormatMailbox(const CSmsFolder& folder) {
  std::string out;
  // Runs on across messages while the fragment index restarts: messages of two parts and one part
  // give X-ID 0, 1, 2 and X-FragmentIndex 0, 1, 0.
  int record = 0;
  for (int m = 0; m < folder.GetCount(); ++m) {
    const CSmsMessage& message = *folder.GetAt(m);
    const std::string sender = MailboxHeaderValue(message.GetSender());
    const std::string recipient = MailboxHeaderValue(message.GetRecipient());
    const std::string serviceCentre = MailboxHeaderValue(message.GetServiceCenterNum());
    // An empty sender gets a placeholder here, while its From header is left out.
    const std::string separator = "From " + (sender.empty() ? std::string("???@???") : sender) + " " +
                                  message.FormatCTime() + "\r\n";
    const int ref = message.GetConcatRefNum();
    const int expected = message.GetExpectedFragments();
    const std::vector<SmsFragment>& fragments = message.GetFragments();
    for (size_t f = 0; f < fragments.size(); ++f) {
      const SmsFragment& fragment = fragments[f];
      out += separator;
      if (!sender.empty()) AppendHeader(out, "From: ", sender);
      if (!recipient.empty()) AppendHeader(out, "To: ", recipient);
      AppendHeader(out, "X-FragmentIndex: ", static_cast<int>(f));
      AppendHeader(out, "X-ID: ", record++);
      AppendHeader(out, "X-Status: ", MailboxHeaderValue(fragment.StatusText));
      AppendHeader(out, "X-StatusVal: ", fragment.Status);
      AppendHeader(out, "X-CanRetry: ", message.GetAttemptsLeft());
      if (ref >= 0) {
        AppendHeader(out, "X-ConcatRefNum: ", ref);
        AppendHeader(out, "X-ConcatSeqNum: ", fragment.SeqNum);
        AppendHeader(out, "X-ExpectedFragments: ", expected);
      }
      AppendHeader(out, "X-EncodeFormat: ", message.GetEncodeFormat());
      if (!serviceCentre.empty()) AppendHeader(out, "X-ServiceCenterNum: ", serviceCentre);
      // The blank line ends the headers; what follows is the body.
      out += "\r\n";
      AppendBody(out, fragment.Body);
    }
  }
  return out;
}
