// The mailbox file format of the message store. Text, one record per fragment, records one
// after the other, lines ending CR LF (a reader takes LF alone as well):
//
//   From <sender, or ???@???> <date: CSmsMessage::FormatCTime>
//   From: <sender>                 only with a sender
//   To: <recipient>                only with a recipient
//   X-FragmentIndex: <index of the fragment in its message, from 0>
//   X-ID: <number of the record in the file, from 0>
//   X-Status: <status text>
//   X-StatusVal: <status value>
//   X-CanRetry: <send attempts left>
//   X-ConcatRefNum: <reference>    only for a concatenated message (reference 0 or more)
//   X-ConcatSeqNum: <sequence>     with the reference
//   X-ExpectedFragments: <count>   with the reference
//   X-EncodeFormat: <coding>
//   X-ServiceCenterNum: <number>   only with a number
//   <empty line>
//   <body, one line per line of the fragment's text; a line that would read as a
//    separator ("From " after any number of ">") gets one more ">" in front>
//
// Header values have their control characters replaced by blanks, so that no value can
// end its line and plant another header or record.
#pragma once

#include <string>
#include <string_view>

class CSmsFolder;

// True when the line, after any number of leading ">", starts with "From ".
bool IsMboxFromLine(std::string_view line);

// The value as it is written into a header: CR, LF and every other control character
// replaced by a blank.
std::string MailboxHeaderValue(std::string_view value);

// The mailbox text of every message of the folder, in folder and fragment order.
std::string FormatMailbox(const CSmsFolder& folder);

// Reads mailbox text, adding each message to the folder (its Add gives the ids). Lines
// before the first record, unknown headers, and a last record without the empty line
// after its headers are ignored. Lines of any length are read.
void ParseMailbox(std::string_view text, CSmsFolder& folder);
