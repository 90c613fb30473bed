// A folder's messages as one text: every field that a mailbox file keeps, so that two
// folders compare by their texts and a difference shows in full.
#pragma once

#include <cstdio>
#include <string>

#include "document/sms_folder.h"

namespace smstest {

// The backslash is escaped too, as \x5c, so a CR and the two typed characters \r give different
// texts. Bytes from 0x80 up pass unchanged; the unsigned loop variable matters here, since as
// negative values they would fall below 0x20 and be escaped.
inline std::string Escaped(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7F || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Messages and fragments appear in stored order, so two folders with the same messages in another
// order differ.
inline std::string Dump(const CSmsFolder& folder) {
  std::string out;
  // Takes the numeric fields alone. Strings of any length are appended to the result directly, so
  // a long body is not cut at 256 characters.
  char line[256];
  for (int i = 0; i < folder.GetCount(); ++i) {
    const CSmsMessage& m = *folder.GetAt(i);
    const DalTimeStamp t = m.GetTime();
    std::snprintf(line, sizeof line, "message read=%d attempts=%d ref=%d expected=%d coding=%d time=%d.%d.%d %d:%d:%d z%d\n",
                  m.IsRead(), m.GetAttemptsLeft(), m.GetConcatRefNum(), m.GetExpectedFragments(), m.GetEncodeFormat(),
                  t.day, t.month, t.year, t.hour, t.minute, t.second, t.timeZone);
    out += line;
    out += "  from=" + Escaped(m.GetSender()) + " to=" + Escaped(m.GetRecipient()) +
           " sc=" + Escaped(m.GetServiceCenterNum()) + "\n";
    for (const SmsFragment& f : m.GetFragments()) {
      std::snprintf(line, sizeof line, "  fragment id=%d seq=%d status=%d text=", f.Id, f.SeqNum, f.Status);
      out += line + Escaped(f.StatusText) + " body=" + Escaped(f.Body) + "\n";
    }
  }
  return out;
}

}  // namespace smstest
