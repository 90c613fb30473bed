/*
 * Describes the document's card data as constant rows and turns a row into a working item. The
 * CGuiDocItem constructor hands a row's commands and block sizes to CDalData, then applies the
 * flags and writes the preset argument word, if the row has one. The row's secret range stays in
 * the item, and OnSetDone uses it to wipe codes from the set block. SetParamWord and ParamWord
 * give bounds-checked access to the 32-bit words of the argument blocks.
 */
#include "document/gui_doc_items.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string.h>

#include "dal/dal_arg_blocks.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"

namespace {

// Argument and answer blocks are the DAL's own layouts, so each item holds a whole answer.
constexpr uint32_t kWord = sizeof(int32_t);
constexpr uint32_t kCharsetArgs = sizeof(DalCharacterSetArgs);
constexpr uint32_t kLockSetArgs = sizeof(DalLockSetArgs);
constexpr uint32_t kLockPswdArgs = sizeof(DalLockPasswordArgs);
constexpr uint32_t kNewPinArgs = sizeof(DalNewPinArgs);
constexpr uint32_t kCallFwdSet = sizeof(DalCallFwdSetArgs);
constexpr uint32_t kMsisdnArgs = sizeof(DalMsisdnArgs);

constexpr int32_t kNone = kDalNoCommand;
constexpr int32_t kNoRsp = kDalNoResponse;
// -1 marks "no preset word", because 0 is a real value: CallFwd(0) must write its 0.
constexpr int32_t kNoWord = kNoParamWord;

// The codes in the set blocks of the lock, lock-code and PIN items.
constexpr uint32_t kLockPasswordAt = offsetof(DalLockSetArgs, password);
constexpr uint32_t kLockPasswordSize = sizeof(DalLockSetArgs::password);
constexpr uint32_t kPswdCodesAt = offsetof(DalLockPasswordArgs, oldPassword);
// Runs from the old password to the end of the block, so whatever follows it is wiped as well.
constexpr uint32_t kPswdCodesSize = sizeof(DalLockPasswordArgs) - kPswdCodesAt;
// The whole block counts as secret; item 20 therefore uses offset 0.
constexpr uint32_t kNewPinCodesSize = sizeof(DalNewPinArgs);

// GET and NO_GET expand to the first four fields of GuiDocItemSpec, SET and NO_SET to the next
// two, so a row must list them in that order. GET(GET_NET_OP, kWord, NET_OP, n) gives
// DAL_CMD_GET_NET_OP, kWord, DAL_RSP_NET_OP, n.
#define GET(cmd, psize, rsp, rsize) DAL_CMD_##cmd, psize, DAL_RSP_##rsp, rsize
#define NO_GET kNone, 0, kNoRsp, 0
#define SET(cmd, psize) DAL_CMD_##cmd, psize
#define NO_SET kNone, 0

constexpr GuiDocItemSpec kLockStatus = {GET(GET_LOCK_STATUS, sizeof(DalLockQueryArgs), LOCK_STATUS, sizeof(DalLockPayload)),
                                        SET(SET_LOCK_STATUS, kLockSetArgs), 0, kNoWord, kLockPasswordAt, kLockPasswordSize};
constexpr GuiDocItemSpec kLockCode = {NO_GET, SET(SET_LOCK_PSWD, kLockPswdArgs), 0, kNoWord, kPswdCodesAt, kPswdCodesSize};
constexpr GuiDocItemSpec kCallFwdWrite = {NO_GET, SET(SET_CALL_FWD_CONFIG, kCallFwdSet), 0, kNoWord, 0, 0};
constexpr GuiDocItemSpec kMsisdnWrite = {NO_GET, SET(SET_SIM_MSISDN_DATA, kMsisdnArgs), 0, kNoWord, 0, 0};
constexpr GuiDocItemSpec kCharset = {NO_GET, SET(SET_CHARACTER_SET, kCharsetArgs), 0, kNoWord, 0, 0};
// Differs from kCharset only in the preset index 9, written into the set arguments because the
// item has no get.
constexpr GuiDocItemSpec kCharsetUcs2Item = {NO_GET, SET(SET_CHARACTER_SET, kCharsetArgs), 0, kCharsetUcs2, 0, 0};

// The reason becomes the first word of the query, so the four settings items share one command and
// differ only there: item 33 asks for reason 2.
constexpr GuiDocItemSpec CallFwd(int32_t reason) {
  return {GET(GET_CALL_FWD_CONFIG, sizeof(DalCallFwdQueryArgs), CALL_FWD_CONFIG, sizeof(DalCallFwdPayload)), NO_SET, 0,
          reason, 0, 0};
}

}  // namespace

// Position alone ties a row to its GuiDocItem number: item n is row n - 1. The numbers in the
// comments are not checked by the compiler, and a dropped row would shift the later ones and leave
// a zeroed row at the end.
const GuiDocItemSpec kGuiDocItems[kGuiDocItemCount] = {
    /*  1 */ {GET(GET_PHBK_MEM_SELECT, kWord, PHBK_MEM_SELECT, sizeof(DalPhbkMemPayload)), NO_SET, 0, kNoWord, 0, 0},
    /*  2 */ kCharset,
    /*  3 */ {GET(GET_PHBK_ENTRIES, sizeof(DalTwoIntsArgs), PHBK_ENTRIES, sizeof(DalPhbkPayload)), NO_SET, 0, kNoWord, 0, 0},
    /*  4 */ {GET(LIST_SIM_SMS_MSG, kWord, LIST_SIM_SMS_MSG, sizeof(DalSmsListPayload)), NO_SET, 0, kNoWord, 0, 0},
    /*  5 */ kCharsetUcs2Item,
    /*  6 */
    {GET(GET_SIM_MSISDN_CONFIG, kWord, SIM_MSISDN_CONFIG, sizeof(DalMsisdnConfigPayload)), NO_SET,
     DALDATA_BUSY_IF_NOT_ALLOWED, kNoWord, 0, 0},
    /*  7 */ {GET(GET_SIM_MSISDN_DATA, kWord, SIM_MSISDN_DATA, sizeof(DalMsisdnPayload)), NO_SET, 0, kNoWord, 0, 0},
    /*  8 */ kMsisdnWrite,
    /*  9 */ kMsisdnWrite,
    /* 10 */ kMsisdnWrite,
    /* 11 */ kMsisdnWrite,
    /* 12 */
    {GET(GET_SMS_SRV_CTR_NUM, kWord, SMS_SRV_CTR_NUM, sizeof(DalSmscPayload)),
     SET(SET_SMS_SRV_CTR_NUM, sizeof(DalSmscNumberArgs)), 0, kNoWord, 0, 0},
    /* 13 */
    {GET(GET_VOICE_MAIL_SRV_CTR_NUM, kWord, VOICE_MAIL_SRV_CTR_NUM, sizeof(DalVoiceMailNumberPayload)), NO_SET, 0,
     kNoWord, 0, 0},
    /* 14 */ {GET(GET_FREQ_BAND, kWord, FREQ_BAND, sizeof(DalIntPayload)), SET(SET_FREQ_BAND, kWord), 0, kNoWord, 0, 0},
    /* 15 */ kLockStatus,
    /* 16 */ kLockStatus,
    /* 17 */ kLockCode,
    /* 18 */ kLockCode,
    /* 19 */ kLockCode,
    /* 20 */ {NO_GET, SET(SET_NEW_PIN, kNewPinArgs), 0, kNoWord, 0, kNewPinCodesSize},
    /* 21 */ kCharsetUcs2Item,
    /* 22 */ kCharset,
    /* 23 */ {GET(GET_NET_OP, kWord, NET_OP, sizeof(DalNetOpPayload)), NO_SET, 0, kNoWord, 0, 0},
    /* 24 */
    {GET(GET_SIM_PREFER_NET_NUM_SLOT, kWord, SIM_PREFER_NET_NUM_SLOT, sizeof(DalIntPayload)), NO_SET, 0, kNoWord, 0, 0},
    /* 25 */ {GET(GET_SIM_PREFER_NET, kWord, SIM_PREFER_NET, sizeof(DalPreferNetPayload)), NO_SET, 0, kNoWord, 0, 0},
    /* 26 */
    {GET(GET_OPERATOR_LIST, kWord, GET_OPERATOR_LIST, sizeof(DalOperatorListPayload)), NO_SET, 0, kNoWord, 0, 0},
    /* 27 */ {NO_GET, SET(SET_GSM_REG_NOTIFY, kWord), 0, 2, 0, 0},
    /* 28 */ {NO_GET, SET(SET_GPRS_REG_NOTIFY, kWord), 0, kNoWord, 0, 0},
    /* 29 */ kCharsetUcs2Item,
    /* 30 */ {GET(GET_STATUS_MACRO, kWord, STATUS_MACRO, sizeof(DalStatusMacroRecord)), NO_SET, 0, kNoWord, 0, 0},
    /* 31 */ CallFwd(0),
    /* 32 */ CallFwd(1),
    /* 33 */ CallFwd(2),
    /* 34 */ CallFwd(3),
    /* 35 */ kCallFwdWrite,
    /* 36 */ kCallFwdWrite,
    /* 37 */ kCallFwdWrite,
    /* 38 */ kCallFwdWrite,
    /* 39 */ kCallFwdWrite,
    /* 40 */ kCallFwdWrite,
    /* 41 */ {GET(GET_PIN_STATUS, kWord, PIN_STATUS, sizeof(DalIntPayload)), NO_SET, 0, kNoWord, 0, 0},
    /* 42 */
    {GET(GET_PINPUK_REMAINING, kWord, PINPUK_REMAINING, sizeof(DalIntsPayload)), NO_SET, DALDATA_VOLATILE, kNoWord, 0, 0},
    /* 43 */
    {GET(GET_HSCSD_CALL_PARAM, kWord, HSCSD_CALL_PARAM, sizeof(DalIntsPayload)), NO_SET, DALDATA_VOLATILE, kNoWord, 0, 0},
};

CGuiDocItem::CGuiDocItem(const GuiDocItemSpec& spec)
    : CDalData(spec.getCmd, spec.getParamSize, spec.rspId, spec.rspSize, spec.setCmd, spec.setParamSize),
      secretOffset_(spec.secretOffset),
      secretSize_(spec.secretSize) {
  flags = spec.flags;
  // The word goes to the get block when there is a get, otherwise to the set block. Item 32 puts 1
  // into its get arguments, item 5 puts 9 into its set arguments.
  if (spec.paramWord != kNoParamWord) SetParamWord(spec.getCmd != kDalNoCommand ? getParams : setParams, 0, spec.paramWord);
}

// Covers an item destroyed before its set finished. The base class still holds setParams at this
// point, and wiping twice does no harm.
CGuiDocItem::~CGuiDocItem() { OnSetDone(); }

void CGuiDocItem::OnSetDone() {
  // Also keeps the subtraction below from wrapping, since the offset is now known to lie inside
  // the block.
  if (secretSize_ == 0 || secretOffset_ >= setParams.Size()) return;
  // Held to the block's end: an offset of 8 and a size of 16 in a 20-byte block would wipe 12
  // bytes.
  const uint32_t n = std::min(secretSize_, setParams.Size() - secretOffset_);
  // Unlike a plain memset, this call is not dropped by the optimizer when the bytes are not read
  // again.
  explicit_bzero(setParams.Data() + secretOffset_, n);
}

// The set block has the same 12 bytes whatever the command, so word indexes 0 to 2 are usable.
CDalSetOnlyData::CDalSetOnlyData(int32_t setCmd)
    : CDalData(kDalNoCommand, 0, kDalNoResponse, 0, setCmd, kDalSetOnlyParamSize) {}

void SetParamWord(CDalBuffer& params, int index, int32_t value) {
  const size_t at = static_cast<size_t>(index) * sizeof value;
  // A negative index has already turned into a huge offset above, so it is tested by itself. In a
  // 12-byte block index 2 ends at byte 12 and is written; index 3 would end at 16 and is ignored.
  if (index < 0 || at + sizeof value > params.Size()) return;
  std::memcpy(params.Data() + at, &value, sizeof value);
}

// Gives 0 for a word outside the block, which a caller cannot tell from a stored 0.
int32_t ParamWord(const CDalBuffer& params, int index) {
  int32_t value = 0;
  const size_t at = static_cast<size_t>(index) * sizeof value;
  if (index < 0 || at + sizeof value > params.Size()) return 0;
  // Copied bytewise, so the block needs no particular alignment.
  std::memcpy(&value, params.Data() + at, sizeof value);
  return value;
}
