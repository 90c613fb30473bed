// Outgoing messages as the composer hands them over: one message per recipient, each
// carrying every part of the split text, numbered with the next concatenation reference.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/options.h"
#include "dal/dal_codec.h"
#include "document/sms_message.h"

// Takes the next concatenation reference: the `ConcatSmsRefNum` preference's low 8 bits;
// the preference is then stored as that value plus one (255 wraps to 0).
int TakeConcatSmsRefNum(COptions& options);

// The message for `recipient`: one fragment per part (sequence numbers 1..n), as many
// expected fragments, the status-report request in the no-SIM flag, the service-centre
// override when not empty, validity = the `SMSValidPeriod` preference, the parts' coding,
// every fragment unsent. A message with fragments takes a reference (TakeConcatSmsRefNum),
// one of a single part too; a split of no parts (an empty text) gives a message with none.
CSmsMessage BuildOutgoingSmsMessage(std::string_view recipient, const DalSmsParts& parts, bool statusReport,
                                    std::string_view serviceCentre, COptions& options);
