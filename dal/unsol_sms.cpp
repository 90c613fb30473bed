// "+CMTI", "+CMT" with its PDU line, and "+CDSI": new messages and status reports.
#include <cstring>

#include "common/debug_trace.h"
#include "dal/dal_codec.h"
#include "dal/dal_evt_payloads.h"
#include "dal/dal_unsol.h"
#include "dal/unsol_handlers.h"

namespace dal_unsol {
namespace {

// The message storages the card names (+CPMS): "ME", "SM", "SR".
int32_t StorageIndex(const std::string& name) {
  static const char* const kStorages[] = {"ME", "SM", "SR"};
  for (int32_t i = 0; i < 3; ++i)
    if (name == kStorages[i]) return i;
  return -1;
}

bool IsHexRun(const char* s, size_t n) {
  if (n == 0 || n % 2 != 0) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

// "<storage>,<index>": the storage's index in the table (-1, and nothing more, for a name
// not in it), then the index of the new message.
void SmsReceived(DalRspEvtRecord* evt, const char* text) {
  auto* p = DalPayload<DalSmsReceivedEvent>(evt);
  Tokens tokens(text);
  std::string token;
  if (!tokens.Next(&token)) return;
  p->storage = StorageIndex(token);
  if (p->storage < 0) return;
  tokens.NextInt(&p->simIndex);
}

// "[<alpha>],<length>": not parsed; the PDU line that follows fills the record.
void SmsDelivered(DalRspEvtRecord*, const char*) {}

// "<storage>,<index>": the index of the stored status report.
void StatusReport(DalRspEvtRecord* evt, const char* text) {
  auto* p = DalPayload<DalStatusReportEvent>(evt);
  Tokens tokens(text);
  std::string token;
  if (!tokens.Next(&token)) return;
  tokens.NextInt(&p->simIndex);
}

// The SMS-DELIVER PDU after "+CMT". A line that is not an even, non-empty run of
// hexadecimal digits is no PDU: the event is dropped. The decoder reads only the octets
// present; whatever it could decode is delivered.
int ContinueSms(DalRspEvtRecord* held, const char* line) {
  std::string pdu = WithoutQuotes(line);
  while (!pdu.empty() && (pdu.back() == ' ' || pdu.back() == '\t')) pdu.pop_back();
  if (!IsHexRun(pdu.data(), pdu.size())) {
    DebugTrace("dalUnsolicited: dropping +CMT, the line after it is no PDU");
    return kDalHeldMalformed;
  }
  auto* sms = DalPayload<DalSmsRecord>(held);
  std::memset(sms, 0, sizeof *sms);
  const int rc = dalDecodeSmsDeliver(pdu.c_str(), sms);
  if (rc == DAL_ERR_PDU_TYPE) {
    DebugTrace("dalUnsolicited: dropping +CMT, its PDU is no SMS-DELIVER");
    return kDalHeldMalformed;
  }
  if (rc == DAL_ERR_NOT_DECODABLE)
    DebugTrace("dalUnsolicited: +CMT text is compressed; delivered without its text");
  else if (rc != DAL_OK)
    DebugTrace("dalUnsolicited: +CMT PDU shorter than its lengths; delivered as far as present");
  sms->simIndex = 0;
  sms->status = 0;
  return kDalHeldComplete;
}

}  // namespace dal_unsol
