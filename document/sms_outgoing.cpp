/*
 * Builds an outgoing message from the split text and numbers it from a counter kept in the
 * preferences.
 */
#include "document/sms_outgoing.h"

int TakeConcatSmsRefNum(COptions& options) {
  // A stored 300 gives 44, and 45 is stored for the next message.
  int ref = options.GetConcatSmsRefNum() & 0xFF;
  options.SetConcatSmsRefNum((ref + 1) & 0xFF);
  return ref;
}

CSmsMessage BuildOutgoingSmsMessage(std::string_view recipient, const DalSmsParts& parts, bool statusReport,
                                    std::string_view serviceCentre, COptions& options) {
  CSmsMessage message;
  message.SetRecipient(recipient);
  int count = parts.count < 0 ? 0 : parts.count > kDalSmsMaxParts ? kDalSmsMaxParts : parts.count;
  for (int i = 0; i < count; ++i) {
    int index = message.AddFragment();
    message.SetFragmentSeqNum(index, i + 1);
    message.SetFragmentText(index, parts.parts[i] != nullptr ? parts.parts[i] : "");
  }
  message.SetExpectedFragments(count);
  message.SetNoSim(statusReport);
  if (!serviceCentre.empty()) message.SetServiceCenterNum(serviceCentre);
  message.SetValidityIndex(options.SMSValidPeriod);
  message.SetEncodeFormat(parts.coding);
  // Must come after the loop, since SetStatus marks only fragments that already exist.
  message.SetStatus(kSmsStatusUnsent);
  if (message.GetFragmentCount() > 0) message.SetConcatRefNum(TakeConcatSmsRefNum(options));
  return message;
}
