// Dialling through the simulated card's data channel: the states in order, CONNECT,
// counters that grow with the data, the hang-up by DTR, the modem's failures and their
// errors, refused numbers, the paused state with its redial from the notifier, and the
// test controls (scripted dial error, hang-ups that do not take, a lingering call,
// statistics missing).
#include "tests/ras/ras_fixture.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;
using rastest_util::ModemEntry;
using rastest_util::Notifier;
using rastest_util::RasTest;

// The tests compare this list as a whole, so the order counts. The paused-state test also relies
// on index 4 being RASCS_AllDevicesConnected.
const std::vector<DWORD> kConnectStates = {RASCS_OpenPort,         RASCS_PortOpened,          RASCS_ConnectDevice,
                                           RASCS_DeviceConnected,  RASCS_AllDevicesConnected, RASCS_Authenticate,
                                           RASCS_Authenticated,    RASCS_Connected};

TEST_F(RasTest, DialConnectsCountsTrafficAndHangsUpByDtr) {
  WriteEntry("Office", ModemEntry("0301234567"));
  HRASCONN h = DialConnected("Office");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(States(), kConnectStates);
  // The exact bytes sent: the number behind ATD, ended by a single CR with no LF.
  EXPECT_EQ(card_->Received("qorww_LOG0"), "ATD0301234567\r");
  EXPECT_TRUE(sim::DataCallUp(*card_));

  RasConnStatus st;
  ASSERT_EQ(StatusOf(h, &st), 0u);
  EXPECT_EQ(st.state, RASCS_Connected);
  EXPECT_EQ(st.error, 0u);
  EXPECT_STREQ(st.deviceType, "modem");
  EXPECT_STREQ(st.deviceName, rastest_util::kModem);

  // Enumeration with the two-call size protocol.
  RasConn conns[2];
  // One byte too few, so the first call must fail and store the size needed, which the second call
  // then uses. The count starts at 9 so that a value left untouched cannot pass for the right
  // answer.
  DWORD size = sizeof(RasConn) - 1, count = 9;
  conns[0].size = sizeof(RasConn);
  EXPECT_EQ(RasEnumConnectionsA(conns, &size, &count), ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, sizeof(RasConn));
  ASSERT_EQ(RasEnumConnectionsA(conns, &size, &count), 0u);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(conns[0].handle, h);
  EXPECT_STREQ(conns[0].entryName, "Office");
  EXPECT_STREQ(conns[0].deviceName, rastest_util::kModem);

  // The counters come from the device and grow with the data.
  RasGetConnectionStatisticsFn stats = LookUpRasGetConnectionStatistics();
  // The statistics function is looked up at run time and may be absent, so a caller has to test
  // the pointer before using it.
  ASSERT_NE(stats, nullptr);
  RasStats before;
  ASSERT_EQ(stats(h, &before), 0u);
  EXPECT_EQ(before.bytesRcved, 0u);
  EXPECT_EQ(before.bps, 9600u);
  ASSERT_TRUE(sim::SendCallData(*card_, std::string(1000, 'x')));
  clock_->Advance(90s);
  RasStats after;
  // The data passes through other threads, so the byte count is polled. The manual clock stands
  // still meanwhile, which is why the duration can be compared exactly: 90 s are 90000 ms.
  EXPECT_TRUE(Eventually([&] { return stats(h, &after) == 0 && after.bytesRcved == 1000; }));
  EXPECT_EQ(after.connectDuration, 90000u);
  RasStats wrongSize;
  wrongSize.size = 56;
  EXPECT_EQ(stats(h, &wrongSize), ERROR_INVALID_SIZE);

  // Hang-up: DTR drops, the call ends on the card, the handle turns invalid.
  ASSERT_EQ(RasHangUpA(h), 0u);
  EXPECT_TRUE(Gone(h));
  EXPECT_FALSE(sim::DataCallUp(*card_));
  {
    // The card's state is shared with its simulation, so it is read under the card's lock.
    auto lock = card_->Lock();
    EXPECT_FALSE(card_->State().driver.dtr);
  }
  EXPECT_FALSE(card_->IsOpen("qorww_LOG0"));
  // Having no connection is a success with a count of 0, not an error.
  ASSERT_EQ(RasEnumConnectionsA(conns, &size, &count), 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(RasHangUpA(h), RAS_ERROR_INVALID_HANDLE);
  EXPECT_EQ(stats(h, &after), RAS_ERROR_INVALID_HANDLE);
}

TEST_F(RasTest, ModemFailuresGiveTheirErrors) {
  WriteEntry("Office", ModemEntry("112"));
  struct Case {
    const char* answer;
    DWORD error;
  } cases[] = {
      {"NO CARRIER", ERROR_NO_CARRIER},
      {"BUSY", ERROR_LINE_BUSY},
      {"NO DIALTONE", ERROR_NO_DIALTONE},
      {"NO ANSWER", ERROR_NO_ANSWER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each round starts with an empty event list, so the last event below belongs to this dial.
    ClearEvents();
    sim::ScriptDataCallFailure(*card_, c.answer);
    RasDialParams p = Params("Office");
    HRASCONN h = nullptr;
    // With a notifier the dial runs in the background: the call itself returns 0 and the modem's
    // failure comes later as an event.
    ASSERT_EQ(RasDialA(nullptr, nullptr, &p, 0, &Notifier, &h), 0u);
    // The clock may move only once the card is dialling. Moved earlier, the 3 s would pass before
    // the simulated call began, and its answer would never fall due.
    ASSERT_TRUE(Eventually([&] { return sim::DataCallDialing(*card_); }));
    clock_->Advance(3s);
    ASSERT_TRUE(WaitForState(0xFFFF));  // any error
    auto events = Events();
    ASSERT_FALSE(events.empty());
    // A failure is reported with the state in which the dial stopped, here waiting for the modem's
    // answer.
    EXPECT_EQ(events.back(), std::make_pair(DWORD{RASCS_ConnectDevice}, c.error));
    RasConnStatus st;
    ASSERT_EQ(StatusOf(h, &st), 0u);  // the handle is valid until the hang-up
    EXPECT_EQ(st.error, c.error);
    DWORD size = sizeof(RasConn), count = 9;
    RasConn conn;
    ASSERT_EQ(RasEnumConnectionsA(&conn, &size, &count), 0u);
    EXPECT_EQ(count, 0u);  // a failed dial is no connection
    ASSERT_EQ(RasHangUpA(h), 0u);
    EXPECT_TRUE(Gone(h));
  }
}

TEST_F(RasTest, NumbersThatAreNotDialStringsAreRefusedBeforeAnyByte) {
  // A separator, a control character, a space, a hyphen, letters or an empty text each make the
  // number invalid. CR and the semicolon matter most: they could end the dial line or add a second
  // command to it.
  for (const char* number : {"0301;ATH", "030\r12", "030 12", "030-12", "030\x1A", "ATD0", "w12", ""}) {
    SCOPED_TRACE(number);
    WriteEntry("Bad", ModemEntry(number));
    RasDialParams p = Params("Bad");
    HRASCONN h = nullptr;
    EXPECT_EQ(RasDialA(nullptr, nullptr, &p, 0, &Notifier, &h), ERROR_WRONG_INFO_SPECIFIED);
    EXPECT_EQ(h, nullptr);
  }
  // The dial parameters' number replaces the entry's and is checked the same way.
  WriteEntry("Good", ModemEntry("123"));
  RasDialParams p = Params("Good");
  // The entry's own 123 would be dialled, so the refusal can only come from this replacement.
  std::strcpy(p.phoneNumber, "123;");
  HRASCONN h = nullptr;
  EXPECT_EQ(RasDialA(nullptr, nullptr, &p, 0, &Notifier, &h), ERROR_WRONG_INFO_SPECIFIED);
  // Covers all the attempts above: the port was never opened, nothing was sent and the notifier
  // was not called.
  EXPECT_FALSE(card_->IsOpen("qorww_LOG0"));
  EXPECT_EQ(card_->Received("qorww_LOG0"), "");
  EXPECT_TRUE(Events().empty());
}

TEST_F(RasTest, NumberWithCountryAndAreaCodeAndDialErrorsBeforeTheDial) {
  RasEntry e = ModemEntry("1234567");
  e.options |= RASEO_UseCountryAndAreaCodes;
  e.countryCode = 49;
  std::strcpy(e.areaCode, "30");
  WriteEntry("Abroad", e);
  HRASCONN h = DialConnected("Abroad");
  // The number is put together as a plus sign, country code 49, area code 30 and the local number
  // 1234567.
  EXPECT_EQ(sim::DataCallNumber(*card_), "+49301234567");
  ASSERT_EQ(RasHangUpA(h), 0u);
  ASSERT_TRUE(Gone(h));

  RasDialParams p = Params("Missing");
  HRASCONN none = nullptr;
  // Errors found before the dial starts are returned directly, and the handle stays null, so there
  // is nothing to hang up.
  EXPECT_EQ(RasDialA(nullptr, nullptr, &p, 0, &Notifier, &none), ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
  RasEntry other = ModemEntry("1");
  std::strcpy(other.deviceName, "Another Modem");
  WriteEntry("Other", other);
  p = Params("Other");
  EXPECT_EQ(RasDialA(nullptr, nullptr, &p, 0, &Notifier, &none), ERROR_DEVICE_DOES_NOT_EXIST);
  // The parameters still name the entry with the unknown device. Getting the size error instead
  // shows that the size is checked first.
  p.size = 1000;
  EXPECT_EQ(RasDialA(nullptr, nullptr, &p, 0, &Notifier, &none), ERROR_INVALID_SIZE);
  EXPECT_EQ(none, nullptr);
}

TEST_F(RasTest, PausedStateResumesByARedialFromTheNotifier) {
  RasEntry e = ModemEntry("555");
  e.options |= RASEO_TerminalAfterDial;
  WriteEntry("Terminal", e);
  auto& notes = rastest_util::TheNotes();
  RasDialParams p = Params("Terminal");
  HRASCONN h = nullptr;
  {
    // The notifier runs on the dial thread and reads these notes, so they are changed only under
    // their mutex.
    std::lock_guard<std::mutex> g(notes.m);
    notes.resumeWhenPaused = true;
    notes.params = p;
  }
  // The handle is known to the caller before the first notification.
  ASSERT_EQ(RasDialA(nullptr, nullptr, &p, 0, [](unsigned, RASCONNSTATE, DWORD) {}, &h), 0u);
  // This notifier does nothing, so nobody resumes the paused dial; the hang-up has to end it all
  // the same.
  ASSERT_EQ(RasHangUpA(h), 0u);
  ASSERT_TRUE(Gone(h));

  // A null handle asks for a new dial and any other value asks to resume that one, so the old
  // handle must be cleared.
  h = nullptr;
  ASSERT_EQ(RasDialA(nullptr, nullptr, &p, 0, &Notifier, &h), 0u);
  {
    std::lock_guard<std::mutex> g(notes.m);
    // The resuming call needs this handle, so it is passed on as soon as RasDialA has returned it.
    notes.handle = h;
  }
  ASSERT_TRUE(Eventually([&] { return sim::DataCallDialing(*card_); }));
  clock_->Advance(3s);
  ASSERT_TRUE(WaitForState(RASCS_Connected));
  std::vector<DWORD> expected = kConnectStates;
  // The pause comes after RASCS_DeviceConnected, at index 3, and before RASCS_AllDevicesConnected.
  // The other states are neither skipped nor repeated by the resume.
  expected.insert(expected.begin() + 4, RASCS_Interactive);
  EXPECT_EQ(States(), expected);
  EXPECT_EQ(notes.resumeResult, 0u);
  // A handle that is not paused does not resume.
  HRASCONN again = h;
  EXPECT_EQ(RasDialA(nullptr, nullptr, &p, 0, &Notifier, &again), RAS_ERROR_INVALID_HANDLE);
}

TEST_F(RasTest, PausedStateWithoutANotifierFailsAndADialWithoutOneWaits) {
  RasEntry e = ModemEntry("555");
  WriteEntry("Plain", e);
  e.options |= RASEO_TerminalAfterDial;
  WriteEntry("Terminal", e);
  // Without a notifier RasDialA blocks until the dial has ended, so another thread has to move the
  // clock. It goes round twice, once for each of the two dials.
  std::thread advance([&] {
    for (int i = 0; i < 2; ++i) {
      // Gives up if no dial begins, so that the join below cannot wait for ever.
      if (!Eventually([&] { return sim::DataCallDialing(*card_); })) return;
      clock_->Advance(3s);
      // Waits for this dial to end. Otherwise the second round could find the same dial still
      // running and leave the next one without its 3 s.
      Eventually([&] { return !sim::DataCallDialing(*card_); });
    }
  });
  RasDialParams p = Params("Plain");
  HRASCONN h = nullptr;
  EXPECT_EQ(RasDialA(nullptr, nullptr, &p, 0, nullptr, &h), 0u);  // returns connected
  RasConnStatus st;
  ASSERT_EQ(StatusOf(h, &st), 0u);
  EXPECT_EQ(st.state, RASCS_Connected);
  ASSERT_EQ(RasHangUpA(h), 0u);
  ASSERT_TRUE(Gone(h));

  p = Params("Terminal");
  HRASCONN t = nullptr;
  // Nobody can resume the pause without a notifier, so the dial fails. It still hands out a
  // handle, which the caller has to hang up.
  EXPECT_EQ(RasDialA(nullptr, nullptr, &p, 0, nullptr, &t), ERROR_INTERACTIVE_MODE);
  EXPECT_NE(t, nullptr);
  advance.join();
  EXPECT_EQ(RasHangUpA(t), 0u);
}

TEST_F(RasTest, ScriptedDialErrorCarrierLossAndMissingStatistics) {
  WriteEntry("Office", ModemEntry("777"));
  rastest::ScriptDialError(ERROR_PORT_NOT_AVAILABLE, RASCS_OpenPort);
  RasDialParams p = Params("Office");
  HRASCONN h = nullptr;
  ASSERT_EQ(RasDialA(nullptr, nullptr, &p, 0, &Notifier, &h), 0u);
  ASSERT_TRUE(WaitForState(0xFFFF));
  // The scripted error strikes in the first state, so it is the only event and the port stays
  // closed.
  EXPECT_EQ(Events(), (std::vector<std::pair<DWORD, DWORD>>{{RASCS_OpenPort, ERROR_PORT_NOT_AVAILABLE}}));
  EXPECT_FALSE(card_->IsOpen("qorww_LOG0"));
  ASSERT_EQ(RasHangUpA(h), 0u);

  // Only the next dial had the error.
  ClearEvents();
  h = DialConnected("Office");
  sim::DropCarrier(*card_);
  RasConnStatus st;
  // After a lost carrier the handle can still be queried and holds the reason, though the
  // connection is no longer listed. It takes a hang-up to release it.
  ASSERT_TRUE(Eventually([&] { return StatusOf(h, &st) == 0 && st.state == RASCS_Disconnected; }));
  EXPECT_EQ(st.error, ERROR_REMOTE_DISCONNECTION);
  DWORD size = sizeof(RasConn), count = 9;
  RasConn conn;
  ASSERT_EQ(RasEnumConnectionsA(&conn, &size, &count), 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(States(), kConnectStates);  // no state is reported after the connection

  rastest::SetStatisticsMissing(true);
  EXPECT_EQ(LookUpRasGetConnectionStatistics(), nullptr);
  rastest::SetStatisticsMissing(false);
  // The look-up reads the setting each time, so a pointer that was null before can be found later.
  EXPECT_NE(LookUpRasGetConnectionStatistics(), nullptr);
  ASSERT_EQ(RasHangUpA(h), 0u);
  EXPECT_TRUE(Gone(h));
}

TEST_F(RasTest, HangUpsThatDoNotTakeAndALingeringCall) {
  WriteEntry("Office", ModemEntry("777"));
  HRASCONN h = DialConnected("Office");
  // One hang-up is ignored; the next one, further down, works normally.
  rastest::ScriptHangUpsIgnored(1);
  ASSERT_EQ(RasHangUpA(h), 0u);  // answers success, changes nothing
  RasConnStatus st;
  ASSERT_EQ(StatusOf(h, &st), 0u);
  EXPECT_EQ(st.state, RASCS_Connected);
  EXPECT_TRUE(sim::DataCallUp(*card_));

  // The linger separates two things: the line drops at once, but the handle stays valid for 5 s of
  // the manual clock.
  rastest::ScriptLinger(5s);
  ASSERT_EQ(RasHangUpA(h), 0u);
  ASSERT_TRUE(Eventually([&] { return !sim::DataCallUp(*card_); }));  // the line is dropped
  ASSERT_TRUE(Eventually([&] { return StatusOf(h, &st) == 0 && st.state == RASCS_Disconnected; }));
  DWORD size = sizeof(RasConn), count = 0;
  RasConn conn;
  ASSERT_EQ(RasEnumConnectionsA(&conn, &size, &count), 0u);
  EXPECT_EQ(count, 1u);  // still listed while it lingers
  // A repeated hang-up is accepted while the call lingers and does not start the 5 s anew: the
  // handle still ends at 4999 + 1 ms.
  EXPECT_EQ(RasHangUpA(h), 0u);
  clock_->Advance(4999ms);
  EXPECT_EQ(StatusOf(h), 0u);
  clock_->Advance(1ms);
  EXPECT_TRUE(Gone(h));
  EXPECT_EQ(rastest::Calls(), 0);
}

TEST_F(RasTest, HangUpWhileDiallingAndACardPulledDuringTheCall) {
  WriteEntry("Office", ModemEntry("777"));
  RasDialParams p = Params("Office");
  HRASCONN h = nullptr;
  ASSERT_EQ(RasDialA(nullptr, nullptr, &p, 0, &Notifier, &h), 0u);
  ASSERT_TRUE(Eventually([&] { return sim::DataCallDialing(*card_); }));
  ASSERT_EQ(RasHangUpA(h), 0u);
  EXPECT_TRUE(Gone(h));
  // A call that had gone on dialling would be answered within these 3 s.
  clock_->Advance(3s);
  EXPECT_FALSE(sim::DataCallUp(*card_));  // DTR dropped before the answer came

  ClearEvents();
  h = DialConnected("Office");
  card_->Pull();
  RasConnStatus st;
  ASSERT_TRUE(Eventually([&] { return StatusOf(h, &st) == 0 && st.state == RASCS_Disconnected; }));
  // A pulled card gives a different error from a lost carrier, which gives
  // ERROR_REMOTE_DISCONNECTION.
  EXPECT_EQ(st.error, ERROR_PORT_DISCONNECTED);
  card_->Plug();
}

}  // namespace

namespace {

using namespace platform;
using namespace std::chrono_literals;
using rastest_util::ModemEntry;
using rastest_util::RasTest;

TEST_F(RasTest, AModemThatAnswersNothingOrGarbageTimesOut) {
  WriteEntry("Office", ModemEntry("777"));
  // The dial command gets no result, only noise with a RING line in it. The dial has to skip all
  // of this and keep waiting, and take none of it for an answer.
  card_->InjectFault("D", sim::Fault::With([](sim::Fault& f) {
                       f.answer = sim::Fault::Answer::kNone;
                       f.garbage = "\x01\x02garbage\r\nRING\r\n";
                     }));
  RasDialParams p = Params("Office");
  HRASCONN h = nullptr;
  ASSERT_EQ(RasDialA(nullptr, nullptr, &p, 0, &rastest_util::Notifier, &h), 0u);
  ASSERT_TRUE(card_->WaitReceived("qorww_LOG0", "ATD777\r"));
  clock_->Advance(59s);
  // A pause in real time gives the dial thread the chance to give up too early, which the state
  // check below would show.
  std::this_thread::sleep_for(30ms);
  RasConnStatus st;
  ASSERT_EQ(StatusOf(h, &st), 0u);
  EXPECT_EQ(st.state, RASCS_ConnectDevice);
  // The dial thread starts its 60 s wait after writing the line, so on a busy machine it may
  // begin after the first step of the clock: step on until it gives up.
  bool ended = false;
  for (int i = 0; i < 10 && !ended; ++i) {
    clock_->Advance(1s);
    ended = WaitForState(0xFFFF, 500);
  }
  ASSERT_TRUE(ended);
  // Silence until the time runs out gives the same error as a modem that answers NO ANSWER.
  EXPECT_EQ(Events().back(), std::make_pair(DWORD{RASCS_ConnectDevice}, ERROR_NO_ANSWER));
}

TEST_F(RasTest, ASecondDialOnABusyChannelFails) {
  WriteEntry("Office", ModemEntry("777"));
  HRASCONN h = DialConnected("Office");
  RasDialParams p = Params("Office");
  HRASCONN second = nullptr;
  // With no notifier the failure is the return value, and the handle set with it must still be
  // hung up.
  EXPECT_EQ(RasDialA(nullptr, nullptr, &p, 0, nullptr, &second), ERROR_PORT_NOT_AVAILABLE);
  ASSERT_NE(second, nullptr);
  // Both handles name the same port, so ending the failed one must not drop the line of the first
  // call.
  EXPECT_EQ(RasHangUpA(second), 0u);
  EXPECT_TRUE(Gone(second));
  RasConnStatus st;
  ASSERT_EQ(StatusOf(h, &st), 0u);
  EXPECT_EQ(st.state, RASCS_Connected);  // the first call is untouched
}

}  // namespace
