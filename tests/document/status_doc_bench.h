// The bench of the document's status tests over the recording parts and UI port: the
// shipped texts, an event log in a temporary folder of the test's own, and a document made
// READY with a pump that answers its commands. Every DAL block the test took is given back
// by its end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/event_log.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "dal/dal_core_internal.h"
#include "document/gui_doc.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/network_status_peer.h"
#include "tests/document/status_fixture.h"
#include "tests/platform/temp_folder.h"
#include "tests/shipped_resources.h"

namespace doctest {

class StatusDocBench : public ::testing::Test {
 protected:
  void SetUp() override {
    live_ = dalLiveBlocks();
    ASSERT_TRUE(log_.Open("Test"));
  }
  void TearDown() override {
    doc_.reset();
    EXPECT_EQ(dalLiveBlocks(), live_);
  }
  // A new document in place of the one before, READY, with its pump (the link's log cleared).
  void MakeDocument() {
    doc_.reset();
    maker_.log.clear();
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
    doc_->SetEventLog(&log_);
    doc_->SetOptions(&options_);
    NetworkStatusTestPeer::SetState(*doc_, GUIDOC_READY);
    pump_ = std::make_unique<StatusPump>(maker_);
  }
  // The event-log lines written since the last call, without their time stamps.
  std::vector<std::string> LogLines() { return EventLogLinesSince(log_, &seen_); }

  size_t live_ = 0;
  testutil::TempFolder temp_;
  testutil::ScopedEnv tempEnv_{"TEMP", temp_.Path().c_str()};
  CEventLog log_;
  size_t seen_ = 0;
  CModemConfig config_;
  COptions options_;
  FakeGuiDocUi ui_;
  FakeGuiDocMaker maker_;
  std::unique_ptr<CGuiDoc> doc_;
  std::unique_ptr<StatusPump> pump_;
  // Last: the texts are current from after the configuration is made until the test's end.
  testutil::ShippedResources texts_;
};

}  // namespace doctest
