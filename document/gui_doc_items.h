// The document's cached card data: 43 items, described once as a table (commands, argument
// and answer sizes, flags, the first argument word) and built from it. Items whose set
// carries a code or password keep it only until that set has finished: the item wipes the
// bytes then, and when it is destroyed.
#pragma once

#include <cstdint>
#include <memory>

#include "document/dal_data.h"

// The items by number (1-based, as the table lists them).
enum GuiDocItem : int {
  GUIDOC_ITEM_PHBK_MEM = 1,          // SIM phone-book memory
  GUIDOC_ITEM_PHBK_CHARSET = 2,      // character set before the phone-book read
  GUIDOC_ITEM_PHBK_ENTRIES = 3,      // SIM phone-book entries
  GUIDOC_ITEM_SIM_SMS_LIST = 4,      // SIM message list
  GUIDOC_ITEM_STARTUP_CHARSET = 5,   // character set of the start-up list (UCS2)
  GUIDOC_ITEM_MSISDN_CONFIG = 6,     // own-number capabilities
  GUIDOC_ITEM_MSISDN_DATA = 7,       // own numbers
  GUIDOC_ITEM_MSISDN_WRITE_1 = 8,    // own-number writes, 8 to 11
  GUIDOC_ITEM_SMS_CENTRE = 12,       // SMS service centre
  GUIDOC_ITEM_VOICE_MAIL_CENTRE = 13,
  GUIDOC_ITEM_FREQ_BAND = 14,
  GUIDOC_ITEM_SIM_LOCK = 15,         // SIM lock status
  GUIDOC_ITEM_PHONE_LOCK = 16,       // phone lock status
  GUIDOC_ITEM_LOCK_CODE_1 = 17,      // lock code changes, 17 to 19
  GUIDOC_ITEM_NEW_PIN = 20,          // PIN change (PUK or old code, new PIN)
  GUIDOC_ITEM_NET_CHARSET_1 = 21,    // character sets of the network panes, 21 and 22
  GUIDOC_ITEM_NET_OPERATORS = 23,    // available operators
  GUIDOC_ITEM_PREFER_NET_SLOTS = 24,
  GUIDOC_ITEM_PREFER_NET = 25,
  GUIDOC_ITEM_OPERATOR_LIST = 26,    // operator name list (feeds the network names)
  GUIDOC_ITEM_GSM_REG_NOTIFY = 27,
  GUIDOC_ITEM_GPRS_REG_NOTIFY = 28,
  GUIDOC_ITEM_STATUS_CHARSET = 29,   // character set of the status list
  GUIDOC_ITEM_STATUS = 30,           // status data
  GUIDOC_ITEM_CALL_FWD_1 = 31,       // call-forward settings, reasons 0 to 3 in 31 to 34
  GUIDOC_ITEM_CALL_FWD_WRITE_1 = 35, // call-forward writes, 35 to 40
  GUIDOC_ITEM_PIN_STATUS = 41,
  GUIDOC_ITEM_PINPUK_REMAINING = 42,
  GUIDOC_ITEM_HSCSD_PARAMS = 43,
};
inline constexpr int kGuiDocItemCount = 43;

// +CSCS set indexes used by the document.
inline constexpr int32_t kCharsetPccp437 = 8;
inline constexpr int32_t kCharsetUcs2 = 9;

// One row of the table. `paramWord` (when not kNoParamWord) is the first word of the get
// arguments, or of the set arguments for an item without a get. `secretOffset` and
// `secretSize` name the bytes of the set arguments that hold codes (size 0: none).
struct GuiDocItemSpec {
  int32_t getCmd;
  uint32_t getParamSize;
  int32_t rspId;
  uint32_t rspSize;
  int32_t setCmd;
  uint32_t setParamSize;
  uint32_t flags;
  int32_t paramWord;
  uint32_t secretOffset;
  uint32_t secretSize;
};
inline constexpr int32_t kNoParamWord = -1;

// The table, row 0 being item 1.
extern const GuiDocItemSpec kGuiDocItems[kGuiDocItemCount];

// A data item made from a table row.
class CGuiDocItem final : public CDalData {
 public:
  explicit CGuiDocItem(const GuiDocItemSpec& spec);
  ~CGuiDocItem() override;

  // The set has finished (whatever its outcome): the codes in its arguments are wiped.
  void OnSetDone() override;

 private:
  uint32_t secretOffset_;
  uint32_t secretSize_;
};

// The set-only item kind of the lists built on the heap for one command (no get, no
// answer): a 12-byte set argument block (up to three words).
class CDalSetOnlyData final : public CDalData {
 public:
  explicit CDalSetOnlyData(int32_t setCmd);
};
inline constexpr uint32_t kDalSetOnlyParamSize = 12;

// Writes a 32-bit word into an argument block (nothing when the block is too small).
void SetParamWord(CDalBuffer& params, int index, int32_t value);
int32_t ParamWord(const CDalBuffer& params, int index);
