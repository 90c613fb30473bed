// The link's direct card commands: one command record each, filled with its class word
// (0 for most commands, 1 for the status and SMS configuration commands, 2 for the phone-book
// memory query, 3 for the GPRS attach) and its argument block, and handed to the DAL. Every
// record is built zeroed and wiped after the send, since some carry a PIN or a PUK.
#include <algorithm>
#include <cstring>

#include "common/str_util.h"
#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_codec.h"
#include "dal/dal_fw.h"
#include "document/modem_link.h"
#include "document/sms_message.h"

namespace {

constexpr int32_t kClassDefault = 0;
constexpr int32_t kClassStatus = 1;  // status and SMS configuration
constexpr int32_t kClassPhonebookMem = 2;
constexpr int32_t kClassAttach = 3;

// Types of number: international (written with "+"), and unknown.
constexpr int32_t kTypeInternational = 145;
constexpr int32_t kTypeUnknown = 129;

// The widest part the codec gives (160 septets, each at most three UTF-8 bytes; a UCS-2
// part of 70 units is shorter) fits the submit block's text field whole.
static_assert(sizeof(DalSmsSubmit::text) >= 160 * 3 + 1);

// The static is set to dalSendCmd on the first call. Handing out a reference lets SetModemLinkSend
// replace the procedure that later sends use.
ModemLinkSendProc& SendProc() {
  static ModemLinkSendProc proc = dalSendCmd;
  return proc;
}

// A number into its field: "+" removed and type 145, else as it is and type 129.
void PutNumber(const std::string& number, char* field, size_t size, int32_t* type) {
  // "+491" is stored as "491" with type 145, and "491" as it is with type 129. An empty number
  // gives an empty field and type 129.
  const bool international = !number.empty() && number[0] == '+';
  *type = international ? kTypeInternational : kTypeUnknown;
  BoundedStrCopy(field, number.c_str() + (international ? 1 : 0), size);
}

// The size is deduced from the array, so the bound is the field's own room. A plain pointer does
// not compile here.
template <size_t N>
void PutText(char (&field)[N], const std::string& text) {
  BoundedStrCopy(field, text.c_str(), N);
}

// The message identifiers of a +CSCB selection: digits, "," and "-" only, so nothing else
// reaches the command line.
std::string CbmIdentifiers(const std::string& text) {
  std::string ids;
  // "50, 60-65" becomes "50,60-65". A text with none of these characters gives an empty selection.
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == ',' || c == '-') ids += c;
  return ids;
}

}  // namespace

// Returns the procedure it replaces, so a caller can put it back later. Null selects dalSendCmd,
// so Send never has to check for a missing procedure.
ModemLinkSendProc SetModemLinkSend(ModemLinkSendProc proc) {
  const ModemLinkSendProc old = SendProc();
  SendProc() = proc ? proc : dalSendCmd;
  return old;
}

// The other commands all end up here. The result is only what the send procedure returned; the
// card's answer arrives later as a record in dalEventCallback.
int CModemLink::Send(int32_t classWord, int32_t cmdId, const void* args, size_t size) {
  DalCmdRecord record{};
  record.classWord = classWord;
  record.cmdId = cmdId;
  // A block longer than the record's argument room is cut to that room. With no block the
  // arguments stay zero.
  if (args && size) std::memcpy(record.args, args, std::min(size, sizeof record.args));
  const int result = SendProc()(&record);
  // explicit_bzero, because an ordinary memset of a local about to go out of scope may be
  // optimised away. The record dies on return, so the send procedure must not keep its address.
  explicit_bzero(record.args, sizeof record.args);
  return result;
}

int CModemLink::SendCommand(int32_t cmdId, const void* params, uint32_t size) {
  return Send(kClassDefault, cmdId, params, size);
}

int CModemLink::ResetCard() { return Send(kClassDefault, DAL_CMD_RESET_CARD, nullptr, 0); }

int CModemLink::SetDownloadMode() { return Send(kClassDefault, DAL_CMD_SET_DOWNLOAD_MODE, nullptr, 0); }

int CModemLink::EnterPin(const std::string& code) {
  DalPinArgs args{};
  PutText(args.pin, code);
  // args is a copy of the PIN separate from the record's, so it is wiped separately once the send
  // is over.
  const int result = Send(kClassDefault, DAL_CMD_ENTER_PIN, args);
  explicit_bzero(&args, sizeof args);
  return result;
}

// HandleError turns CME error 16 for this command into GUIDOC_EV_PIN_STATUS_BAD_PUK and posts
// nothing for other codes.
int CModemLink::SetNewPin(const std::string& oldCode, const std::string& newPin) {
  DalNewPinArgs args{};
  PutText(args.oldPin, oldCode);
  PutText(args.newPin, newPin);
  const int result = Send(kClassDefault, DAL_CMD_SET_NEW_PIN, args);
  explicit_bzero(&args, sizeof args);
  return result;
}

int CModemLink::GetPhonebookMemSelect() { return Send(kClassPhonebookMem, DAL_CMD_GET_PHBK_MEM_SELECT, nullptr, 0); }

// Sends one part, counted from 0. The outcome reaches the document through UpdateMessageSent: from
// the send's response, from HandleError, or from OnCommandComplete when the command ended without
// a response.
int CModemLink::SendSms(const CSmsMessage& message, int fragment) {
  const SmsFragment* part = message.GetFragment(fragment);
  if (!part) return DAL_ERR_BAD_COMMAND;
  DalSmsSubmit sms{};
  // A message of one part leaves these fields zero. For the second of three parts, fragment is 1,
  // totalParts 3 and sequence 2.
  if (message.GetFragmentCount() >= 2) {
    sms.concatenated = 1;
    sms.concatRef = message.GetConcatRefNum();
    sms.totalParts = message.GetFragmentCount();
    sms.sequence = fragment + 1;
  }
  // The message's own service centre wins over the document's. If both are empty, the field goes
  // out empty with type 129.
  std::string centre = message.GetServiceCenterNum();
  if (centre.empty() && doc_) centre = doc_->GetServiceCenterNumber();
  PutNumber(centre, sms.sca, sizeof sms.sca, &sms.scaType);
  PutNumber(message.GetRecipient(), sms.dest, sizeof sms.dest, &sms.destType);
  const int validity = message.GetValidityIndex();
  // Indexes 0 to 3 pass unchanged; anything else, such as -1 or 7, is sent as 4.
  sms.validity = validity >= 0 && validity <= 3 ? validity : 4;
  sms.coding = message.GetEncodeFormat();
  sms.statusReport = message.IsNoSim() ? 1 : 0;
  PutText(sms.text, part->Body);
  return Send(kClassStatus, DAL_CMD_SEND_SMS_MSG, sms);
}

int CModemLink::SetSmsStorageType(int32_t storage) {
  const DalSmsStorageArgs args{storage, 4, 4};
  return Send(kClassStatus, DAL_CMD_SET_SMS_STORAGE_TYPE, args);
}

int CModemLink::SetSmsNotifyStatus(bool broadcastOn) {
  // Only the third word depends on the argument: 2 with broadcast on, 0 with it off.
  const DalSmsNotifyArgs args{2, 1, broadcastOn ? 2 : 0, 2, 0};
  return Send(kClassStatus, DAL_CMD_SET_SMS_NOTIFY_STATUS, args);
}

// The old selection is cleared in both cases. With enable false that is all, and messageIds is not
// read; otherwise the second command's result is returned.
int CModemLink::SetCbmSelectedTypes(const std::string& messageIds, bool enable) {
  DalCbmTypesArgs clear{};
  clear.mode = 1;
  int result = Send(kClassStatus, DAL_CMD_SET_CBM_SELECTED_TYPES, clear);
  if (!enable) return result;
  // The selection has to follow the clear, which would undo it if sent afterwards.
  DalCbmTypesArgs select{};
  select.mode = 0;
  PutText(select.messageIds, CbmIdentifiers(messageIds));
  result = Send(kClassStatus, DAL_CMD_SET_CBM_SELECTED_TYPES, select);
  return result;
}

// Completion of this command makes OnCommandComplete call RequestSmsConfig, which carries the
// configuration sequence on. A parser error calls SmsConfigFailed instead.
int CModemLink::SetSmsConfig(int32_t a, int32_t b) {
  const DalTwoIntsArgs args{a, b};
  return Send(kClassStatus, DAL_CMD_SET_SMS_CONFIG, args);
}

int CModemLink::ModSmsMsgStatus(int32_t index) {
  const DalIntArgs args{index};
  return Send(kClassStatus, DAL_CMD_MOD_SMS_MSG_STATUS, args);
}

// Takes part in the same sequence as SetSmsConfig: completion calls RequestSmsConfig, a parser
// error SmsConfigFailed.
int CModemLink::GetVoiceMailStatus(int32_t mode) {
  const DalIntArgs args{mode};
  return Send(kClassStatus, DAL_CMD_GET_VOICE_MAIL_STATUS, args);
}

int CModemLink::SetGprsAttach(bool attach) {
  const DalIntArgs args{attach ? 1 : 0};
  return Send(kClassAttach, DAL_CMD_SET_GPRS_ATTACH, args);
}

int CModemLink::SetOpState(int32_t state) {
  // Sent ahead of the state change and only when switching on (state 1). Its result is not looked
  // at, so a failure here does not stop the state command.
  if (state == 1 && doc_ && doc_->AttachGprsOnConnect()) SetSmsConfig(3, 1);
  const DalIntArgs args{state};
  return Send(kClassStatus, DAL_CMD_SET_OP_STATE, args);
}

int CModemLink::GetOpState() { return Send(kClassStatus, DAL_CMD_GET_OP_STATE, nullptr, 0); }

// The model query goes last because its answer posts GUIDOC_EV_GET_FW_VERSION_OK, by which time
// the serial number and revision should be stored. The return is 0 whatever the sends gave.
int CModemLink::GetFwVersion() {
  Send(kClassStatus, DAL_CMD_GET_DEV_SER_NUM, nullptr, 0);
  Send(kClassStatus, DAL_CMD_GET_DEV_SW_REV, nullptr, 0);
  Send(kClassStatus, DAL_CMD_GET_DEV_MODEL_ID, nullptr, 0);
  return 0;
}

int CModemLink::RequestSimInfo() {
  Send(kClassStatus, DAL_CMD_GET_SIM_ISMI, nullptr, 0);
  // The character set goes out before the provider-name query, so UCS2 is requested before the
  // name is read.
  if (doc_ && doc_->IsCharacterSetConfirmed()) {
    const DalCharacterSetArgs charset{DAL_CHARSET_UCS2};
    Send(kClassStatus, DAL_CMD_SET_CHARACTER_SET, charset);
  }
  Send(kClassStatus, DAL_CMD_GET_SIM_SRV_PRV_NAME, nullptr, 0);
  Send(kClassStatus, DAL_CMD_GET_SIM_ICCID, nullptr, 0);
  if (doc_) doc_->SetDriverVersion(dalGetDriverVersion());
  return 1;
}

// The answer is DAL_RSP_OPEN_PASSTHROUGH: a nonzero first word means success, and the second word
// is then the flash verdict.
int CModemLink::OpenPassthrough(const std::string& imagePath, int32_t flashType, const std::string& passthroughName,
                                const std::string& legacyName) {
  DalOpenPassthroughArgs args{};
  PutText(args.imagePath, imagePath);
  PutText(args.passthroughName, passthroughName);
  PutText(args.legacyName, legacyName);
  args.flashType = flashType;
  return Send(kClassDefault, DAL_CMD_OPEN_PASSTHROUGH, args);
}

int CModemLink::ClosePassthrough() { return Send(kClassDefault, DAL_CMD_CLOSE_PASSTHROUGH, nullptr, 0); }

// Progress comes back as DAL_EVT_FIRMWARE_PROGRESS events and the end as
// DAL_RSP_FIRMWARE_DOWNLOAD.
int CModemLink::FirmwareDownload() { return Send(kClassDefault, DAL_CMD_FIRMWARE_DOWNLOAD, nullptr, 0); }

// Only a return of exactly 1 counts as GSM text; any other value gives false.
bool CModemLink::IsGsmText(const std::string& text) { return dalIsGsmText(text.c_str()) == 1; }
