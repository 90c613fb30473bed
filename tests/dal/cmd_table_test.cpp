// The AT command table against the golden file of all 96 rows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dal/dal.h"
#include "dal/dal_cmd_table.h"
#include "dal/dal_formatters.h"

namespace {

// Breaks one golden line at each '|', keeping empty fields; an empty line gives an empty vector.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '|')) out.push_back(field);
  // getline yields nothing after a final '|', so the empty last field is added by hand: "a|b|"
  // gives "a", "b" and "".
  if (!line.empty() && line.back() == '|') out.push_back("");
  return out;
}

TEST(DalCmdTable, MatchesTheGoldenFile) {
  // Maps the names in the golden file to function addresses; a row naming a formatter that is not
  // listed here stops the test at the lookup below.
  const std::map<std::string, DalFormatter> formatters = {
      {"dalFmtBearer", &dalFmtBearer},
      {"dalFmtCallFwdQuery", &dalFmtCallFwdQuery},
      {"dalFmtCallFwdSet", &dalFmtCallFwdSet},
      {"dalFmtCbmTypes", &dalFmtCbmTypes},
      {"dalFmtCharacterSet", &dalFmtCharacterSet},
      {"dalFmtInt", &dalFmtInt},
      {"dalFmtLockPassword", &dalFmtLockPassword},
      {"dalFmtLockQuery", &dalFmtLockQuery},
      {"dalFmtLockSet", &dalFmtLockSet},
      {"dalFmtMsisdn", &dalFmtMsisdn},
      {"dalFmtNewPin", &dalFmtNewPin},
      {"dalFmtNonTransparent", &dalFmtNonTransparent},
      {"dalFmtOperatorSelect", &dalFmtOperatorSelect},
      {"dalFmtPdpContext", &dalFmtPdpContext},
      {"dalFmtPhbkMemory", &dalFmtPhbkMemory},
      {"dalFmtPhbkWrite", &dalFmtPhbkWrite},
      {"dalFmtPin", &dalFmtPin},
      {"dalFmtPreferNetRead", &dalFmtPreferNetRead},
      {"dalFmtPreferNetWrite", &dalFmtPreferNetWrite},
      {"dalFmtQos", &dalFmtQos},
      {"dalFmtQuotedText", &dalFmtQuotedText},
      {"dalFmtResetCode", &dalFmtResetCode},
      {"dalFmtRlp", &dalFmtRlp},
      {"dalFmtSendLength", &dalFmtSendLength},
      {"dalFmtSmsNotify", &dalFmtSmsNotify},
      {"dalFmtSmsStorage", &dalFmtSmsStorage},
      {"dalFmtSmscNumber", &dalFmtSmscNumber},
      {"dalFmtTerminalResponse", &dalFmtTerminalResponse},
      {"dalFmtTwoInts", &dalFmtTwoInts},
      {"dalFmtWriteLength", &dalFmtWriteLength},
  };
  std::ifstream in(std::string(QORWW_FIXTURES) + "/dal_cmd_table.golden");
  ASSERT_TRUE(in) << "golden file missing";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = Split(line);
    // Fatal, because f[0] to f[5] are indexed below.
    ASSERT_EQ(f.size(), 6u) << line;
    int id = std::stoi(f[0]);
    // The row counter doubles as the expected id, so a gap, duplicate or swap stops the test:
    // after ids 0 and 1, a line with id 3 is compared with 2.
    ASSERT_EQ(id, rows) << "rows in id order";
    ++rows;
    const DalAtCmdRow* row = dalAtCmdRow(id);
    ASSERT_NE(row, nullptr);
    std::string name = dalCmdName(id);
    // This one id skips the name comparison; its other columns are still checked.
    if (id != DAL_CMD_GET_HSCSD_CALL_PARAM) {
      EXPECT_EQ(name, "DAL_CMD_" + f[1]) << line;
    }
    // "-" stands for a null text, and dalIsSpecialCmd must agree with that in both branches.
    if (f[2] == "-") {
      EXPECT_EQ(row->atText, nullptr) << line;
      EXPECT_TRUE(dalIsSpecialCmd(id)) << line;
    } else {
      // Fatal, since building a std::string from a null pointer is undefined.
      ASSERT_NE(row->atText, nullptr) << line;
      EXPECT_EQ(std::string(row->atText), f[2]) << line;
      EXPECT_LE(f[2].size(), 40u);
      EXPECT_FALSE(dalIsSpecialCmd(id)) << line;
    }
    if (f[3] == "-") {
      EXPECT_EQ(row->formatter, nullptr) << line;
    } else {
      auto it = formatters.find(f[3]);
      ASSERT_NE(it, formatters.end()) << line;
      // Pointer and stored name are both compared, so neither can change without the other.
      EXPECT_EQ(row->formatter, it->second) << line;
      EXPECT_EQ(std::string(row->formatterName), f[3]) << line;
    }
    EXPECT_EQ(row->timeoutSeconds, std::stoi(f[4])) << line;
    EXPECT_EQ(row->prefix, f[5] == "yes") << line;
  }
  // With the order check above, this shows that ids 0 to DAL_CMD_COUNT - 1 each have a line; a
  // truncated file fails here.
  EXPECT_EQ(rows, DAL_CMD_COUNT);
  EXPECT_EQ(dalAtCmdRow(-1), nullptr);
  EXPECT_EQ(dalAtCmdRow(DAL_CMD_COUNT), nullptr);
}

}  // namespace
