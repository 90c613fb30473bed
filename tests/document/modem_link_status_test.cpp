// The modem link's dial-up status without a card: the status callback that posts only while
// a document exists, the status report, the error text of the layer's last error, and the
// doors to the stored connections while the layer is down.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "dun/dun_status.h"
#include "dun/layer_state.h"
#include "platform/ras/ras.h"
#include "tests/document/modem_link_fixture.h"
#include "tests/shipped_resources.h"

using namespace linktest;

namespace {

class ModemLinkStatus : public LinkBench {
 protected:
  ModemLinkStatus()
      : window_([this](const platform::Message& m) {
          if (m.message == WM_DUN_NOTIFY) posted_.push_back(static_cast<int32_t>(m.lParam));
        }) {
    SetMainWindow(window_.Handle());
  }
  ~ModemLinkStatus() override {
    SetMainWindow(platform::kNullTarget);
    DunLayer().lastRasError = 0;
  }
  std::vector<int32_t> Posted() {
    window_.Pump();
    return posted_;
  }
  platform::MessageTarget window_;
  std::vector<int32_t> posted_;
};

TEST_F(ModemLinkStatus, StatusReachesTheDocumentOnlyWhileItExists) {
  Start();
  dunStatusCallback(DUN_STATUS_CONNECTED);
  std::thread([] { dunStatusCallback(DUN_STATUS_DISCONNECTING); }).join();
  EXPECT_EQ(Posted(), (std::vector<int32_t>{DUN_STATUS_CONNECTED, DUN_STATUS_DISCONNECTING}));
  link_->ReportConnectionStatus(DUN_STATUS_ERROR);
  EXPECT_EQ(doc_->connectionStatus, std::vector<int32_t>{DUN_STATUS_ERROR});

  // The document goes: a late status from a dial-up thread posts nothing, and a report
  // reaches no one.
  link_->SetDocument(nullptr);
  doc_.reset();
  std::thread([] { dunStatusCallback(DUN_STATUS_DISCONNECTED); }).join();
  link_->ReportConnectionStatus(DUN_STATUS_DISCONNECTED);
  link_->CheckAutoConnect();
  EXPECT_EQ(link_->Connect("Web", true), 2);
  link_.reset();
  dunStatusCallback(DUN_STATUS_DISCONNECTED);
  EXPECT_EQ(Posted().size(), 2u);
}

TEST_F(ModemLinkStatus, ErrorTextNamesTheCodeWithTheRemoteAccessOrTheSystemText) {
  testutil::ShippedResources texts;  // string 32907 "Error"
  ASSERT_TRUE(texts.Loaded());
  Start();
  char rasText[256];
  ASSERT_EQ(platform::RasGetErrorStringA(678, rasText, sizeof rasText), 0u);
  struct Case {
    uint32_t code;
    std::string text;
  } cases[] = {
      {678, std::string("Error 678: ") + rasText},
      {2, "Error 2: No such file or directory"},  // a system error number
      {599, "Error 599"},                          // neither knows it
      {0x7FFFFFFF, "Error 2147483647"},
  };
  for (const Case& c : cases) {
    DunLayer().lastRasError = c.code;
    EXPECT_EQ(link_->GetErrorText(), c.text);
  }
}

// While the layer is down every door answers its "no modem" code and nothing is dialled.
TEST_F(ModemLinkStatus, DoorsAnswerNoModemWhileTheLayerIsDown) {
  Start();
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(link_->GetGprsConnectionNames(&names), 0);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(link_->CreateConnection("Web", true));
  EXPECT_EQ(link_->Connect("Web", false), 2);
  EXPECT_TRUE(doc_->prompts.empty());
  EXPECT_FALSE(link_->IsAutoConnectPending());
  EXPECT_EQ(link_->GetRecentConnectionName(), "");
  uint32_t sent = 9;
  EXPECT_NE(link_->GetConnectionStatistics(&sent, nullptr, nullptr), 0);
  EXPECT_EQ(sent, 9u);
  EXPECT_TRUE(link_->GetDefaultCsdConnections("Nowhere"));
  EXPECT_EQ(link_->DefaultCsdCount(), 3) << "the three line-type templates";
  EXPECT_STREQ(link_->DefaultCsdProfiles()[2].networkName, "Nowhere");
}

}  // namespace
