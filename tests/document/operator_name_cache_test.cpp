// The operator-name cache over a scripted source and the profile in a temporary user hive,
// and the document's operator accessors that feed it.
#include "document/operator_name_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/modem_config.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"
#include "platform/app_profile.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/platform/registry_test_util.h"

namespace {

struct Source final : COperatorNameSource {
  std::string imsi = "262011234567890", mccMnc = "26201", lac = "1A2B", name;
  std::string GetImsi() const override { return imsi; }
  std::string GetMccMnc() const override { return mccMnc; }
  std::string GetLac() const override { return lac; }
  std::string GetOperatorName() const override { return name; }
  std::string Key() const { return imsi + mccMnc + lac; }
};

std::string Stored(const std::string& key) { return platform::GetProfileString("EONS", key.c_str(), "<none>"); }

class OperatorNameCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetProfileRegistryKey("Quillon", "Kallivo"); }
  void TearDown() override { platform::SetProfileRegistryKey("", ""); }

  regtest::TempRegistryHome home_;
  Source source_;
};

}  // namespace

// Each of the three key parts missing, or longer than its code can be: nothing stored,
// nothing looked up, nothing saved, even with a profile value for the shorter key.
TEST_F(OperatorNameCacheTest, NoKeyStoresAndFindsNothing) {
  platform::WriteProfileString("EONS", "26201" "1A2B", "Stale");
  struct Case {
    std::string Source::*field;
    std::string value;
  };
  const Case cases[] = {
      {&Source::imsi, ""},   {&Source::mccMnc, ""}, {&Source::lac, ""},
      {&Source::imsi, std::string(16, '1')}, {&Source::mccMnc, "2620100"}, {&Source::lac, std::string(9, 'F')},
  };
  for (const Case& c : cases) {
    Source s;
    s.*c.field = c.value;
    s.name = "Network";
    COperatorNameCache cache(s);
    cache.Store();
    EXPECT_EQ(cache.Lookup(), "");
    s.name.clear();
    EXPECT_EQ(cache.GetDisplayName(), "");
    cache.Save();
    EXPECT_NE(Stored(s.Key()), "Network") << c.value;
  }
}

// A name saved in an earlier run is shown while the network gives none and is not taken
// into this run's entries; a name the network gives replaces it at the next save.
TEST_F(OperatorNameCacheTest, EarlierRunsNameShowsUntilTheNetworkGivesOne) {
  {
    source_.name = "Old Name";
    COperatorNameCache earlier(source_);
    EXPECT_EQ(earlier.GetDisplayName(), "Old Name");
    earlier.Save();
  }
  ASSERT_EQ(Stored(source_.Key()), "Old Name");

  source_.name.clear();
  COperatorNameCache cache(source_);
  EXPECT_EQ(cache.GetDisplayName(), "Old Name");
  // Not in this run's entries: a change in the profile shows, and a save writes nothing back.
  platform::WriteProfileString("EONS", source_.Key().c_str(), "Changed");
  EXPECT_EQ(cache.Lookup(), "Changed");
  platform::WriteProfileString("EONS", source_.Key().c_str(), nullptr);
  cache.Save();
  EXPECT_EQ(Stored(source_.Key()), "<none>");

  source_.name = "New Name";
  EXPECT_EQ(cache.GetDisplayName(), "New Name");
  source_.name.clear();
  EXPECT_EQ(cache.GetDisplayName(), "New Name");  // this run's entry wins over the profile
  cache.Save();
  EXPECT_EQ(Stored(source_.Key()), "New Name");

  // Another area of the same network knows nothing yet.
  source_.lac = "0001";
  EXPECT_EQ(cache.GetDisplayName(), "");
}

TEST_F(OperatorNameCacheTest, QuotesAndBackslashesRoundTrip) {
  source_.lac = "\"\\1\"";
  source_.name = "Net \"Q\" \\ Co";
  {
    COperatorNameCache cache(source_);
    cache.Store();
    cache.Save();
  }
  source_.name.clear();
  COperatorNameCache cache(source_);
  EXPECT_EQ(cache.GetDisplayName(), "Net \"Q\" \\ Co");
}

// A long name from the network is kept cut at a character boundary.
TEST_F(OperatorNameCacheTest, LongNamesAreBounded) {
  source_.name = std::string(kEonsMaxName - 1, 'a') + "\xC3\xA4" + "tail";
  COperatorNameCache cache(source_);
  cache.Store();
  cache.Save();
  EXPECT_EQ(Stored(source_.Key()), std::string(kEonsMaxName - 1, 'a'));
}

namespace {

class DocOperatorTest : public OperatorNameCacheTest {
 protected:
  void TearDown() override {
    doc_.reset();
    OperatorNameCacheTest::TearDown();
  }
  CGuiDoc& Make(bool demo) {
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, demo);
    return *doc_;
  }
  // The network info's three answers as the card gave them.
  static void Network(CGuiDoc& doc, const char* alphaName, const char* mccMnc, const char* regLac) {
    CNetworkInfo& info = doc.NetworkInfo();
    std::strcpy(info.response.As<DalOperatorPart>()->name, alphaName);
    info.getState = DALDATA_VALID;
    std::strcpy(info.NumericItem().response.As<DalOperatorPart>()->name, mccMnc);
    info.NumericItem().getState = DALDATA_VALID;
    std::strcpy(info.RegistrationItem().response.As<DalRegPart>()->lac, regLac);
    info.RegistrationItem().getState = DALDATA_VALID;
  }

  CModemConfig config_;
  doctest::FakeGuiDocUi ui_;
  doctest::FakeGuiDocMaker maker_;
  std::unique_ptr<CGuiDoc> doc_;
};

}  // namespace

TEST_F(DocOperatorTest, AccessorsReadValidDataOnly) {
  CGuiDoc& doc = Make(false);
  EXPECT_EQ(doc.GetOperatorName(), "");
  EXPECT_EQ(doc.GetMccMnc(), "");
  EXPECT_EQ(doc.GetLac(), "");
  Network(doc, "80004E00650074", "26201", "00AB");  // "Net" as UCS-2 alpha text
  EXPECT_EQ(doc.GetOperatorName(), "Net");
  EXPECT_EQ(doc.GetMccMnc(), "26201");
  EXPECT_EQ(doc.GetLac(), "00AB");
  // Valid status data with a LAC comes first; an empty one leaves the registration's.
  CDalData& status = doc.Item(GUIDOC_ITEM_STATUS);
  status.getState = DALDATA_VALID;
  EXPECT_EQ(doc.GetLac(), "00AB");
  std::strcpy(status.response.As<DalStatusMacroRecord>()->gsmReg.lac, "0C01");
  EXPECT_EQ(doc.GetLac(), "0C01");
  status.getState = DALDATA_ERROR;
  doc.NetworkInfo().getState = DALDATA_PENDING;
  EXPECT_EQ(doc.GetLac(), "00AB");
  EXPECT_EQ(doc.GetOperatorName(), "");
}

TEST_F(DocOperatorTest, TheDocumentSavesTheCacheExceptInDemoMode) {
  for (bool demo : {true, false}) {
    CGuiDoc& doc = Make(demo);
    doc.SetImsi("262019999999999");
    Network(doc, demo ? "Demo" : "Live", "26202", "0042");
    EXPECT_EQ(doc.OperatorNameCache().GetDisplayName(), demo ? "Demo" : "Live");
    EXPECT_TRUE(doc.DoFileSave());
    EXPECT_EQ(Stored("262019999999999" "26202" "0042"), demo ? "<none>" : "Live");
    doc_.reset();
  }
}
