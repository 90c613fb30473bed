// Argument formatters: command and argument block to the exact AT text, refusals of bad
// blocks, and the TPDU length against the encoder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "dal/dal_charset.h"
#include "dal/dal_cmd_table.h"
#include "dal/dal_codec.h"
#include "dal/dal_formatters.h"

namespace {

// Checks argument formatters without a card: a zeroed command record is filled, passed to the
// formatter named by the command's table row, and the whole AT text or the refusal code is
// compared. Format does this and returns a Line, which the two EXPECT macros judge. The card's
// character set is shared state that changes how names are written, so the fixture puts it back to
// GSM around each test. Later tests call formatters directly, to run one on the same block twice,
// to read the SMS length lines, and to hold dalTpduLength against the real encoder.
struct Line {
  int result;
  std::string text;  // "AT", the command's AT text and the formatter's text
};

// Runs one formatter the way the command table pairs it with its command, so the row's AT text and
// formatter are tested together. T must be the block type that the command's formatter reads,
// because both only view the same raw args. The command must have a row with a formatter, as the
// row is used unchecked.
template <class T>
Line Format(int32_t cmdId, const std::function<void(T&)>& fill) {
  DalCmdRecord rec;
  // Fields that fill leaves alone are therefore 0 or empty strings, and several expected lines
  // depend on that, such as the trailing zeros of AT+CGDCONT.
  std::memset(&rec, 0, sizeof rec);
  rec.cmdId = cmdId;
  fill(*DalArgs<T>(&rec));
  const DalAtCmdRow* row = dalAtCmdRow(cmdId);
  char out[kDalFormatterOutSize];
  // Filling the buffer with a non-zero byte makes the refusal check below mean something: a
  // formatter that returns an error without writing an empty string leaves an 'x' in front and
  // fails.
  std::memset(out, 'x', sizeof out);
  int r = row->formatter(rec.args, out, sizeof out);
  if (r != DAL_OK) {
    // Because this sits in the helper, each refusal made through Format also proves that no
    // partial text is left. A failure is reported at this line, so look at the calling test for
    // the command.
    EXPECT_STREQ(out, "") << "a refused block leaves no text";
  }
  // After a refusal the text is just "AT" and the row's text, since out is empty; only the result
  // code is of use then.
  return {r, std::string("AT") + row->atText + out};
}

// Some tests switch the character set and do not switch it back, so it is set both before and
// after each one. Without that, results would depend on the order in which tests run.
class Formatters : public ::testing::Test {
 protected:
  void SetUp() override { dalSetCardCharset(DAL_CHARSET_GSM); }
  void TearDown() override { dalSetCardCharset(DAL_CHARSET_GSM); }
};

// Stores the line first, so the formatter runs once and both checks see the same run. Commas
// inside the parentheses of the Format call do not split the macro's arguments, but a comma
// between template arguments would.
#define EXPECT_LINE(line, expected)        \
  do {                                     \
    Line l_ = (line);                      \
    EXPECT_EQ(l_.result, DAL_OK);          \
    EXPECT_EQ(l_.text, expected);          \
  } while (0)
// Compares the code only and leaves the statement open, so that a caller can append a message with
// <<.
#define EXPECT_REFUSED(line, code) EXPECT_EQ((line).result, code)

// Pins the order of the numbers in each line and the text that each enumeration index stands for.
TEST_F(Formatters, NumbersAndEnumerations) {
  EXPECT_LINE(Format<DalIntArgs>(DAL_CMD_SET_OP_STATE, [](auto& b) { b.value = 1; }), "AT+CFUN=1");
  EXPECT_LINE(Format<DalIntArgs>(DAL_CMD_STK_MENU_SELECT, [](auto& b) { b.value = -3; }),
              "AT*MTMENU=-3");
  EXPECT_LINE(Format<DalTwoIntsArgs>(DAL_CMD_GET_PHBK_ENTRIES,
                                     [](auto& b) { b.first = 1, b.second = 250; }),
              "AT+CPBR=1,250");
  // Five values go into the block but only the first four reach the line; the final 1 is not sent.
  EXPECT_LINE(Format<DalSmsNotifyArgs>(DAL_CMD_SET_SMS_NOTIFY_STATUS,
                                       [](auto& b) { b = {2, 1, 0, 2, 1}; }),
              "AT+CNMI=2,1,0,2");
  EXPECT_LINE(Format<DalQosArgs>(DAL_CMD_SET_QOS_REQ_PROFILE, [](auto& b) { b = {1, 2, 3, 4, 5, 6}; }),
              "AT+CGQREQ=1,2,3,4,5,6");
  EXPECT_LINE(Format<DalBearerArgs>(DAL_CMD_SET_BEARER_SRV_TYPE, [](auto& b) { b = {7, 0, 1}; }),
              "AT+CBST=7,0,1");
  EXPECT_LINE(Format<DalRlpArgs>(DAL_CMD_SET_RADIO_LINK_PROTOCOL,
                                 [](auto& b) { b = {61, 61, 48, 6, 0, 3}; }),
              "AT+CRLP=61,61,48,6,0,3");
  EXPECT_LINE(Format<DalNonTransparentArgs>(DAL_CMD_SET_NONTRANSPARENT_CALL_CONFIG,
                                            [](auto& b) { b = {4, 2, 2, 1}; }),
              "AT+CHSN=4,2,2,1");
  // The reason is the only field set and the rest of the block is zero, so the 2 is added by the
  // formatter and not taken from the block.
  EXPECT_LINE(Format<DalCallFwdQueryArgs>(DAL_CMD_GET_CALL_FWD_CONFIG, [](auto& b) { b.reason = 0; }),
              "AT+CCFC=0,2");
  // The block stays all zero, yet the line ends in 2: this value does not come from the caller
  // either.
  EXPECT_LINE(Format<DalIntArgs>(DAL_CMD_GET_SIM_PREFER_NET, [](auto&) {}), "AT*EPNR=2");

  // The index picks a quoted name from a table. Index 9 is the last one accepted here; the next
  // test shows 10 being refused.
  EXPECT_LINE(Format<DalCharacterSetArgs>(DAL_CMD_SET_CHARACTER_SET, [](auto& b) { b.charset = 9; }),
              "AT+CSCS=\"UCS2\"");
  EXPECT_LINE(Format<DalCharacterSetArgs>(DAL_CMD_SET_CHARACTER_SET, [](auto& b) { b.charset = 8; }),
              "AT+CSCS=\"PCCP437\"");
  EXPECT_LINE(Format<DalLockQueryArgs>(DAL_CMD_GET_LOCK_STATUS, [](auto& b) { b.facility = 1; }),
              "AT+CLCK=\"SC\",2");
  EXPECT_LINE(Format<DalPhbkMemoryArgs>(DAL_CMD_SET_PHBK_MEM_SELECT, [](auto& b) { b.memory = 2; }),
              "AT+CPBS=\"SM\"");
  // Indexes 0, 1 and 2 give ME, SM and SR. In the second and third place a value such as 4 or -1
  // leaves that storage out, so {1, 4, 4} gives only "SM", while {0, 1, 2} gives all three.
  EXPECT_LINE(Format<DalSmsStorageArgs>(DAL_CMD_SET_SMS_STORAGE_TYPE, [](auto& b) { b = {1, 4, 4}; }),
              "AT+CPMS=\"SM\"");
  EXPECT_LINE(Format<DalSmsStorageArgs>(DAL_CMD_SET_SMS_STORAGE_TYPE, [](auto& b) { b = {0, 1, 2}; }),
              "AT+CPMS=\"ME\",\"SM\",\"SR\"");
  EXPECT_LINE(Format<DalSmsStorageArgs>(DAL_CMD_SET_SMS_STORAGE_TYPE, [](auto& b) { b = {2, 0, -1}; }),
              "AT+CPMS=\"SR\",\"ME\"");
}

// An index from the caller must be checked before the table is read; a bad one gives a conversion
// error and no text.
TEST_F(Formatters, EnumerationIndexOutsideItsTableIsRefused) {
  // The first two values lie just outside each end of the accepted range 0 to 9; the third is far
  // beyond it.
  const int32_t charsets[] = {-1, 10, 1000000};
  for (int32_t c : charsets)
    EXPECT_REFUSED(Format<DalCharacterSetArgs>(DAL_CMD_SET_CHARACTER_SET, [c](auto& b) { b.charset = c; }),
                   DAL_ERR_CONVERSION);
  EXPECT_REFUSED(Format<DalLockQueryArgs>(DAL_CMD_GET_LOCK_STATUS, [](auto& b) { b.facility = 15; }),
                 DAL_ERR_CONVERSION);
  EXPECT_REFUSED(Format<DalLockSetArgs>(DAL_CMD_SET_LOCK_STATUS, [](auto& b) { b.facility = 15; }),
                 DAL_ERR_CONVERSION);
  // The password command accepts one facility more than the two lock commands above: 15 is refused
  // there but gives "FD" here, so its first bad index is 16. A single shared limit would break one
  // of them.
  EXPECT_REFUSED(Format<DalLockPasswordArgs>(DAL_CMD_SET_LOCK_PSWD, [](auto& b) { b.facility = 16; }),
                 DAL_ERR_CONVERSION);
  EXPECT_REFUSED(Format<DalPhbkMemoryArgs>(DAL_CMD_SET_PHBK_MEM_SELECT, [](auto& b) { b.memory = 4; }),
                 DAL_ERR_CONVERSION);
  // The first storage cannot be left out, so an index outside the table is an error here, unlike
  // in the second and third place.
  EXPECT_REFUSED(Format<DalSmsStorageArgs>(DAL_CMD_SET_SMS_STORAGE_TYPE, [](auto& b) { b = {3, 1, 1}; }),
                 DAL_ERR_CONVERSION);
  // A receive storage without a write storage would land in the write position.
  EXPECT_REFUSED(Format<DalSmsStorageArgs>(DAL_CMD_SET_SMS_STORAGE_TYPE, [](auto& b) { b = {1, 4, 2}; }),
                 DAL_ERR_CONVERSION);
}

// Covers PINs, which go on the line without quotes, and lock passwords, which go in quotes. Both
// take ASCII digits only.
TEST_F(Formatters, CodesAreDigitsOnly) {
  EXPECT_LINE(Format<DalPinArgs>(DAL_CMD_ENTER_PIN, [](auto& b) { std::strcpy(b.pin, "1234"); }),
              "AT+CPIN=1234");
  EXPECT_LINE(Format<DalNewPinArgs>(DAL_CMD_SET_NEW_PIN,
                                    [](auto& b) {
                                      std::strcpy(b.oldPin, "12345678");
                                      std::strcpy(b.newPin, "4321");
                                    }),
              "AT+CPIN=12345678,4321");
  // The service class is written after the password, although it is a number like the facility and
  // the mode.
  EXPECT_LINE(Format<DalLockSetArgs>(DAL_CMD_SET_LOCK_STATUS,
                                     [](auto& b) {
                                       b.facility = 1, b.mode = 1, b.serviceClass = 7;
                                       std::strcpy(b.password, "1234");
                                     }),
              "AT+CLCK=\"SC\",1,\"1234\",7");
  EXPECT_LINE(Format<DalLockPasswordArgs>(DAL_CMD_SET_LOCK_PSWD,
                                          [](auto& b) {
                                            b.facility = 15;
                                            std::strcpy(b.oldPassword, "1234");
                                            std::strcpy(b.newPassword, "5678");
                                          }),
              "AT+CPWD=\"FD\",\"1234\",\"5678\"");
  // A letter, a carriage return that would end the line, a quote that would close a quoted
  // password, a semicolon that would start a second command after an unquoted PIN, and U+0661,
  // which is a digit in Unicode but not in ASCII.
  const char* bad[] = {"12a4", "1234\r", "12\"4", "1234;+CFUN=0", "\xD9\xA1"};
  for (const char* code : bad) {
    EXPECT_REFUSED(Format<DalPinArgs>(DAL_CMD_ENTER_PIN, [code](auto& b) { std::strcpy(b.pin, code); }),
                   DAL_ERR_CONVERSION)
        << code;
    // The old PIN is good here, so the refusal can only come from the new one: both codes have to
    // be checked.
    EXPECT_REFUSED(Format<DalNewPinArgs>(DAL_CMD_SET_NEW_PIN,
                                         [code](auto& b) {
                                           std::strcpy(b.oldPin, "1234");
                                           std::strcpy(b.newPin, code);
                                         }),
                   DAL_ERR_CONVERSION);
    EXPECT_REFUSED(Format<DalLockSetArgs>(DAL_CMD_SET_LOCK_STATUS,
                                          [code](auto& b) { std::strcpy(b.password, code); }),
                   DAL_ERR_CONVERSION);
    EXPECT_REFUSED(Format<DalLockPasswordArgs>(DAL_CMD_SET_LOCK_PSWD,
                                               [code](auto& b) { std::strcpy(b.oldPassword, code); }),
                   DAL_ERR_CONVERSION);
  }
  // A code that fills its field without a terminator is refused, not read past.
  EXPECT_REFUSED(Format<DalPinArgs>(DAL_CMD_ENTER_PIN, [](auto& b) { std::memset(b.pin, '1', sizeof b.pin); }),
                 DAL_ERR_CONVERSION);
}

// Pins which texts are quoted, where the numbers stand among them, and what becomes of texts that
// are left empty.
TEST_F(Formatters, QuotedTexts) {
  EXPECT_LINE(Format<DalPhbkWriteArgs>(DAL_CMD_SET_PHBK_ENTRY,
                                       [](auto& b) {
                                         b.index = 3, b.type = 129;
                                         std::strcpy(b.number, "12345");
                                         std::strcpy(b.name, "Bob");
                                       }),
              "AT+CPBW=3,\"12345\",129,\"Bob\"");
  EXPECT_LINE(Format<DalMsisdnArgs>(DAL_CMD_SET_SIM_MSISDN_DATA,
                                    [](auto& b) {
                                      b.index = 1, b.type = 145;
                                      std::strcpy(b.number, "+4912345");
                                    }),
              "AT*ESNU=1,\"+4912345\",145");
  EXPECT_LINE(Format<DalCallFwdSetArgs>(DAL_CMD_SET_CALL_FWD_CONFIG,
                                        [](auto& b) {
                                          b.reason = 0, b.mode = 3, b.type = 129, b.serviceClass = 1;
                                          std::strcpy(b.number, "0123");
                                        }),
              "AT+CCFC=0,3,\"0123\",129,1");
  EXPECT_LINE(Format<DalSmscNumberArgs>(DAL_CMD_SET_SMS_SRV_CTR_NUM,
                                        [](auto& b) {
                                          b.type = 145;
                                          std::strcpy(b.number, "+447785016005");
                                        }),
              "AT+CSCA=\"+447785016005\",145");
  EXPECT_LINE(Format<DalOperatorSelectArgs>(DAL_CMD_SET_CUR_REG_NET_OP,
                                            [](auto& b) {
                                              b.mode = 1, b.format = 2;
                                              std::strcpy(b.operatorName, "26201");
                                            }),
              "AT+COPS=1,2,\"26201\"");
  EXPECT_LINE(Format<DalPreferNetWriteArgs>(DAL_CMD_SET_SIM_PREFER_NET,
                                            [](auto& b) {
                                              b.index = 1, b.format = 2;
                                              std::strcpy(b.operatorName, "26201");
                                            }),
              "AT*EPNW=1,2,\"26201\"");
  EXPECT_LINE(Format<DalQuotedTextArgs>(DAL_CMD_GET_PHBK_ENTRIES_MATCH,
                                        [](auto& b) { std::strcpy(b.text, "Bob"); }),
              "AT+CPBF=\"Bob\"");
  // Parameters that the test does not set are still written, as "" and 0, and not dropped.
  EXPECT_LINE(Format<DalPdpContextArgs>(DAL_CMD_SET_GPRS_CONTEXT,
                                        [](auto& b) {
                                          b.contextId = 1;
                                          std::strcpy(b.pdpType, "IP");
                                          std::strcpy(b.apn, "internet");
                                        }),
              "AT+CGDCONT=1,\"IP\",\"internet\",\"\",0,0");
  // The coding schemes are empty here and vanish together with their comma, unlike the empty text
  // in AT+CGDCONT. The next case sets them and gets the second quoted field.
  EXPECT_LINE(Format<DalCbmTypesArgs>(DAL_CMD_SET_CBM_SELECTED_TYPES,
                                      [](auto& b) {
                                        b.mode = 0;
                                        std::strcpy(b.messageIds, "0,1,5");
                                      }),
              "AT+CSCB=0,\"0,1,5\"");
  EXPECT_LINE(Format<DalCbmTypesArgs>(DAL_CMD_SET_CBM_SELECTED_TYPES,
                                      [](auto& b) {
                                        b.mode = 0;
                                        std::strcpy(b.messageIds, "50");
                                        std::strcpy(b.codingSchemes, "0-3");
                                      }),
              "AT+CSCB=0,\"50\",\"0-3\"");
  // In mode 1 with no lists only the mode is written.
  EXPECT_LINE(Format<DalCbmTypesArgs>(DAL_CMD_SET_CBM_SELECTED_TYPES, [](auto& b) { b.mode = 1; }),
              "AT+CSCB=1");
  // A mode that the formatter does not know is not refused: it returns DAL_OK with empty text, so
  // the line ends right after the equals sign.
  EXPECT_LINE(Format<DalCbmTypesArgs>(DAL_CMD_SET_CBM_SELECTED_TYPES, [](auto& b) { b.mode = 7; }),
              "AT+CSCB=");
}

// Each bad text is tried in one field at a time with good neighbours, so that a field whose check
// is dropped shows up by itself.
TEST_F(Formatters, TextsThatWouldBreakTheLineAreRefused) {
  // A quote, carriage return, line feed, Ctrl-Z, another control byte, DEL, the control character
  // U+0085 in UTF-8, and a UTF-8 sequence cut after its first byte. When adding cases, keep in
  // mind that a \x escape swallows all hex digits that follow; "\x01ob" works because 'o' is not
  // one.
  const char* bad[] = {"Bo\"b", "Bob\r", "Bob\n", "Bob\x1A", "B\x01ob", "Bob\x7F", "B\xC2\x85",
                       "B\xC3"};
  for (const char* t : bad) {
    EXPECT_REFUSED(Format<DalPhbkWriteArgs>(DAL_CMD_SET_PHBK_ENTRY,
                                            [t](auto& b) {
                                              std::strcpy(b.number, "1");
                                              std::strcpy(b.name, t);
                                            }),
                   DAL_ERR_CONVERSION)
        << t;
    // Asking for SIM alpha coding concerns the name, not the number, so a bad number must still be
    // refused with encode set.
    EXPECT_REFUSED(Format<DalPhbkWriteArgs>(DAL_CMD_SET_PHBK_ENTRY,
                                            [t](auto& b) {
                                              b.encode = 1;
                                              std::strcpy(b.number, t);
                                              std::strcpy(b.name, "x");
                                            }),
                   DAL_ERR_CONVERSION);
    EXPECT_REFUSED(Format<DalQuotedTextArgs>(DAL_CMD_GET_PHBK_ENTRIES_MATCH,
                                             [t](auto& b) { std::strcpy(b.text, t); }),
                   DAL_ERR_CONVERSION);
    EXPECT_REFUSED(Format<DalPdpContextArgs>(DAL_CMD_SET_GPRS_CONTEXT,
                                             [t](auto& b) {
                                               std::strcpy(b.pdpType, "IP");
                                               std::strcpy(b.apn, t);
                                             }),
                   DAL_ERR_CONVERSION);
    EXPECT_REFUSED(Format<DalSmscNumberArgs>(DAL_CMD_SET_SMS_SRV_CTR_NUM,
                                             [t](auto& b) { std::strcpy(b.number, t); }),
                   DAL_ERR_CONVERSION);
    // The mode stays 0 from the zeroed block, which is a mode that writes the message ids.
    EXPECT_REFUSED(Format<DalCbmTypesArgs>(DAL_CMD_SET_CBM_SELECTED_TYPES,
                                           [t](auto& b) { std::strcpy(b.messageIds, t); }),
                   DAL_ERR_CONVERSION);
  }
  // "@" has the GSM code 0, which cannot travel on the line in the GSM set.
  EXPECT_REFUSED(Format<DalQuotedTextArgs>(DAL_CMD_GET_PHBK_ENTRIES_MATCH,
                                           [](auto& b) { std::strcpy(b.text, "a@b"); }),
                 DAL_ERR_CONVERSION);
}

// A text cut short would still look like a valid command with a wrong value, so running out of
// room has to be an error of its own, distinct from a conversion error.
TEST_F(Formatters, OutputThatWouldNotFitIsRefusedNotCut) {
  const std::string apn(250, 'a');
  EXPECT_REFUSED(Format<DalPdpContextArgs>(DAL_CMD_SET_GPRS_CONTEXT,
                                           [&](auto& b) {
                                             std::strcpy(b.pdpType, "IP");
                                             std::strcpy(b.apn, apn.c_str());
                                           }),
                 DAL_ERR_TEXT_TOO_LONG);
  // Each password would fit alone; together they need more than 300 characters, so the room left
  // has to be tracked across fields.
  const std::string pass(150, '1');
  EXPECT_REFUSED(Format<DalLockPasswordArgs>(DAL_CMD_SET_LOCK_PSWD,
                                             [&](auto& b) {
                                               std::strcpy(b.oldPassword, pass.c_str());
                                               std::strcpy(b.newPassword, pass.c_str());
                                             }),
                 DAL_ERR_TEXT_TOO_LONG);
  // A phone-book name whose SIM alpha coding is longer than 87 digits.
  EXPECT_REFUSED(Format<DalPhbkWriteArgs>(DAL_CMD_SET_PHBK_ENTRY,
                                          [](auto& b) {
                                            b.encode = 1;
                                            std::strcpy(b.number, "1");
                                            std::string n;
                                            // Eleven rounds of two characters give 22. They lie
                                            // too far apart for a one-byte form, so the coding is
                                            // "80" and four digits each: 2 + 22 * 4 = 90 digits,
                                            // over the limit of 87.
                                            for (int i = 0; i < 11; ++i) n += "\xE4\xB8\xAD\xE5\x9B\xBD";
                                            std::strcpy(b.name, n.c_str());
                                          }),
                 DAL_ERR_TEXT_TOO_LONG);
  // Exactly 199 characters fit the 200-byte buffer.
  EXPECT_EQ(Format<DalQuotedTextArgs>(DAL_CMD_GET_PHBK_ENTRIES_MATCH,
                                      [](auto& b) { std::memset(b.text, 'a', 197); })
                .result,
            DAL_OK);
  // The two quotes count as well: 197 letters make 199 characters and leave one byte for the
  // terminator, while 198 letters make 200 and leave none. The block's zeroed bytes terminate the
  // text that memset writes.
  EXPECT_REFUSED(Format<DalQuotedTextArgs>(DAL_CMD_GET_PHBK_ENTRIES_MATCH,
                                           [](auto& b) { std::memset(b.text, 'a', 198); }),
                 DAL_ERR_TEXT_TOO_LONG);
}

// Formatting must leave the caller's block as it was. If the coded name were written back, the
// second attempt would read "804E2D56FD" as the name.
TEST_F(Formatters, SimAlphaCodingGoesIntoACopyOfTheBlock) {
  DalCmdRecord rec;
  std::memset(&rec, 0, sizeof rec);
  DalPhbkWriteArgs* b = DalArgs<DalPhbkWriteArgs>(&rec);
  b->encode = 1;
  b->index = 3;
  b->type = 129;
  std::strcpy(b->number, "12345");
  std::strcpy(b->name, "\xE4\xB8\xAD\xE5\x9B\xBD");
  char out[kDalFormatterOutSize];
  for (int attempt = 0; attempt < 2; ++attempt) {  // a resend formats the same block again
    ASSERT_EQ(dalFmtPhbkWrite(rec.args, out, sizeof out), DAL_OK);
    // 80 marks plain UCS-2, followed by U+4E2D and U+56FD with four digits each.
    EXPECT_STREQ(out, "3,\"12345\",129,\"804E2D56FD\"");
  }
  EXPECT_STREQ(b->name, "\xE4\xB8\xAD\xE5\x9B\xBD");

  // A name longer in UTF-8 than its coded form: 35 characters of one page take the 0x81
  // form, 76 digits.
  std::string name;
  char buf[4];
  // dalUtf8Put fills buf and returns the byte count before append copies from it, so buf needs no
  // terminator. The characters run from U+4E00 to U+4E22 and take 105 bytes in UTF-8.
  for (int i = 0; i < 35; ++i) name.append(buf, dalUtf8Put(0x4E00 + i, buf));
  std::strcpy(b->name, name.c_str());
  ASSERT_EQ(dalFmtPhbkWrite(rec.args, out, sizeof out), DAL_OK);
  // 81 is the form, 23 the count (35 in hexadecimal) and 9C the base, 0x4E00 divided by 0x80. Then
  // comes one octet for each character, its offset plus 0x80, starting 80, 81. That is 3 + 35 = 38
  // octets, or 76 digits.
  EXPECT_EQ(std::string(out).substr(0, 25), "3,\"12345\",129,\"81239C8081");
  // 15 characters up to and including the opening quote, 76 digits and the closing quote.
  EXPECT_EQ(std::strlen(out), 15u + 76u + 1u);

  DalOperatorSelectArgs* op = DalArgs<DalOperatorSelectArgs>(&rec);
  // The operator block lies over the same bytes as the phone-book block, so the old contents must
  // go first. It also makes the format 0, as the expected line shows.
  std::memset(op, 0, sizeof *op);
  op->encode = 1;
  op->mode = 1;
  std::strcpy(op->operatorName, "\xE4\xB8\xAD\xE5\x9B\xBD\xE7\xA7\xBB\xE5\x8A\xA8");
  for (int attempt = 0; attempt < 2; ++attempt) {
    ASSERT_EQ(dalFmtOperatorSelect(rec.args, out, sizeof out), DAL_OK);
    EXPECT_STREQ(out, "1,0,\"804E2D56FD79FB52A8\"");
  }
}

// The same kind of name takes a different form for each card character set: single bytes in GSM
// and code page 437, four hex digits for each character in UCS-2.
TEST_F(Formatters, NamesAreConvertedToTheCardsCharacterSet) {
  auto name = [](const char* n) {
    return Format<DalPhbkWriteArgs>(DAL_CMD_SET_PHBK_ENTRY, [n](auto& b) {
      b.index = 1, b.type = 129;
      std::strcpy(b.number, "1");
      std::strcpy(b.name, n);
    });
  };
  // In the GSM alphabet the letter ü has the code 0x7E.
  EXPECT_LINE(name("M\xC3\xBCller x"), "AT+CPBW=1,\"1\",129,\"M\x7Eller x\"");
  dalSetCardCharset(DAL_CHARSET_PCCP437);
  // In code page 437 ü is 0x81. The Chinese character has no code there and becomes "?" instead of
  // causing a refusal.
  EXPECT_LINE(name("M\xC3\xBCller \xE4\xB8\xAD"), "AT+CPBW=1,\"1\",129,\"M\x81ller ?\"");
  // This set also stays in force for the operator code below, which shows that its digits are not
  // turned into hexadecimal.
  dalSetCardCharset(DAL_CHARSET_UCS2);
  EXPECT_LINE(name("Bob"), "AT+CPBW=1,\"1\",129,\"0042006F0062\"");
  // A numeric operator code is not a name: it goes as it is.
  EXPECT_LINE(Format<DalOperatorSelectArgs>(DAL_CMD_SET_CUR_REG_NET_OP,
                                            [](auto& b) {
                                              b.mode = 1, b.format = 2;
                                              std::strcpy(b.operatorName, "26201");
                                            }),
              "AT+COPS=1,2,\"26201\"");
}

TEST_F(Formatters, TerminalResponses) {
  // In these calls 99 for the additional information, an empty text and -1 for the item each mean
  // that the field is absent.
  auto tr = [](int32_t ai, const char* text, int32_t coding, int32_t item) {
    return Format<DalTerminalResponseArgs>(DAL_CMD_STK_TERMINAL_RSP, [=](auto& b) {
      b.command = 36, b.result = 0, b.additionalInfo = ai, b.textCoding = coding, b.item = item;
      std::strcpy(b.text, text);
    });
  };
  EXPECT_LINE(tr(99, "", 0, -1), "AT*MTRES=36,0");
  // Absent fields before the last one present keep their commas, so that 5 stays in the item's
  // place; absent fields at the end are dropped, as in the case above.
  EXPECT_LINE(tr(99, "", 0, 5), "AT*MTRES=36,0,,,5");
  // Coding 1 writes the text as UCS-2 digits, 0048 for H and 0069 for i; coding 0 sends the
  // characters themselves.
  EXPECT_LINE(tr(99, "Hi", 1, -1), "AT*MTRES=36,0,,\"00480069\"");
  EXPECT_LINE(tr(99, "Hi", 0, -1), "AT*MTRES=36,0,,\"Hi\"");
  EXPECT_LINE(tr(3, "Hi", 0, 2), "AT*MTRES=36,0,3,\"Hi\",2");
  EXPECT_LINE(tr(3, "", 0, -1), "AT*MTRES=36,0,3");
  // An answer that cannot go in the GSM codes the card asked for is refused: the response
  // has no field that would tell the card of another coding.
  for (const char* t : {"a\"b", "a\r", "@", "\xC3\xB2", "_", "{", "\xE4\xB8\xAD"})
    EXPECT_REFUSED(tr(99, t, 0, -1), DAL_ERR_CONVERSION) << t;
}

// Each character whose GSM code is a control byte (or the escape of the extension): a name
// goes in SIM alpha coding (a UCS-2 form) where the field takes it, and is refused where not.
TEST_F(Formatters, ControlBytesNeverReachAQuotedField) {
  // ò 0x08, ø 0x0C, _ 0x11, Γ 0x13, { (escape 0x1B), @ 0x00, $ 0x02, à 0x7F
  const char* texts[] = {"x\xC3\xB2", "x\xC3\xB8", "x_", "x\xCE\x93", "x{", "x@", "x$", "x\xC3\xA0"};
  // The phone-book name and the operator name can fall back to SIM alpha coding; the search text
  // and the preferred operator cannot, so the same characters must be refused there.
  for (const char* text : texts) {
    // The quoted field of a line: a SIM alpha text in hexadecimal that decodes back.
    auto alphaField = [text](const Line& l, const std::string& head) {
      // Problems come back as descriptive strings that cannot equal the expected text, so the
      // comparison at the call shows what was wrong with the line.
      EXPECT_EQ(l.result, DAL_OK) << text;
      if (l.text.compare(0, head.size(), head) != 0 || l.text.back() != '"') return std::string("bad line ") + l.text;
      std::string alpha = l.text.substr(head.size(), l.text.size() - head.size() - 1);
      // The alpha forms begin with the digit 8. Each text begins with x, code 0x78, so its plain
      // codes in hexadecimal would begin with 7 and be caught. For an empty field alpha[0] is the
      // terminator, so that is reported as well.
      if (alpha.find_first_not_of("0123456789ABCDEF") != std::string::npos || alpha[0] != '8')
        return std::string("not alpha ") + alpha;
      char decoded[64];
      if (dalDecodeAlphaText(sizeof decoded, alpha.c_str(), decoded) != DAL_OK) return std::string("undecodable");
      return std::string(decoded);
    };
    // encode is left at 0: the formatter turns to alpha coding by itself when the plain codes
    // cannot travel on the line.
    EXPECT_EQ(alphaField(Format<DalPhbkWriteArgs>(DAL_CMD_SET_PHBK_ENTRY,
                                                  [&](auto& b) {
                                                    b.index = 1, b.type = 129;
                                                    std::strcpy(b.number, "1");
                                                    std::strcpy(b.name, text);
                                                  }),
                         "AT+CPBW=1,\"1\",129,\""),
              text);
    EXPECT_EQ(alphaField(Format<DalOperatorSelectArgs>(DAL_CMD_SET_CUR_REG_NET_OP,
                                                       [&](auto& b) {
                                                         b.mode = 1, b.format = 0;
                                                         std::strcpy(b.operatorName, text);
                                                       }),
                         "AT+COPS=1,0,\""),
              text);
    EXPECT_REFUSED(Format<DalQuotedTextArgs>(DAL_CMD_GET_PHBK_ENTRIES_MATCH,
                                             [&](auto& b) { std::strcpy(b.text, text); }),
                   DAL_ERR_CONVERSION)
        << text;
    EXPECT_REFUSED(Format<DalPreferNetWriteArgs>(DAL_CMD_SET_SIM_PREFER_NET,
                                                 [&](auto& b) {
                                                   b.index = 1, b.format = 0;
                                                   std::strcpy(b.operatorName, text);
                                                 }),
                   DAL_ERR_CONVERSION)
        << text;
  }
  // Code page 437 keeps its graphic symbols for the control bytes: none is sent.
  dalSetCardCharset(DAL_CHARSET_PCCP437);
  // U+263A has the code 0x01 in this code page, a control byte on the line, so "?" is sent in its
  // place.
  EXPECT_LINE(Format<DalQuotedTextArgs>(DAL_CMD_GET_PHBK_ENTRIES_MATCH,
                                        [](auto& b) { std::strcpy(b.text, "\xE2\x98\xBA"); }),
              "AT+CPBF=\"?\"");
}

// The reset code is digits only and goes as typed, whatever the card's character set.
TEST_F(Formatters, ResetCodeIsDigitsOnly) {
  auto reset = [](const char* code) {
    return Format<DalQuotedTextArgs>(DAL_CMD_SET_MASTER_RESET, [code](auto& b) { std::strcpy(b.text, code); });
  };
  EXPECT_LINE(reset("12345678"), "AT+CMAR=\"12345678\"");
  dalSetCardCharset(DAL_CHARSET_UCS2);
  // Converted to UCS-2 the code would read 0031003200330034; it must stay as typed.
  EXPECT_LINE(reset("1234"), "AT+CMAR=\"1234\"");
  for (const char* bad : {"12a4", "12 4", "1234\"", "\xC3\xB2", "+123"}) EXPECT_REFUSED(reset(bad), DAL_ERR_CONVERSION) << bad;
}

// Builds a single-part message: the zeroed block leaves the concatenation and status report fields
// off, and callers set them afterwards. The text is copied into the block, so the source may be
// freed later.
DalSmsSubmit SmsBlock(const char* dest, const std::string& text, int coding) {
  DalSmsSubmit b;
  std::memset(&b, 0, sizeof b);
  std::strcpy(b.dest, dest);
  b.destType = 129;
  std::strcpy(b.sca, "4477");
  b.scaType = 145;
  b.coding = coding;
  std::strcpy(b.text, text.c_str());
  return b;
}

// The length counts the octets of the TPDU without the service centre address, and these
// formatters put the line ending into their own output.
TEST_F(Formatters, SmsLengthLines) {
  DalCmdRecord rec;
  std::memset(&rec, 0, sizeof rec);
  *DalArgs<DalSmsSubmit>(&rec) = SmsBlock("46708251358", "hellohello", kDalSmsCodingGsm);
  char out[kDalFormatterOutSize];
  ASSERT_EQ(dalFmtSendLength(rec.args, out, sizeof out), DAL_OK);
  // 8 fixed octets, 6 for the 11 digits of the destination, and 9 for ten 7-bit characters (70
  // bits): 23.
  EXPECT_STREQ(out, "23\r\n");
  DalArgs<DalSmsWriteArgs>(&rec)->sms = SmsBlock("46708251358", "hellohello", kDalSmsCodingGsm);
  ASSERT_EQ(dalFmtWriteLength(rec.args, out, sizeof out), DAL_OK);
  EXPECT_STREQ(out, "23\r\n");
  // Turns the destination into "+6708251358". A plus sign in the number is refused, and so no
  // length is written.
  DalArgs<DalSmsWriteArgs>(&rec)->sms.dest[0] = '+';
  EXPECT_EQ(dalFmtWriteLength(rec.args, out, sizeof out), DAL_ERR_CONVERSION);

  // The worked cases: a concatenated 152-septet part, a 3-character UCS-2 message.
  DalSmsSubmit b = SmsBlock("1234", std::string(152, 'x'), kDalSmsCodingGsm);
  b.concatenated = 1;
  // The 6-octet concatenation header takes the room of 7 septets, so 159 septets or 1113 bits need
  // 140 octets. The four-digit destination takes 2.
  EXPECT_EQ(dalTpduLength(&b), 8 + 2 + 140);
  b = SmsBlock("1234", "abc", kDalSmsCodingUcs2);
  // Three UCS-2 characters at two octets each.
  EXPECT_EQ(dalTpduLength(&b), 8 + 2 + 6);
}

// dalTpduLength works out the length without producing the PDU, so the two can drift apart. Random
// messages check that they agree on lengths and on refusals alike.
TEST_F(Formatters, TpduLengthMatchesTheEncoder) {
  // The fixed seed makes a failure repeat. The sequence also depends on the number and order of
  // the draws below, so adding one changes all later messages.
  std::mt19937 rng(12345);
  // The first ten entries are in the GSM alphabet, with { and the euro sign taking two septets
  // each. The last three are outside it. When wide is false only the first ten are drawn, so
  // update both numbers if the list changes.
  const char* alphabet[] = {"a", "Z", "0", " ", "@", "$", "{", "\xE2\x82\xAC", "\xCE\x94",
                            "\xC3\xA9", "\xD0\x96", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};
  const char* dests[] = {"", "1", "12", "123", "46708251358", "12345678901234567890", "*100#"};
  int checked = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    size_t len = rng() % 400;
    bool wide = rng() % 2;
    for (size_t i = 0; i < len; ++i) text += alphabet[rng() % (wide ? 13 : 10)];
    DalSmsParts parts;
    // Texts that cannot be split or need more than three parts are skipped, but the parts are
    // released on this path as well.
    if (dalSplitSmsText(text.c_str(), &parts) != DAL_OK || parts.count > 3) {
      dalFreeSmsParts(&parts);
      continue;
    }
    for (int k = 0; k < parts.count; ++k) {
      DalSmsSubmit b = SmsBlock(dests[rng() % 7], parts.parts[k], parts.coding);
      // The flag has to follow the number of parts, because the header it adds takes up octets in
      // the length.
      b.concatenated = parts.count > 1;
      b.totalParts = parts.count;
      b.sequence = k + 1;
      b.statusReport = rng() % 2;
      if (rng() % 4 == 0 && parts.coding == kDalSmsCodingGsm) {
        b.coding = kDalSmsCoding8Bit;  // the same text as 8-bit data (Latin-1 characters only)
      }
      char hex[kDalSmsPduHexSize];
      int encoded = -1;
      int r = dalEncodeSmsSubmit(&b, hex, sizeof hex, &encoded);
      if (r == DAL_OK) {
        EXPECT_EQ(dalTpduLength(&b), encoded) << parts.parts[k];
        int scOctets = 0;
        dalHexToBytes(hex, 2, reinterpret_cast<uint8_t*>(&scOctets), 1);
        // The hex text starts with one octet giving the length of the service centre address, then
        // that address, then the TPDU. The encoder's count covers only the TPDU, so the other two
        // are added before doubling for two digits an octet.
        EXPECT_EQ(std::strlen(hex), 2u * (1 + scOctets + encoded));
        ++checked;
      } else {
        // Whatever the encoder's reason for refusing, the length must be -1 and not a number for a
        // message that cannot be sent.
        EXPECT_EQ(dalTpduLength(&b), -1);
      }
    }
    dalFreeSmsParts(&parts);
  }
  // Guards against a test that passes because nearly all messages were skipped or refused.
  EXPECT_GT(checked, 300);
}

}  // namespace
