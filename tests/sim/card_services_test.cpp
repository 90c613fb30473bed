// The simulated card's operator scan, a message arriving from the network into the SMS store,
// and the host-side logs that stay bounded over long runs.
#include "sim/sim_unsolicited.h"
#include "tests/sim/sim_fixture.h"

namespace {

using simtest::Ask;
using simtest::CardTest;
using simtest::ReadUntil;

TEST_F(CardTest, OperatorScanAnswersOneOperatorALineAndSelectsAListedOne) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  EXPECT_EQ(Ask(*dev, "AT+COPS=?"),
            "\r\n+COPS: (2,\"SimNet\",\"SIMNET\",\"26201\")\r\n"
            "\r\n+COPS: (1,\"Other Net\",\"OTHER\",\"26202\")\r\n"
            "\r\n+COPS: (3,\"Barred Net\",\"BARRED\",\"26203\"),,(0-4),(0-2)\r\n\r\nOK\r\n");
  // A forbidden or unknown network cannot be chosen; an available one becomes the current one.
  EXPECT_EQ(Ask(*dev, "AT+COPS=1,2,\"26203\"", "\r\n+CME ERROR: 30\r\n"), "\r\n+CME ERROR: 30\r\n");
  EXPECT_EQ(Ask(*dev, "AT+COPS=1,2,\"99999\"", "\r\n+CME ERROR: 30\r\n"), "\r\n+CME ERROR: 30\r\n");
  EXPECT_EQ(Ask(*dev, "AT+COPS=1,2,\"26202\""), "\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+COPS?"), "\r\n+COPS: 1,2,\"26202\"\r\n\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+COPS=?"),
            "\r\n+COPS: (2,\"Other Net\",\"OTHER\",\"26202\")\r\n"
            "\r\n+COPS: (1,\"SimNet\",\"SIMNET\",\"26201\")\r\n"
            "\r\n+COPS: (3,\"Barred Net\",\"BARRED\",\"26203\"),,(0-4),(0-2)\r\n\r\nOK\r\n");
  // Out of reach of any network: only the home network, as forbidden.
  {
    auto lock = card_->Lock();
    card_->State().network.available = false;
    card_->UpdateRegistration();
  }
  EXPECT_EQ(Ask(*dev, "AT+COPS=?"), "\r\n+COPS: (3,\"Other Net\",\"OTHER\",\"26202\"),,(0-4),(0-2)\r\n\r\nOK\r\n");
}

TEST_F(CardTest, ArrivingMessageIsStoredAnnouncedAndReadBack) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  const std::string pdu = sim::DeliverPdu("4917012345", "hello");
  // The SIM store holds messages 1 to 3: the new one lands at 4.
  EXPECT_EQ(sim::ReceiveMessage(*card_, pdu), 4);
  EXPECT_EQ(ReadUntil(*dev, "\r\n+CMTI: \"SM\",4\r\n"), "\r\n+CMTI: \"SM\",4\r\n");
  const std::string tpduLength = std::to_string(pdu.size() / 2 - 1);
  EXPECT_EQ(Ask(*dev, "AT+CMGR=4"), "\r\n+CMGR: 0,," + tpduLength + "\r\n\r\n" + pdu + "\r\n\r\nOK\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CMGR=4"), "\r\n+CMGR: 1,," + tpduLength + "\r\n\r\n" + pdu + "\r\n\r\nOK\r\n");

  // +CNMI <mt> 0 stores without a code; a full store answers with "+CMS ERROR: 322".
  EXPECT_EQ(Ask(*dev, "AT+CNMI=2,0"), "\r\nOK\r\n");
  for (int index = 5; index <= 20; ++index) EXPECT_EQ(sim::ReceiveMessage(*card_, pdu), index);
  EXPECT_EQ(sim::ReceiveMessage(*card_, pdu), -1);
  EXPECT_EQ(ReadUntil(*dev, "322\r\n"), "\r\n+CMS ERROR: 322\r\n");
  EXPECT_EQ(Ask(*dev, "AT+CMGD=20"), "\r\nOK\r\n");
  EXPECT_EQ(sim::ReceiveMessage(*card_, "0X04"), -1);  // not hexadecimal
  EXPECT_EQ(sim::ReceiveMessage(*card_, "05"), -1);    // shorter than its service-centre part
  EXPECT_EQ(sim::ReceiveMessage(*card_, pdu), 20);
}

TEST(LoopedDeliverPdu, TurnsASubmitIntoTheDeliverItsRecipientGets) {
  // To +4917012345, 7-bit "hello", relative validity; then the same with a user-data header
  // flag and no validity; then an SMS-DELIVER, a cut address and a missing user-data length.
  const std::string submit = "00" "11" "00" "0A919471103254" "00" "00" "AA" "05" "E8329BFD06";
  std::string to;
  EXPECT_EQ(sim::LoopedDeliverPdu(submit, "4917012345", &to, "12012113450004"),
            "00" "04" "0A919471103254" "00" "00" "21101231540040" "05" "E8329BFD06");
  EXPECT_EQ(to, "4917012345");
  EXPECT_EQ(sim::LoopedDeliverPdu("0791947101670000" "41" "07" "0B919471103254F6" "00" "08" "02" "0041", "49", &to),
            "00" "44" "02" "91" "94" "00" "08" "21101231540040" "02" "0041");
  EXPECT_EQ(to, "49170123456");
  EXPECT_EQ(sim::LoopedDeliverPdu(sim::DeliverPdu("4917012345", "hi"), "49", &to), "");
  EXPECT_EQ(sim::LoopedDeliverPdu("00" "11" "00" "0A9194711032", "49", &to), "");
  EXPECT_EQ(sim::LoopedDeliverPdu("00" "11" "00" "0A919471103254" "00" "00" "AA", "49", &to), "");
}

TEST_F(CardTest, AMessageSentToTheCardsOwnNumberComesBack) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  const std::string submit = "00" "11" "00" "0A919471103254" "00" "00" "AA" "05" "E8329BFD06";
  EXPECT_EQ(Ask(*dev, "AT+CMGS=18", "> "), "\r\n> ");
  std::string text = submit + "\x1A";
  ASSERT_EQ(dev->Write(text.data(), text.size()), static_cast<long>(text.size()));
  EXPECT_NE(ReadUntil(*dev, "\r\n+CMTI: \"SM\",4\r\n").find("+CMTI: \"SM\",4"), std::string::npos);
  std::string answer = Ask(*dev, "AT+CMGR=4");
  EXPECT_NE(answer.find("+CMGR: 0,,"), std::string::npos) << answer;
  EXPECT_NE(answer.find("0A919471103254" "0000"), std::string::npos) << answer;  // from the card's own number
  EXPECT_NE(answer.find("05E8329BFD06"), std::string::npos) << answer;

  // To another number: sent, nothing comes back.
  const std::string other = "00" "11" "00" "0A919471103255" "00" "00" "AA" "05" "E8329BFD06";
  EXPECT_EQ(Ask(*dev, "AT+CMGS=18", "> "), "\r\n> ");
  text = other + "\x1A";
  ASSERT_EQ(dev->Write(text.data(), text.size()), static_cast<long>(text.size()));
  EXPECT_NE(ReadUntil(*dev, "OK\r\n").find("+CMGS:"), std::string::npos);
  EXPECT_EQ(Ask(*dev, "AT+CMGR=5", "321\r\n"), "\r\n+CMS ERROR: 321\r\n");
}

TEST_F(CardTest, ReceivedAndIoctlLogsStayBounded) {
  auto dev = Open();
  ASSERT_TRUE(dev);
  // 3 MiB of one endless line (the line discipline keeps only its first 4096 bytes).
  const std::string block(64 * 1024, 'x');
  for (int i = 0; i < 48; ++i) {
    size_t done = 0;
    while (done < block.size()) {
      long n = dev->Write(block.data() + done, block.size() - done);
      ASSERT_GT(n, 0);
      done += static_cast<size_t>(n);
    }
  }
  ASSERT_EQ(dev->Write("END", 3), 3);
  ASSERT_TRUE(card_->WaitReceived("qorww_CTRL0", "xEND", 20000));
  const std::string log = card_->Received("qorww_CTRL0");
  EXPECT_LE(log.size(), size_t{1} << 20);
  EXPECT_GE(log.size(), size_t{1} << 19);
  EXPECT_EQ(log.substr(log.size() - 4), "xEND");

  uint32_t word = 0, got = 0;
  for (int i = 0; i < 5000; ++i) {
    ASSERT_TRUE(dev->IoControl(sim::kIoctlGetCardStatus, nullptr, 0, &word, sizeof word, &got));
  }
  ASSERT_TRUE(dev->IoControl(sim::kIoctlGetRadioOnInsert, nullptr, 0, &word, sizeof word, &got));
  std::vector<sim::IoctlCall> calls = card_->IoctlLog();
  EXPECT_LE(calls.size(), 4096u);
  EXPECT_GE(calls.size(), 2048u);
  EXPECT_EQ(calls.back().code, sim::kIoctlGetRadioOnInsert);
  card_->ClearIoctlLog();
  EXPECT_TRUE(card_->IoctlLog().empty());
}

}  // namespace
