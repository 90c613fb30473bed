// Device and power notifications: store changes (from this process or another) and tty
// files appearing or going reach registered targets as WM_DEVICECHANGE; simulated suspend
// and resume reach them as WM_POWERBROADCAST.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/power/power.h"
#include "platform/setupapi/device_notify.h"
#include "tests/platform/device_store_fixture.h"
#include "tests/platform/temp_folder.h"

namespace {

using namespace platform;
using devtest::RecordingTarget;
using devtest::SeededStore;

struct Event {
  uintptr_t code;
  std::string path;
  bool operator==(const Event&) const = default;
  friend void PrintTo(const Event& e, std::ostream* os) { *os << std::hex << e.code << " " << e.path; }
};

std::vector<Event> Events(const std::vector<Message>& messages) {
  std::vector<Event> out;
  for (const Message& m : messages) {
    EXPECT_EQ(m.message, kWmDeviceChange);
    DeviceBroadcast b;
    EXPECT_TRUE(GetDeviceBroadcast(m.lParam, &b));
    EXPECT_EQ(b.deviceType, DBT_DEVTYP_DEVICEINTERFACE);
    out.push_back({m.wParam, b.name});
  }
  return out;
}

const std::string kFaxPort = "\\\\?\\pcmcia#acme-fax#0#{86e0d1e0-8089-11d0-9ce4-08003e301f73}";
const std::string kPlainPort = "\\\\?\\root#modem#0000#{86e0d1e0-8089-11d0-9ce4-08003e301f73}";

TEST_F(SeededStore, PresenceChangesRaiseOneArrivalAndOneRemovalEach) {
  RecordingTarget ports, all;
  HDEVNOTIFY hPorts = RegisterDeviceNotification(ports.Handle(), &GUID_DEVINTERFACE_COMPORT);
  HDEVNOTIFY hAll = RegisterDeviceNotification(all.Handle(), nullptr);
  ASSERT_NE(hPorts, 0u);

  // Devices already present raised nothing; now an absent modem arrives, a present one goes.
  ASSERT_EQ(devstore::SetDevicePresent("ROOT\\MODEM\\0000", true), ERROR_SUCCESS);
  ASSERT_EQ(ports.Wait(1).size(), 1u);
  ASSERT_EQ(devstore::SetDevicePresent("PCMCIA\\ACME-FAX\\0", false), ERROR_SUCCESS);
  // A present network adapter goes: only the all-class registration hears of it.
  ASSERT_EQ(devstore::SetDevicePresent("PCI\\VEN_8086&DEV_1000\\3", false), ERROR_SUCCESS);
  all.Wait(3);
  EXPECT_EQ(Events(ports.Wait(2)), (std::vector<Event>{{DBT_DEVICEARRIVAL, kPlainPort},
                                                       {DBT_DEVICEREMOVECOMPLETE, kFaxPort}}));
  EXPECT_EQ(all.Delivered().size(), 3u);

  // A property change restarts the device: it goes and comes back.
  ASSERT_EQ(devstore::RestartDevice("ROOT\\MODEM\\0000"), ERROR_SUCCESS);
  EXPECT_EQ(Events(ports.Wait(4)), (std::vector<Event>{{DBT_DEVICEARRIVAL, kPlainPort},
                                                       {DBT_DEVICEREMOVECOMPLETE, kFaxPort},
                                                       {DBT_DEVICEREMOVECOMPLETE, kPlainPort},
                                                       {DBT_DEVICEARRIVAL, kPlainPort}}));

  // After unregistering nothing more is posted to that target.
  EXPECT_TRUE(UnregisterDeviceNotification(hPorts));
  EXPECT_FALSE(UnregisterDeviceNotification(hPorts));
  ASSERT_EQ(devstore::SetDevicePresent("PCMCIA\\ACME-FAX\\0", true), ERROR_SUCCESS);
  EXPECT_EQ(all.Wait(6).size(), 6u);
  EXPECT_EQ(ports.Delivered().size(), 4u);
  EXPECT_TRUE(UnregisterDeviceNotification(hAll));
  EXPECT_EQ(RegisterDeviceNotification(kNullTarget, nullptr), 0u);
  DeviceBroadcast b;
  EXPECT_FALSE(GetDeviceBroadcast(-5, &b));
}

TEST_F(SeededStore, AChangeInAnotherProcessReachesTheWatcher) {
  RecordingTarget ports;
  HDEVNOTIFY h = RegisterDeviceNotification(ports.Handle(), &GUID_DEVINTERFACE_COMPORT);
  pid_t child = fork();
  if (child == 0) _exit(devstore::SetDevicePresent("PCMCIA\\ACME-FAX\\0", false) == ERROR_SUCCESS ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(Events(ports.Wait(1)), (std::vector<Event>{{DBT_DEVICEREMOVECOMPLETE, kFaxPort}}));
  UnregisterDeviceNotification(h);
}

TEST_F(SeededStore, AMappedTtyAppearingAndGoingIsAnArrivalAndARemoval) {
  testutil::TempFolder dir;
  auto tty = devtest::Device("ROOT\\PORTS\\0001", "Ports", "Serial", "", false, {GUID_DEVINTERFACE_COMPORT});
  tty.presencePath = (dir.Path() / "ttyACM0").string();
  ASSERT_EQ(devstore::RegisterDevice(tty), ERROR_SUCCESS);
  RecordingTarget ports;
  HDEVNOTIFY h = RegisterDeviceNotification(ports.Handle(), &GUID_DEVINTERFACE_COMPORT);
  const std::string path = "\\\\?\\root#ports#0001#{86e0d1e0-8089-11d0-9ce4-08003e301f73}";
  dir.Write("ttyACM0", "");
  EXPECT_EQ(Events(ports.Wait(1)), (std::vector<Event>{{DBT_DEVICEARRIVAL, path}}));
  std::filesystem::remove(dir.Path() / "ttyACM0");
  EXPECT_EQ(Events(ports.Wait(2)), (std::vector<Event>{{DBT_DEVICEARRIVAL, path}, {DBT_DEVICEREMOVECOMPLETE, path}}));
  UnregisterDeviceNotification(h);
}

std::vector<uintptr_t> PowerEvents(const std::vector<Message>& messages) {
  std::vector<uintptr_t> out;
  for (const Message& m : messages) {
    EXPECT_EQ(m.message, kWmPowerBroadcast);
    out.push_back(m.wParam);
  }
  return out;
}

TEST(PowerTest, SuspendAndResumeReachEveryTargetInOrder) {
  regtest::TempRegistryHome home;
  RecordingTarget a, b;
  HPOWERNOTIFY ha = RegisterPowerNotification(a.Handle());
  HPOWERNOTIFY hb = RegisterPowerNotification(b.Handle());
  ASSERT_NE(ha, 0u);
  EXPECT_EQ(RegisterPowerNotification(kNullTarget), 0u);

  ASSERT_EQ(InjectSuspend(), ERROR_SUCCESS);
  EXPECT_TRUE(SimulatedSuspended());
  EXPECT_EQ(PowerEvents(a.Wait(2)), (std::vector<uintptr_t>{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND}));
  // A second suspend changes nothing; a resume follows; then a suspend and resume in a row
  // (from another process) are both delivered.
  ASSERT_EQ(InjectSuspend(), ERROR_SUCCESS);
  ASSERT_EQ(InjectResume(), ERROR_SUCCESS);
  ASSERT_EQ(a.Wait(4).size(), 4u);  // the watcher is idle again before the fork
  pid_t child = fork();
  if (child == 0) _exit(InjectSuspend() == ERROR_SUCCESS && InjectResume() == ERROR_SUCCESS ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<uintptr_t> all = {PBT_APMQUERYSUSPEND,    PBT_APMSUSPEND,       PBT_APMRESUMEAUTOMATIC,
                                      PBT_APMRESUMESUSPEND,   PBT_APMQUERYSUSPEND,  PBT_APMSUSPEND,
                                      PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMESUSPEND};
  EXPECT_EQ(PowerEvents(a.Wait(8)), all);
  EXPECT_EQ(PowerEvents(b.Wait(8)), all);
  EXPECT_FALSE(SimulatedSuspended());

  // A direct broadcast reaches this process's targets at once; an unregistered one hears nothing.
  EXPECT_TRUE(UnregisterPowerNotification(hb));
  BroadcastPowerEvent(PBT_APMRESUMECRITICAL);
  EXPECT_EQ(PowerEvents(a.Delivered()).back(), PBT_APMRESUMECRITICAL);
  EXPECT_EQ(b.Delivered().size(), 8u);
  EXPECT_TRUE(UnregisterPowerNotification(ha));
  EXPECT_FALSE(UnregisterPowerNotification(ha));
}

}  // namespace
