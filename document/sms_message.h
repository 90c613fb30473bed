// One text message of the message store and its parts. A message is made from an SMS record
// of the card (a stored or a directly delivered message) or by the user (an outgoing
// message, sms_outgoing.h); it holds no link to the card. The folders own messages, dialogs
// own private copies. Graphical thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dal/dal_sms_record.h"
#include "dal/dal_time_stamp.h"

// Fragment status values (the stat values of the card's message store).
inline constexpr int kSmsStatusUnread = 0;
inline constexpr int kSmsStatusRead = 1;
inline constexpr int kSmsStatusUnsent = 2;
inline constexpr int kSmsStatusSent = 3;

// Send attempts of a new message.
inline constexpr int kSmsSendAttempts = 5;
// Validity index of a message not made for sending (the "maximum" period).
inline constexpr int kSmsValidityMaximum = 4;

// The status text that goes with a status value: "*" for unread and unsent, else empty.
const char* SmsStatusTextOf(int status);

// One SMS of a message: one part of a concatenated message, or the whole of a plain one.
struct SmsFragment {
  int32_t Id = -1;      // SIM index of a received part; the folder's running number in a
                        // mailbox; -1 while unassigned
  int32_t SeqNum = 0;   // 1-based part number; 0 for a part made locally before it is numbered
  int32_t Status = kSmsStatusUnread;
  std::string StatusText;  // "*" for unread / unsent, an error text after a failed send
  std::string Body;        // UTF-8
  DalTimeStamp Time{};     // the time stamp of the record it came from; zero when made locally
};

class CSmsMessage {
 public:
  // An empty message: not read, 5 attempts, not concatenated, no expected parts, validity
  // "maximum", GSM coding, the current local time (zone 0).
  CSmsMessage();
  // A received message from the card's record, holding the record's part.
  explicit CSmsMessage(const DalSmsRecord& record);
  CSmsMessage(const CSmsMessage&) = default;
  CSmsMessage& operator=(const CSmsMessage&) = default;
  CSmsMessage(CSmsMessage&&) = default;
  CSmsMessage& operator=(CSmsMessage&&) = default;
  virtual ~CSmsMessage();

  // ---- Fragments (indexes are positions in the message) ----
  // Appends an empty fragment (id -1, sequence 0, status 0, empty texts, zero time).
  int AddFragment();
  // Adds the record's part in sequence order (an equal sequence number after the held one).
  // When it lands last and is unread, the whole message becomes unread.
  int InsertFragment(const DalSmsRecord& record);
  // Appends to the body of the last fragment, adding one when there is none.
  void AppendText(std::string_view text);
  // One fragment holding the text, in place of all others.
  void SetText(std::string_view text);
  void ClearFragments();
  // False when no fragment has that id.
  bool RemoveFragment(int id);
  int FindFragmentById(int id) const;
  // Walks the ascending order and stops at the first larger number; -1 if none.
  int FindFragmentBySeqNum(int seqNum) const;
  std::vector<int> GetFragmentIds() const;
  // The first fragment's id: the message's id within its folder; -1 without fragments.
  int GetId() const;
  int GetFragmentCount() const { return static_cast<int>(fragments_.size()); }
  // Null for an index out of range.
  const SmsFragment* GetFragment(int index) const;
  const std::vector<SmsFragment>& GetFragments() const { return fragments_; }

  // Set one field of fragment `index`; false (nothing changed) for an index out of range.
  bool SetFragmentId(int index, int id);
  bool SetFragmentSeqNum(int index, int seqNum);
  bool SetFragmentText(int index, std::string_view text);
  // The status and the status text that goes with it; the read flag follows.
  bool SetFragmentStatus(int index, int status);
  // The read flag follows.
  bool SetFragmentStatusText(int index, std::string_view text);

  // ---- Status of the whole message ----
  // Read flag = (status is not 0), then every fragment takes the status.
  void SetStatus(int status);
  // Read flag = (text is not "*"), then every fragment takes the status text.
  void SetStatusText(std::string_view text);
  void MarkRead() { SetStatus(kSmsStatusRead); }
  // True when no fragment has a non-empty status text (kept up to date by the setters).
  bool IsRead() const { return read_; }
  // The first status text that is neither empty nor "*"; empty when none.
  std::string GetErrorText() const;
  // The first fragment not sent; -1 when all are sent or there is none.
  int FindUnsentFragment() const;
  // Every fragment unsent, or no fragment.
  bool IsUnsent() const;
  // A plain message of one fragment is complete; otherwise complete only with sequence
  // numbers 1, 2, 3 ... in order and as many fragments as expected.
  bool IsIncomplete() const;
  // The parts' bodies joined, each missing part as " (...) ". Line ends become CR LF, or,
  // with `oneLine`, every run of CR, LF and TAB one blank.
  std::string GetBodyText(bool oneLine) const;

  // ---- Time ----
  DalTimeStamp GetTime() const { return time_; }
  void SetTime(const DalTimeStamp& time) { time_ = time; }
  // The time of a date text (ParseDateText), else the current local time; zone 0 either way.
  void SetTimeFromText(std::string_view text);
  // For display: weekday, short date and time in the user's locale.
  std::string FormatTime() const;
  // For the mailbox's separator line: "Thu Dec 17 11:57:58 2026 +0".
  std::string FormatCTime() const;

  // ---- Fields ----
  const std::string& GetSender() const { return sender_; }
  void SetSender(std::string_view sender) { sender_ = sender; }
  const std::string& GetRecipient() const { return recipient_; }
  void SetRecipient(std::string_view recipient) { recipient_ = recipient; }
  // Received: the centre that delivered it; outgoing: an override, empty for the card's.
  const std::string& GetServiceCenterNum() const { return serviceCenterNum_; }
  void SetServiceCenterNum(std::string_view number) { serviceCenterNum_ = number; }
  // Send attempts left; 0 marks a message in error that is not sent again.
  int GetAttemptsLeft() const { return attemptsLeft_; }
  void SetAttemptsLeft(int attempts) { attemptsLeft_ = attempts; }
  // Received: not stored on the SIM; outgoing: a status report is requested.
  bool IsNoSim() const { return noSim_; }
  void SetNoSim(bool noSim) { noSim_ = noSim; }
  // -1 when not concatenated.
  int GetConcatRefNum() const { return concatRefNum_; }
  void SetConcatRefNum(int ref) { concatRefNum_ = ref; }
  int GetExpectedFragments() const { return expectedFragments_; }
  void SetExpectedFragments(int count) { expectedFragments_ = count; }
  // Index of the validity-period preference: 0 one hour, 1 twelve hours, 2 one day,
  // 3 one week, 4 maximum.
  int GetValidityIndex() const { return validityIndex_; }
  void SetValidityIndex(int index) { validityIndex_ = index; }
  // 0 GSM 7-bit, 2 UCS-2 (the codec's part coding).
  int GetEncodeFormat() const { return encodeFormat_; }
  void SetEncodeFormat(int format) { encodeFormat_ = format; }

 private:
  void UpdateReadFlag();
  bool ValidIndex(int index) const { return index >= 0 && index < GetFragmentCount(); }

  bool read_ = false;
  int attemptsLeft_ = kSmsSendAttempts;
  bool noSim_ = false;
  int concatRefNum_ = -1;
  int expectedFragments_ = 0;
  std::string sender_;
  std::string recipient_;
  std::string serviceCenterNum_;
  int validityIndex_ = kSmsValidityMaximum;
  int encodeFormat_ = 0;
  DalTimeStamp time_{};
  std::vector<SmsFragment> fragments_;
};
