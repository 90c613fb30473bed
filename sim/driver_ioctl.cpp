// The card driver's I/O controls: card status, reset, download mode, driver version,
// radio-on-insert, the GPRS data path (connect, disconnect, state, IP address, statistics)
// on control interfaces, and the serial controls (clear DTR, modem status) on the data channel.
#include <cstring>

#include "sim/card_core.h"

namespace {

using sim::Card;
using sim::InterfaceKind;
using sim::IoctlRequest;

// Low byte first whatever the host's byte order: 0x30 becomes the bytes 30 00 00 00. The answers
// are binary, so zero bytes count as part of the string.
std::string Word(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A driver control: only on a control interface.
sim::IoctlHandler Driver(std::function<bool(Card&, const IoctlRequest&, std::string*)> f) {
  // f is captured by value, so the handler returned here does not depend on the argument that was
  // passed in.
  return [f](Card& card, const IoctlRequest& req, std::string* answer) {
    // The kind is tested before f runs, so a control sent to the wrong interface changes no state
    // and leaves the answer unwritten.
    if (req.kind != InterfaceKind::kControl) return false;
    return f(card, req, answer);
  };
}

// A serial control: only on the data channel.
sim::IoctlHandler Serial(std::function<bool(Card&, const IoctlRequest&, std::string*)> f) {
  return [f](Card& card, const IoctlRequest& req, std::string* answer) {
    if (req.kind != InterfaceKind::kData) return false;
    return f(card, req, answer);
  };
}

}  // namespace

SIM_SERVICE(driver_ioctl) {
  card.AddIoctl(sim::kIoctlRadioOnInsertOff, Driver([](Card& c, const IoctlRequest&, std::string*) {
                  c.State().driver.radioOnInsert = false;
                  return true;
                }));
  card.AddIoctl(sim::kIoctlRadioOnInsertOn, Driver([](Card& c, const IoctlRequest&, std::string*) {
                  c.State().driver.radioOnInsert = true;
                  return true;
                }));
  card.AddIoctl(sim::kIoctlGetRadioOnInsert, Driver([](Card& c, const IoctlRequest&, std::string* a) {
                  *a = Word(c.State().driver.radioOnInsert ? 1 : 0);
                  return true;
                }));
  card.AddIoctl(sim::kIoctlGetCardStatus, Driver([](Card& c, const IoctlRequest&, std::string* a) {
                  // Bit 1 of the stored status is not passed on but worked out from the GPRS
                  // state: a cardStatus of 7 answers 5 while disconnected, and a cardStatus of 5
                  // answers 7 while gprsState is 1.
                  const sim::DriverState& d = c.State().driver;
                  *a = Word((d.cardStatus & ~2u) | (d.gprsState == 1 ? 2u : 0u));
                  return true;
                }));
  card.AddIoctl(sim::kIoctlResetCard, Driver([](Card& c, const IoctlRequest&, std::string*) {
                  c.Reset();
                  return true;
                }));
  card.AddIoctl(sim::kIoctlSetDownloadMode, Driver([](Card& c, const IoctlRequest&, std::string*) {
                  c.State().driver.downloadMode = true;
                  return true;
                }));
  card.AddIoctl(sim::kIoctlGetDriverVersion, Driver([](Card& c, const IoctlRequest&, std::string* a) {
                  // Cut to 99 characters so that the answer, with its closing zero byte, never
                  // exceeds 100 bytes.
                  std::string v = c.State().driver.version.substr(0, 99);
                  *a = v + std::string(1, '\0');
                  return true;
                }));
  card.AddIoctl(sim::kIoctlGprsConnect, Driver([](Card& c, const IoctlRequest& req, std::string*) {
                  // A request of another size is refused before it is logged or counted; the DNS
                  // lookup in the net adapter reads fixed offsets from the logged bytes.
                  if (req.input.size() != sim::kGprsConnectRequestSize) return false;
                  sim::CardState& s = c.State();
                  auto& log = s.driver.connectRequests;
                  // At the cap the older half goes before the new request is added, so the log
                  // stays bounded and its last element is the newest request, the one that
                  // LeaseDns reads.
                  if (log.size() >= sim::kConnectLogCap) log.erase(log.begin(), log.begin() + sim::kConnectLogCap / 2);
                  log.push_back(req.input);
                  sim::DriverState& d = s.driver;
                  // The count also identifies the connection: the net adapter compares it with the
                  // count saved in its lease and route to notice a reconnect.
                  d.connects++;
                  // The outcome is fixed here from the GPRS registration (1 or 5) and kept aside;
                  // the state query below publishes it as stored, without looking at the
                  // registration again.
                  const bool registered = s.network.cgreg == 1 || s.network.cgreg == 5;
                  d.connectResultState = registered ? 1 : 7;  // 7: ended, no GPRS service
                  d.connectResultError = registered ? 0 : 1;
                  d.connectStepsLeft = d.connectSteps;
                  // With steps to go the state reads 2 until the queries have used them up; with
                  // none the outcome stands at once.
                  if (d.connectStepsLeft > 0) {
                    d.gprsState = 2;
                    d.gprsError = 0;
                  } else {
                    d.gprsState = d.connectResultState;
                    d.gprsError = d.connectResultError;
                  }
                  return true;
                }));
  card.AddIoctl(sim::kIoctlGprsDisconnect, Driver([](Card& c, const IoctlRequest&, std::string*) {
                  sim::DriverState& d = c.State().driver;
                  d.disconnects++;
                  // Without this, a connect still counting down would publish its outcome at a
                  // later state query and undo the disconnect.
                  d.connectStepsLeft = 0;
                  d.gprsState = 0;
                  d.gprsError = 1;  // ended by the host: "disconnected", not "failed" (0)
                  return true;
                }));
  card.AddIoctl(sim::kIoctlGetGprsState, Driver([](Card& c, const IoctlRequest&, std::string* a) {
                  sim::DriverState& d = c.State().driver;
                  *a = Word(d.gprsState) + Word(d.gprsError);
                  // The answer was built before the countdown moves. With connectSteps at 2, the
                  // first two queries answer state 2 and the third gives the outcome. Testing for
                  // more than 0 first keeps the counter from going negative.
                  if (d.connectStepsLeft > 0 && --d.connectStepsLeft == 0) {
                    d.gprsState = d.connectResultState;
                    d.gprsError = d.connectResultError;
                  }
                  return true;
                }));
  card.AddIoctl(sim::kIoctlGetStatistics, Driver([](Card& c, const IoctlRequest&, std::string* a) {
                  // The loop appends, so the answer must start empty; it ends up as four bytes per
                  // counter, in array order.
                  a->clear();
                  for (uint32_t v : c.State().driver.statistics) *a += Word(v);
                  return true;
                }));
  card.AddIoctl(sim::kIoctlGetIpAddress, Driver([](Card& c, const IoctlRequest&, std::string* a) {
                  const auto& ip = c.State().driver.ipAddress;
                  // The octets go out as they are stored, not through Word, and whether or not
                  // GPRS is connected.
                  a->assign(reinterpret_cast<const char*>(ip.data()), ip.size());
                  return true;
                }));
  card.AddIoctl(sim::kIoctlSerialClrDtr, Serial([](Card& c, const IoctlRequest&, std::string*) {
                  sim::DriverState& d = c.State().driver;
                  d.dtr = false;
                  d.dcd = false;  // dropping DTR ends a data call
                  return true;
                }));
  card.AddIoctl(sim::kIoctlSerialGetModemStatus, Serial([](Card& c, const IoctlRequest&, std::string* a) {
                  // These two bits are set in every answer; only DCD follows the state, so it is
                  // gone after a clear DTR.
                  uint32_t status = 0x30;  // CTS and DSR
                  if (c.State().driver.dcd) status |= sim::kModemStatusDcd;
                  *a = Word(status);
                  return true;
                }));
}
