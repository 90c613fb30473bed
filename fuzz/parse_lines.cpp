// Fuzz target: random answer lines into every response parser. The first byte picks the
// parser (responses 0 to 50, a status-macro part, the PDU line of 50/52/55, a menu item),
// the second the card's character set; the rest is cut at line feeds into answer lines that
// accumulate in one record, as the lines of one command do.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dal/dal_charset.h"
#include "dal/dal_parsers.h"

namespace {

// A list payload's count never leaves its room.
void CheckCounts(const DalRspEvtRecord* r) {
  // A negative count fails too, as it would slip past a check of the upper limit alone.
  auto in = [](int32_t count, int max) {
    if (count < 0 || count > max) std::abort();
  };
  // The id decides which payload type the record is read as, so it must match the parser that
  // filled the record.
  switch (r->id) {
    case DAL_RSP_SIM_MSISDN_DATA: in(DalPayload<DalMsisdnPayload>(r)->count, kDalMsisdnMax); break;
    case DAL_RSP_CALL_FWD_CONFIG: in(DalPayload<DalCallFwdPayload>(r)->count, kDalCallFwdMax); break;
    case DAL_RSP_LOCK_STATUS: in(DalPayload<DalLockPayload>(r)->count, kDalLockMax); break;
    case DAL_RSP_NET_OP: in(DalPayload<DalNetOpPayload>(r)->count, kDalNetOpMax); break;
    case DAL_RSP_SIM_PREFER_NET: in(DalPayload<DalPreferNetPayload>(r)->count, kDalPreferNetMax); break;
    case DAL_RSP_PHBK_ENTRIES:
    case DAL_RSP_PHBK_ENTRIES_MATCH: in(DalPayload<DalPhbkPayload>(r)->count, kDalPhbkMax); break;
    case DAL_RSP_LIST_SIM_SMS_MSG: in(DalPayload<DalSmsListPayload>(r)->count, kDalSmsListMax); break;
    case DAL_RSP_GPRS_CONTEXT: in(DalPayload<DalPdpContextPayload>(r)->count, kDalPdpContextMax); break;
    case DAL_RSP_QOS_MIN_PROFILE:
    case DAL_RSP_QOS_REQ_PROFILE: in(DalPayload<DalQosPayload>(r)->count, kDalQosMax); break;
    case DAL_RSP_RADIO_LINK_PROTOCOL: in(DalPayload<DalRlpPayload>(r)->count, kDalRlpMax); break;
    case DAL_RSP_STK_SETUP_MENU: {
      const DalMenuRecord* m = DalPayload<DalMenuRecord>(r);
      // The items received and the announced item count are separate fields, so each is held to
      // the limit.
      in(m->itemsReceived, kDalMenuItemMax);
      in(m->itemCount, kDalMenuItemMax);
      break;
    }
    case DAL_RSP_GET_OPERATOR_LIST: {
      const DalOperatorListPayload* l = DalPayload<DalOperatorListPayload>(r);
      // The used byte count is checked first, before the walk below relies on the rows.
      if (l->used < 0 || static_cast<size_t>(l->used) > kDalOperatorListBytes) std::abort();
      for (int32_t i = 0; i < l->count; ++i) {
        const char *numeric = nullptr, *name = nullptr;
        if (!dalOperatorListRow(l, i, &numeric, &name)) std::abort();
        // The limits are in characters while strlen counts bytes, and a UTF-8 character takes at
        // most four.
        if (std::strlen(numeric) > kDalOperatorNumericChars * 4 || std::strlen(name) > kDalOperatorNameChars * 4)
          std::abort();
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One heap record serves all inputs, so it is cleared below; otherwise counts from an earlier
  // input would carry over.
  static std::unique_ptr<DalRspEvtRecord> rec = std::make_unique<DalRspEvtRecord>();
  if (size < 2) return 0;
  // Gives 0 to 53: up to 50 is a response id, 51 the macro part, 52 the PDU lines and 53 the menu.
  // A first byte of 54 wraps to 0.
  const int pick = data[0] % 54;
  // Set for every input, because the character set outlives the call and would otherwise depend on
  // the input before.
  dalSetCardCharset(data[1] % kDalCharsetCount);
  std::memset(rec.get(), 0, sizeof *rec);
  rec->kind = DAL_KIND_RESPONSE;

  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 2; i < size; ++i) {
    if (data[i] == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(static_cast<char>(data[i]));
    }
  }
  // The last piece is added even when empty, so there is always at least one line: "a" and a line
  // feed give "a" and "".
  lines.push_back(cur);

  if (pick <= 50) {
    rec->id = pick;
    DalRspParser parser = dalRspParserFor(pick);
    // An id without a parser ends the run here; the record is still zeroed, so there are no counts
    // to check.
    if (!parser) return 0;
    for (const std::string& line : lines) parser(rec.get(), line.c_str());
  } else if (pick == 51) {
    rec->id = DAL_RSP_STATUS_MACRO;
    // The second byte sets the starting row and each line moves one on, wrapping after five: with
    // 3, the lines go to rows 11, 19, 0, 9 and so on.
    static const int32_t rows[] = {0, 9, 10, 11, 19};
    for (size_t i = 0; i < lines.size(); ++i)
      dalParseStatusMacroPart(rec.get(), rows[(i + data[1]) % 5], lines[i].c_str());
  } else if (pick == 52) {
    // Headers and PDU lines of a read, a list and a status report, alternating.
    static const int32_t cmds[] = {DAL_CMD_READ_SIM_SMS_MSG, DAL_CMD_LIST_SIM_SMS_MSG, DAL_CMD_READ_SMS_STATUS_REPORT};
    // Kept in the same order as cmds, since one index picks the command and its response.
    static const int32_t rsps[] = {DAL_RSP_READ_SIM_SMS_MSG, DAL_RSP_LIST_SIM_SMS_MSG, DAL_RSP_READ_SMS_STATUS_REPORT};
    const int k = data[1] % 3;
    rec->id = rsps[k];
    for (size_t i = 0; i < lines.size(); ++i) {
      // Even lines are headers and odd ones PDUs, so a PDU always follows a header, though the
      // last header may have none.
      if (i % 2 == 0)
        dalRspParserFor(rsps[k])(rec.get(), lines[i].c_str());
      else
        dalParsePduLine(rec.get(), cmds[k], lines[i].c_str());
    }
  } else {
    rec->id = DAL_RSP_STK_SETUP_MENU;
    // The first line is the header, and the others are items added to the same menu record.
    if (!lines.empty()) dalParseMenuHeader(DalPayload<DalMenuRecord>(rec.get()), lines[0].c_str());
    for (size_t i = 1; i < lines.size(); ++i) dalParseMenuItem(rec.get(), lines[i].c_str());
  }
  CheckCounts(rec.get());
  return 0;
}
