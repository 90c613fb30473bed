// The document's lookups and texts: call-forward entries and their update after a set, the
// PIN kind texts of the shipped resource library, contact names over the two phone books,
// and the cell-broadcast and class 0 windows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/modem_config.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_codec.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"
#include "platform/folders.h"
#include "platform/resources.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/shipped_resources.h"

using namespace doctest;

namespace {

// A call-forward get item with entries of (status, class, number, type).
struct FwdRow {
  int32_t status;
  int32_t serviceClass;
  const char* number;
  int32_t type;
};
std::unique_ptr<CGuiDocItem> ForwardItem(std::initializer_list<FwdRow> rows) {
  auto item = std::make_unique<CGuiDocItem>(kGuiDocItems[GUIDOC_ITEM_CALL_FWD_1 - 1]);
  auto* p = item->response.As<DalCallFwdPayload>();
  for (const FwdRow& r : rows) {
    DalCallFwdEntry& e = p->entry[p->count++];
    e.status = r.status;
    e.serviceClass = r.serviceClass;
    std::strcpy(e.number, r.number);
    e.type = r.type;
  }
  return item;
}

TEST(GuiDocForward, LookupsByCategory) {
  testutil::ShippedResources texts;
  ASSERT_TRUE(texts.Loaded());
  auto item = ForwardItem({{1, 1, "447700900123", 145}, {0, 4, "+447700900124", 145}, {99, 2, "", 129},
                           {1, 1, "999", 129}});
  struct Row {
    int category;
    bool found, available, active;
    const char* text;
  } rows[] = {
      {FORWARD_CATEGORY_VOICE, true, true, true, "+447700900123"},  // first entry of class 1
      {FORWARD_CATEGORY_FAX, true, true, false, "+447700900124"},   // no second "+"
      {FORWARD_CATEGORY_DATA, true, false, false, "Unsupported"},   // status 99
      {13, false, false, false, "Unsupported"},
      {17, false, false, false, "Unsupported"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.category);
    EXPECT_EQ(CGuiDoc::FindForwardEntry(*item, r.category) != nullptr, r.found);
    EXPECT_EQ(CGuiDoc::IsForwardAvailable(*item, r.category), r.available);
    EXPECT_EQ(CGuiDoc::IsForwardActive(*item, r.category), r.active);
    EXPECT_EQ(CGuiDoc::GetForwardNumberText(*item, r.category), r.text);
  }
  // Type 129 keeps the number as it is; a count past the table reads only the table.
  auto national = ForwardItem({{1, 4, "07700900123", 129}});
  EXPECT_EQ(CGuiDoc::GetForwardNumberText(*national, FORWARD_CATEGORY_FAX), "07700900123");
  national->response.As<DalCallFwdPayload>()->count = 5000;
  EXPECT_EQ(CGuiDoc::GetForwardNumberText(*national, FORWARD_CATEGORY_FAX), "07700900123");
  // A number field without a terminator is read to its end.
  auto* e = &national->response.As<DalCallFwdPayload>()->entry[0];
  std::memset(e->number, '7', sizeof e->number);
  EXPECT_EQ(CGuiDoc::GetForwardNumberText(*national, FORWARD_CATEGORY_FAX), std::string(sizeof e->number, '7'));
}

TEST(GuiDocForward, ApplyForwardSetUpdatesTheEntryOfTheSetsClass) {
  struct Row {
    const char* name;
    int32_t setState;
    int32_t mode;
    int32_t status;
  } rows[] = {
      {"enabled", DALDATA_VALID, 1, 1},
      {"disabled", DALDATA_VALID, 0, 0},
      {"erased", DALDATA_ERROR, 4, 0},
      {"unsupported", DALDATA_UNSUPPORTED, 1, 99},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto get = ForwardItem({{0, 1, "111", 129}, {0, 2, "222", 129}});
    CGuiDocItem set(kGuiDocItems[GUIDOC_ITEM_CALL_FWD_WRITE_1 - 1]);
    auto* args = set.setParams.As<DalCallFwdSetArgs>();
    args->mode = r.mode;
    std::strcpy(args->number, "+447700900123");
    args->type = 145;
    args->serviceClass = 2;
    set.setState = r.setState;
    CGuiDoc::ApplyForwardSet(set, *get);
    const auto* p = get->response.As<DalCallFwdPayload>();
    EXPECT_EQ(p->entry[1].status, r.status);
    EXPECT_STREQ(p->entry[1].number, "+447700900123");
    EXPECT_EQ(p->entry[1].type, 145);
    EXPECT_EQ(p->entry[0].status, 0);  // the other class is left alone
    EXPECT_STREQ(p->entry[0].number, "111");
  }
  // A class the answer does not hold: nothing changes.
  auto get = ForwardItem({{0, 1, "111", 129}});
  CGuiDocItem set(kGuiDocItems[GUIDOC_ITEM_CALL_FWD_WRITE_1 - 1]);
  set.setParams.As<DalCallFwdSetArgs>()->serviceClass = 4;
  CGuiDoc::ApplyForwardSet(set, *get);
  EXPECT_EQ(get->response.As<DalCallFwdPayload>()->count, 1);
}

TEST(GuiDocTexts, PinKindTextsAndTheirPukForms) {
  testutil::ShippedResources texts;
  ASSERT_TRUE(texts.Loaded());
  struct Row {
    int32_t status;
    const char* text;
  } rows[] = {
      {0, ""},
      {1, "SIM PIN code"},
      {2, "SIM PUK code"},
      {3, ""},
      {4, "first SIM PIN code"},
      {5, "first SIM PUK code"},
      {6, ""},
      {7, ""},
      {8, "network PIN code"},
      {9, "network PUK code"},
      {10, "network subset PIN code"},
      {11, "network subset PUK code"},
      {12, "service provider PIN code"},
      {13, "service provider PUK code"},
      {14, "corporate PIN code"},
      {15, "corporate PUK code"},
      {16, ""},
      {-1, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(CGuiDoc::GetPinKindText(r.status), r.text) << r.status;
}

class GuiDocNames : public ::testing::Test {
 protected:
  CGuiDoc& Make() {
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
    return *doc_;
  }
  FakeSimPhoneBook& Sim() { return dynamic_cast<FakeSimPhoneBook&>(*maker_.books.at("SIM book")); }
  FakeFilePhoneBook& File() {
    for (auto& [name, book] : maker_.books)
      if (name != "SIM book") return dynamic_cast<FakeFilePhoneBook&>(*book);
    throw std::logic_error("no file book");
  }

  CModemConfig config_;
  FakeGuiDocUi ui_;
  FakeGuiDocMaker maker_;
  std::unique_ptr<CGuiDoc> doc_;
};

TEST_F(GuiDocNames, FindContactNameOverBothBooks) {
  config_.DataFolder = "/data";
  CGuiDoc& doc = Make();
  ASSERT_NE(static_cast<CPhoneBook*>(&File()), static_cast<CPhoneBook*>(&Sim()));
  EXPECT_EQ(doc.FindContactName("+44 7700 900123"), "");
  EXPECT_EQ(doc.FindContactName("   "), "");

  // The file book's exact match wins over the SIM book's longer ending.
  Sim().Fill({{"Sim Ann", "07700900123"}});
  File().Fill({{"File Ann", "+447700900123"}});
  EXPECT_EQ(doc.FindContactName("+44 7700 900123"), "File Ann");
  // An exact match in the SIM book comes first.
  Sim().Put("Sim Exact", "+447700900123");
  EXPECT_EQ(doc.FindContactName("+44 7700 900123"), "Sim Exact");
  EXPECT_EQ(doc.FindContactName(""), "");

  // No exact match: the longer ending wins, the SIM book on a tie.
  Sim().Fill({{"Sim Ann", "07700900123"}});
  File().Fill({{"File Ann", "+4407700900123"}});
  EXPECT_EQ(doc.FindContactName("0044 7700 900123"), "Sim Ann");  // both share 10 characters
  File().Fill({{"File Ann", "004407700900123"}});
  EXPECT_EQ(doc.FindContactName("+44 07700 900123"), "File Ann");  // 12 against the SIM's 10
  // A number of 6 characters matches only exactly.
  Sim().Fill({{"Short", "900123"}});
  File().Fill({});
  EXPECT_EQ(doc.FindContactName("1900123"), "");
  EXPECT_EQ(doc.FindContactName("900 123"), "Short");
}

TEST_F(GuiDocNames, NoticesOpenTheirWindows) {
  CGuiDoc& doc = Make();
  DalCellBroadcastPage page{};
  page.messageId = 50;
  std::strcpy(page.text, "Area 51 weather");
  doc.ShowCellBroadcast(page);
  std::memset(page.text, 'x', sizeof page.text);  // unterminated: read to the field's end
  doc.ShowCellBroadcast(page);
  DalSmsRecord record{};
  std::strcpy(record.originator, "+447700900123");
  doc.ShowClass0Message(record);
  EXPECT_TRUE(ui_.Called("DlgCellBroadcast 50 | Area 51 weather"));
  EXPECT_TRUE(ui_.Called("DlgCellBroadcast 50 | " + std::string(sizeof page.text, 'x')));
  EXPECT_TRUE(ui_.Called("DlgSmsMessage +447700900123"));
}

}  // namespace
