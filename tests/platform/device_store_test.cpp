// The device store through the SetupDi and CM calls: class and all-class sets with the
// present filter, property reads, driver keys, configuration flags, node status, remove,
// property change, stale handles, presence that lapses with its owner or follows a file,
// and changes from several processes at once.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "platform/setupapi/config_manager.h"
#include "platform/setupapi/setupapi.h"
#include "tests/platform/device_store_fixture.h"
#include "tests/platform/temp_folder.h"

namespace {

using namespace platform;
using devtest::SeededStore;

// Walks the set by index until a call fails, so the ids come back in the set's own order and the
// callers' comparisons check that order too. The record is passed without setting cbSize here, so
// its type has to fill it in: a record with a wrong cbSize is refused, as the stale handle test
// shows.
std::vector<std::string> Ids(HDEVINFO set) {
  std::vector<std::string> ids;
  SP_DEVINFO_DATA d;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &d); ++i) {
    char id[200];
    EXPECT_TRUE(SetupDiGetDeviceInstanceId(set, &d, id, sizeof id, nullptr));
    ids.push_back(id);
  }
  // The loop ends on the first failed call, so the error read here belongs to that call. An empty
  // set fails at index 0 and passes as well, while a bad handle leaves another error and is caught
  // here. Put no other call between the loop and this check.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  return ids;
}

// Opens a set, lists it and closes it again, so a table of cases can ask for many sets without
// keeping handles open.
std::vector<std::string> IdsOf(const GUID* cls, DWORD flags) {
  HDEVINFO set = SetupDiGetClassDevs(cls, nullptr, kNullTarget, flags);
  EXPECT_NE(set, INVALID_DEVINFO_HANDLE);
  std::vector<std::string> ids = Ids(set);
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  return ids;
}

// The device of a one-class set by instance id (the set stays open for the caller).
bool FindDevice(HDEVINFO set, const std::string& id, SP_DEVINFO_DATA* out) {
  // Enumerates into a local record, so the caller's record is written only on a match. It works
  // for an all-class set as well, which is how the remove test uses it.
  SP_DEVINFO_DATA d;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &d); ++i) {
    char text[200];
    // The comparison is exact, case included, so callers must spell the id as it was registered.
    if (SetupDiGetDeviceInstanceId(set, &d, text, sizeof text, nullptr) && id == text) {
      *out = d;
      return true;
    }
  }
  // The caller's record is untouched here; the tests wrap the call in ASSERT_TRUE so that none
  // goes on with a record that was not filled in.
  return false;
}

// The expected lists stand in ascending id order, although the seed registers PCMCIA, ROOT and USB
// devices before the PCI ones, so each row checks the order as well as the members. The Ports row
// is empty because the one seeded port is absent. The last row passes the Net class together with
// DIGCF_ALLCLASSES and still expects all seven devices: the flag overrides the class.
TEST_F(SeededStore, SetsByClassOrAllClassesWithThePresentFilter) {
  struct Case {
    const GUID* cls;
    DWORD flags;
    std::vector<std::string> ids;
  } cases[] = {
      {&GUID_DEVCLASS_MODEM, 0, {"PCMCIA\\ACME-FAX\\0", "ROOT\\MODEM\\0000", "USB\\VID_1234&PID_0001\\7"}},
      {&GUID_DEVCLASS_MODEM, DIGCF_PRESENT, {"PCMCIA\\ACME-FAX\\0", "USB\\VID_1234&PID_0001\\7"}},
      {&GUID_DEVCLASS_NET, DIGCF_PRESENT, {"PCI\\VEN_8086&DEV_1000\\3"}},
      {&GUID_DEVCLASS_PORTS, DIGCF_PRESENT, {}},
      {&GUID_DEVCLASS_USB, 0, {"USB\\ROOT_HUB\\4"}},
      {nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT,
       {"PCI\\VEN_8086&DEV_1000\\3", "PCMCIA\\ACME-FAX\\0", "USB\\ROOT_HUB\\4", "USB\\VID_1234&PID_0001\\7"}},
      {&GUID_DEVCLASS_NET, DIGCF_ALLCLASSES, {"ACPI\\PNP0501\\1", "PCI\\VEN_8086&DEV_1000\\3",
                                              "PCI\\VEN_8086&DEV_2000\\1", "PCMCIA\\ACME-FAX\\0", "ROOT\\MODEM\\0000",
                                              "USB\\ROOT_HUB\\4", "USB\\VID_1234&PID_0001\\7"}},
  };
  for (const Case& c : cases) {
    // The null class has to be caught before GuidToString, which takes the GUID by dereference.
    // The last row is traced under the Net GUID although it asks for all classes.
    SCOPED_TRACE(c.cls ? GuidToString(*c.cls) : "all");
    EXPECT_EQ(IdsOf(c.cls, c.flags), c.ids);
  }
  // An enumerator keeps its own devices.
  HDEVINFO set = SetupDiGetClassDevs(nullptr, "usb", kNullTarget, DIGCF_ALLCLASSES);
  // The enumerator is the first part of the instance id and not the class, so the USB modem comes
  // along with the hub. The lower-case "usb" finds ids written with "USB".
  EXPECT_EQ(Ids(set), (std::vector<std::string>{"USB\\ROOT_HUB\\4", "USB\\VID_1234&PID_0001\\7"}));
  SetupDiDestroyDeviceInfoList(set);
  // No class and no DIGCF_ALLCLASSES is refused.
  EXPECT_EQ(SetupDiGetClassDevs(nullptr, nullptr, kNullTarget, DIGCF_PRESENT), INVALID_DEVINFO_HANDLE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Class names are matched without regard to case, and an unknown name is no error: the call
// succeeds with a count of 0, so callers must look at the count before they use the GUID. The text
// form of a GUID needs its braces, while its hex digits may be in lower case.
TEST_F(SeededStore, ClassNamesAndGuids) {
  GUID g;
  DWORD n = 0;
  ASSERT_TRUE(SetupDiClassGuidsFromName("net", &g, 1, &n));
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(g, GUID_DEVCLASS_NET);
  ASSERT_TRUE(SetupDiClassGuidsFromName("NoSuchClass", &g, 1, &n));
  EXPECT_EQ(n, 0u);
  char name[32];
  ASSERT_TRUE(SetupDiClassNameFromGuid(&GUID_DEVCLASS_MODEM, name, sizeof name, nullptr));
  EXPECT_STREQ(name, "Modem");
  EXPECT_EQ(GuidFromString("{4d36e972-e325-11ce-bfc1-08002be10318}"), GUID_DEVCLASS_NET);
  EXPECT_FALSE(GuidFromString("4D36E972-E325-11CE-BFC1-08002BE10318").has_value());
}

// Reads one device with a full set of properties and one without a friendly name, both from the
// same open set. The records belong to that set, so it is closed only after the last call that
// takes one of them.
TEST_F(SeededStore, PropertiesReadAsWindowsGivesThem) {
  HDEVINFO set = SetupDiGetClassDevs(&GUID_DEVCLASS_MODEM, nullptr, kNullTarget, 0);
  SP_DEVINFO_DATA fax, plain;
  ASSERT_TRUE(FindDevice(set, "PCMCIA\\ACME-FAX\\0", &fax));
  ASSERT_TRUE(FindDevice(set, "ROOT\\MODEM\\0000", &plain));
  EXPECT_EQ(fax.ClassGuid, GUID_DEVCLASS_MODEM);

  std::string text;
  ASSERT_TRUE(GetDeviceText(set, &fax, SPDRP_FRIENDLYNAME, &text));
  EXPECT_EQ(text, "Acme Fax Modem");
  ASSERT_TRUE(GetDeviceText(set, &fax, SPDRP_DEVICEDESC, &text));
  EXPECT_EQ(text, "Acme Fax");
  ASSERT_TRUE(GetDeviceText(set, &fax, SPDRP_CLASS, &text));
  EXPECT_EQ(text, "Modem");
  ASSERT_TRUE(GetDeviceText(set, &fax, SPDRP_DRIVER, &text));
  // The number after the class GUID counts the driver keys of the class. The fax is the first
  // modem the seed registers, so it gets 0000.
  EXPECT_EQ(text, "{4D36E96D-E325-11CE-BFC1-08002BE10318}\\0000");
  std::vector<std::string> hw;
  ASSERT_TRUE(GetDeviceStrings(set, &fax, SPDRP_HARDWAREID, &hw));
  // The fixture derives both ids from the instance id: the part before the last backslash gives
  // PCMCIA\ACME-FAX, and the part before the first backslash with GENERIC added gives the second.
  EXPECT_EQ(hw, (std::vector<std::string>{"PCMCIA\\ACME-FAX", "PCMCIA\\GENERIC"}));

  // A device without a friendly name: ERROR_INVALID_DATA (the caller falls back).
  EXPECT_FALSE(GetDeviceText(set, &plain, SPDRP_FRIENDLYNAME, &text));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);

  // The size protocol: too small a buffer gives 122 and the size, with its terminator.
  BYTE small[4];
  DWORD type = 0, need = 0;
  // The name has 14 characters, so 15 bytes are needed and 4 are offered. The value type is filled
  // in although the call fails, so a caller can choose how to read the data before it allocates.
  EXPECT_FALSE(SetupDiGetDeviceRegistryProperty(set, &fax, SPDRP_FRIENDLYNAME, &type, small, sizeof small, &need));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(need, sizeof "Acme Fax Modem");
  EXPECT_EQ(type, REG_SZ);
  char id[5];
  EXPECT_FALSE(SetupDiGetDeviceInstanceId(set, &fax, id, sizeof id, &need));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The id has 17 characters, so the size with its terminator is 18.
  EXPECT_EQ(need, sizeof "PCMCIA\\ACME-FAX\\0");
  // The buffer is too small here as well, but an unknown property code is reported as such and not
  // as a size problem, so a caller does not allocate and try again.
  EXPECT_FALSE(SetupDiGetDeviceRegistryProperty(set, &fax, 0x55, &type, small, sizeof small, &need));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_REG_PROPERTY);

  // The driver key holds the registered values.
  HKEY drv = SetupDiOpenDevRegKey(set, &fax, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
  ASSERT_NE(drv, INVALID_KEY_HANDLE);
  DWORD characteristics = 0;
  EXPECT_EQ(RegGetDword(drv, "Characteristics", &characteristics), ERROR_SUCCESS);
  // The value comes from the fixture's Device, which gives 0x84 to every device it builds.
  EXPECT_EQ(characteristics, 0x84u);
  RegCloseKey(drv);
  // Only the driver key exists for this device; asking for its device key fails and does not fall
  // back to the driver key.
  EXPECT_EQ(SetupDiOpenDevRegKey(set, &fax, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ), INVALID_KEY_HANDLE);
  EXPECT_EQ(GetLastError(), ERROR_KEY_DOES_NOT_EXIST);
  SetupDiDestroyDeviceInfoList(set);

  // The plain listing the dial-up layer uses.
  std::vector<devstore::DeviceSummary> modems = devstore::ListDevices("Modem", true);
  // Two of the three seeded modems are present, and the second argument keeps the absent one out.
  // The listing takes no device set, so it works after the set above was closed.
  ASSERT_EQ(modems.size(), 2u);
  EXPECT_EQ(modems[0].friendlyName, "Acme Fax Modem");
  EXPECT_EQ(modems[1].friendlyName, "Zed USB Modem");
  EXPECT_TRUE(modems[1].present);
}

// Checks which error each kind of misuse gives, since callers tell the end of a list from a broken
// call by that code alone. Each GetLastError follows directly on the call it judges, because a
// later call may replace the value.
TEST_F(SeededStore, StaleHandlesAndForeignRecordsAnswerTheWindowsErrors) {
  HDEVINFO set = SetupDiGetClassDevs(&GUID_DEVCLASS_NET, nullptr, kNullTarget, 0);
  SP_DEVINFO_DATA d;
  // Without the present filter the Net set holds both adapters, so index 1 is the last valid one
  // and index 2 is the first past the end.
  ASSERT_TRUE(SetupDiEnumDeviceInfo(set, 1, &d));
  EXPECT_FALSE(SetupDiEnumDeviceInfo(set, 2, &d));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  // The largest index must also count as past the end; arithmetic that adds one to it would wrap
  // round to 0.
  EXPECT_FALSE(SetupDiEnumDeviceInfo(set, 0xFFFFFFFFu, &d));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);

  // A record from this set used with a smaller set, or a forged index, is refused.
  HDEVINFO other = SetupDiGetClassDevs(&GUID_DEVCLASS_USB, nullptr, kNullTarget, 0);
  char id[200];
  // The record stands for position 1, and the USB set has only position 0, so the lookup is out of
  // range there.
  EXPECT_FALSE(SetupDiGetDeviceInstanceId(other, &d, id, sizeof id, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SP_DEVINFO_DATA forged = d;
  forged.Reserved = 1000;
  EXPECT_FALSE(SetupDiGetDeviceInstanceId(set, &forged, id, sizeof id, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SP_DEVINFO_DATA wrongSize = d;
  wrongSize.cbSize = 4;
  // Index 0 is valid in this set, so the refusal comes from the record size alone.
  EXPECT_FALSE(SetupDiEnumDeviceInfo(set, 0, &wrongSize));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER);

  // After destroy every call on the handle fails; a second destroy too.
  ASSERT_TRUE(SetupDiDestroyDeviceInfoList(set));
  // The record is as it was before; only the handle has ended, so the handle error has to win over
  // the checks on the record.
  EXPECT_FALSE(SetupDiEnumDeviceInfo(set, 0, &d));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetupDiGetDeviceInstanceId(set, &d, id, sizeof id, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetupDiDestroyDeviceInfoList(INVALID_DEVINFO_HANDLE));
  SetupDiDestroyDeviceInfoList(other);
}

TEST_F(SeededStore, ClassInstallerRemoveTakesTheDeviceItsDriverKeyAndInterfaces) {
  // The path is taken before the removal, because afterwards the device is no longer there to lead
  // to it. It serves twice below: to show that the key is gone and that its number is given out
  // again.
  const std::string driverKey = devstore::DriverKeyPath("PCMCIA\\ACME-FAX\\0");
  // An empty path names no driver key, so the checks that use it further down would prove nothing.
  ASSERT_FALSE(driverKey.empty());
  HDEVINFO set = SetupDiGetClassDevs(nullptr, nullptr, kNullTarget, DIGCF_ALLCLASSES);
  SP_DEVINFO_DATA fax;
  ASSERT_TRUE(FindDevice(set, "PCMCIA\\ACME-FAX\\0", &fax));
  ASSERT_TRUE(SetupDiCallClassInstaller(DIF_REMOVE, set, &fax));
  // The set still lists it (a snapshot), but its properties are gone.
  std::string text;
  EXPECT_FALSE(GetDeviceText(set, &fax, SPDRP_FRIENDLYNAME, &text));
  EXPECT_EQ(GetLastError(), ERROR_NO_SUCH_DEVINST);
  // A second removal through the same record fails, since the set still holds the entry but the
  // store no longer holds the device.
  EXPECT_FALSE(SetupDiCallClassInstaller(DIF_REMOVE, set, &fax));
  SetupDiDestroyDeviceInfoList(set);

  EXPECT_FALSE(devstore::DeviceExists("PCMCIA\\ACME-FAX\\0"));
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, driverKey.c_str(), KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // The emptied enumerator level went with it; the other devices stayed.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Enum\\PCMCIA", KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(IdsOf(&GUID_DEVCLASS_MODEM, 0),
            (std::vector<std::string>{"ROOT\\MODEM\\0000", "USB\\VID_1234&PID_0001\\7"}));
  // The seed registers this interface for its three modems, the absent one included. Removing the
  // fax leaves two, so the listing does not filter by presence.
  EXPECT_EQ(devstore::ListInterfaces(GUID_DEVINTERFACE_COMPORT).size(), 2u);
  // A device registered afterwards gets the freed driver key number again.
  ASSERT_EQ(devstore::RegisterDevice(devtest::Device("PCMCIA\\NEW\\0", "Modem", "New", "", true)), ERROR_SUCCESS);
  // The fax held the first number of the modem class, and the two remaining modems keep theirs, so
  // the new modem fills the gap and does not get a number after them.
  EXPECT_EQ(devstore::DriverKeyPath("PCMCIA\\NEW\\0"), driverKey);
}

// Follows two modems through the store: the present one is restarted through the class installer,
// the absent one gets a configuration flag that shows only once it is present. The set stays open
// throughout, because the property calls need it and the node numbers come from its records.
TEST_F(SeededStore, PropertyChangeRestartsAndConfigFlagsShowInTheNodeStatus) {
  HDEVINFO set = SetupDiGetClassDevs(&GUID_DEVCLASS_MODEM, nullptr, kNullTarget, 0);
  SP_DEVINFO_DATA fax, plain;
  ASSERT_TRUE(FindDevice(set, "PCMCIA\\ACME-FAX\\0", &fax));
  ASSERT_TRUE(FindDevice(set, "ROOT\\MODEM\\0000", &plain));

  // Without parameters the change has nothing to apply.
  EXPECT_FALSE(SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, set, &fax));
  SP_PROPCHANGE_PARAMS pc;
  // The header names the function the parameters are meant for, and the size passed below covers
  // the whole structure, not only this header.
  pc.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
  pc.StateChange = DICS_PROPCHANGE;
  pc.Scope = DICS_FLAG_GLOBAL;
  ASSERT_TRUE(SetupDiSetClassInstallParams(set, &fax, &pc.ClassInstallHeader, sizeof pc));
  ASSERT_TRUE(SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, set, &fax));
  // The count is 1 and not 2, so the refused call without parameters did not restart the device.
  EXPECT_EQ(devstore::Restarts("PCMCIA\\ACME-FAX\\0"), 1u);

  DWORD status = 0, problem = 0;
  EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, fax.DevInst, 0), CR_SUCCESS);
  EXPECT_EQ(status & DN_STARTED, DN_STARTED);
  EXPECT_EQ(problem, 0u);
  // The absent modem has no node: the driver tool marks it for reinstallation instead.
  EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, plain.DevInst, 0), CR_NO_SUCH_DEVNODE);
  // Starts with bits set, so a read that succeeds without writing the value would fail the check
  // for 0.
  DWORD flags = 0xFFFF;
  DWORD type = 0;
  ASSERT_TRUE(SetupDiGetDeviceRegistryProperty(set, &plain, SPDRP_CONFIGFLAGS, &type, reinterpret_cast<BYTE*>(&flags),
                                               sizeof flags, nullptr));
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(flags, 0u);
  // The bit is added to the value just read, so the write keeps other bits that are set.
  flags |= CONFIGFLAG_REINSTALL;
  ASSERT_TRUE(SetupDiSetDeviceRegistryProperty(set, &plain, SPDRP_CONFIGFLAGS, reinterpret_cast<BYTE*>(&flags),
                                               sizeof flags));
  // Once present, the flag shows as the reinstall problem.
  ASSERT_EQ(devstore::SetDevicePresent("ROOT\\MODEM\\0000", true), ERROR_SUCCESS);
  // The node number taken while the modem was absent still names it after the change of presence,
  // so the record need not be read again.
  EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, plain.DevInst, 0), CR_SUCCESS);
  EXPECT_EQ(problem, CM_PROB_REINSTALL);
  EXPECT_EQ(status & DN_HAS_PROBLEM, DN_HAS_PROBLEM);
  SetupDiDestroyDeviceInfoList(set);

  DEVINST node = 0;
  // The absent adapter is found only when phantoms are asked for. A null id, as used next, gives
  // the root node.
  EXPECT_EQ(CM_Locate_DevNode(&node, "PCI\\VEN_8086&DEV_2000\\1", CM_LOCATE_DEVNODE_NORMAL), CR_NO_SUCH_DEVNODE);
  EXPECT_EQ(CM_Locate_DevNode(&node, "PCI\\VEN_8086&DEV_2000\\1", CM_LOCATE_DEVNODE_PHANTOM), CR_SUCCESS);
  EXPECT_EQ(CM_Locate_DevNode(&node, nullptr, 0), CR_SUCCESS);
  EXPECT_EQ(node, kRootDevInst);
  EXPECT_EQ(CM_Reenumerate_DevNode(node, CM_REENUMERATE_SYNCHRONOUS), CR_SUCCESS);
  // The wait has no time limit, so it returns only because no installation is pending; a store
  // that reported one for good would hang the test.
  EXPECT_EQ(CMP_WaitNoPendingInstallEvents(INFINITE), WAIT_OBJECT_0);
  // A number that belongs to no device gets a different answer from an absent device, which gives
  // CR_NO_SUCH_DEVNODE above.
  EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, 0xFFFF, 0), CR_INVALID_DEVNODE);
}

TEST_F(SeededStore, InterfacesLeadToTheirDevices) {
  // With DIGCF_DEVICEINTERFACE the GUID is read as an interface class and not as a device class,
  // and the set is built from the devices that offer it.
  HDEVINFO set = SetupDiGetClassDevs(&GUID_DEVINTERFACE_COMPORT, nullptr, kNullTarget, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  std::vector<std::string> paths;
  SP_DEVICE_INTERFACE_DATA ifc;
  for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVINTERFACE_COMPORT, i, &ifc); ++i) {
    EXPECT_EQ(ifc.Flags, SPINT_ACTIVE);
    DWORD need = 0;
    SP_DEVINFO_DATA dev;
    // The first call has no buffer and is expected to fail with the size; the second one gets a
    // buffer of exactly that size.
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetail(set, &ifc, nullptr, 0, &need, &dev));
    ASSERT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<char> buf(need);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA*>(buf.data());
    // This is the size of the fixed structure, not of the buffer, which is longer by the path. The
    // buffer size goes in as an argument.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA);
    ASSERT_TRUE(SetupDiGetDeviceInterfaceDetail(set, &ifc, detail, need, nullptr, &dev));
    paths.push_back(buf.data() + kInterfaceDetailPathOffset);
    std::string name;
    // The device record filled in by the detail call can be used for property reads in the same
    // set, which is the way from an interface to its device.
    EXPECT_TRUE(GetDeviceText(set, &dev, SPDRP_FRIENDLYNAME, &name));
  }
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  // A path is the instance id in lower case with # for each backslash, then the interface GUID:
  // PCMCIA\ACME-FAX\0 becomes pcmcia#acme-fax#0. The absent modem has the interface too but is
  // left out by the present filter.
  EXPECT_EQ(paths, (std::vector<std::string>{"\\\\?\\pcmcia#acme-fax#0#{86e0d1e0-8089-11d0-9ce4-08003e301f73}",
                                             "\\\\?\\usb#vid_1234&pid_0001#7#{86e0d1e0-8089-11d0-9ce4-08003e301f73}"}));
  SetupDiDestroyDeviceInfoList(set);

  // An interface opened by its path (in another case) in an empty set.
  set = SetupDiCreateDeviceInfoList(nullptr, kNullTarget);
  std::string upper = paths[0];
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_TRUE(SetupDiOpenDeviceInterface(set, upper.c_str(), 0, &ifc));
  EXPECT_FALSE(SetupDiOpenDeviceInterface(set, "\\\\?\\nothing#here#0#{86e0d1e0-8089-11d0-9ce4-08003e301f73}", 0, &ifc));
  EXPECT_EQ(GetLastError(), ERROR_NO_SUCH_DEVICE_INTERFACE);
  SetupDiDestroyDeviceInfoList(set);
}

// An instance id needs three parts, and ROOT\ONLYTWO has two. The class must be one the store
// knows, and presence can only be set for a registered device.
TEST_F(SeededStore, RegistrationRulesAndReRegistration) {
  EXPECT_EQ(devstore::RegisterDevice(devtest::Device("ROOT\\ONLYTWO", "Modem", "x", "", true)),
            static_cast<LONG>(ERROR_INVALID_DEVINST_NAME));
  EXPECT_EQ(devstore::RegisterDevice(devtest::Device("ROOT\\X\\0", "Toasters", "x", "", true)),
            static_cast<LONG>(ERROR_INVALID_CLASS));
  EXPECT_EQ(devstore::SetDevicePresent("ROOT\\NONE\\0", true), static_cast<LONG>(ERROR_NO_SUCH_DEVINST));
  // A device registered again keeps its driver key and configuration flags.
  const std::string key = devstore::DriverKeyPath("USB\\VID_1234&PID_0001\\7");
  // The second argument names the bits to set and the third the bits to clear.
  ASSERT_EQ(devstore::UpdateConfigFlags("USB\\VID_1234&PID_0001\\7", CONFIGFLAG_REINSTALL, 0), ERROR_SUCCESS);
  // The second registration differs in its friendly name and its presence. The flag must outlive
  // it, while presence follows the new record, so the device is absent afterwards.
  auto again = devtest::Device("USB\\VID_1234&PID_0001\\7", "Modem", "USB Modem", "Zed USB Modem 2", false);
  ASSERT_EQ(devstore::RegisterDevice(again), ERROR_SUCCESS);
  EXPECT_EQ(devstore::DriverKeyPath("USB\\VID_1234&PID_0001\\7"), key);
  DWORD flags = 0;
  ASSERT_TRUE(devstore::ReadConfigFlags("USB\\VID_1234&PID_0001\\7", &flags));
  EXPECT_EQ(flags, CONFIGFLAG_REINSTALL);
  EXPECT_FALSE(devstore::IsPresent("USB\\VID_1234&PID_0001\\7"));
}

// Presence has two sources here: a mark that lasts as long as the process that set it, and a file
// whose existence is looked up. The child must be reaped before the first check, or it might still
// be running and the mark would rightly hold.
TEST_F(SeededStore, PresenceLapsesWithItsOwnerOrFollowsAFile) {
  // A device marked present by a process that has ended is not present.
  pid_t child = fork();
  if (child == 0) {
    devstore::SetDevicePresent("ROOT\\MODEM\\0000", true);
    // The child is a copy of the whole test process, so it leaves with _exit, which runs no
    // destructors or exit handlers of the parent's fixture and test runner.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(devstore::IsPresent("ROOT\\MODEM\\0000"));

  testutil::TempFolder dir;
  auto tty = devtest::Device("ROOT\\PORTS\\0001", "Ports", "Serial", "", false);
  tty.presencePath = (dir.Path() / "ttyACM0").string();
  ASSERT_EQ(devstore::RegisterDevice(tty), ERROR_SUCCESS);
  EXPECT_FALSE(devstore::IsPresent("ROOT\\PORTS\\0001"));
  // An empty file is enough, as only its existence counts. The device is not registered again, so
  // the store has to look at the path on each query.
  dir.Write("ttyACM0", "");
  EXPECT_TRUE(devstore::IsPresent("ROOT\\PORTS\\0001"));
  EXPECT_EQ(IdsOf(&GUID_DEVCLASS_PORTS, DIGCF_PRESENT), (std::vector<std::string>{"ROOT\\PORTS\\0001"}));
}

TEST_F(SeededStore, ChangesFromSeveralProcessesAtOnceLoseNothing) {
  // Each child sets its own configuration bit many times over and registers its own device;
  // every bit survives and every device gets a driver key of its own.
  constexpr int kChildren = 6;
  std::vector<pid_t> children;
  // The parent goes on forking without waiting, so the children overlap. Each one ends in _exit
  // and never reaches the next round of this loop.
  for (int c = 0; c < kChildren; ++c) {
    pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < 20; ++i) {
        DWORD bit = 0x100u << c;
        // Even rounds clear the bit and odd rounds set it. The last round is 19, which is odd, so
        // each child ends with its bit set. An update that wrote back an old value would undo
        // another child's bit.
        if (devstore::UpdateConfigFlags("USB\\ROOT_HUB\\4", i % 2 ? bit : 0, i % 2 ? 0 : bit) != ERROR_SUCCESS) _exit(1);
      }
      auto d = devtest::Device("ROOT\\RACE\\" + std::to_string(c), "Net", "Race", "", true);
      _exit(devstore::RegisterDevice(d) == ERROR_SUCCESS ? 0 : 2);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first. Status 1
    // stands for a failed flag update and 2 for a failed registration.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  DWORD flags = 0;
  ASSERT_TRUE(devstore::ReadConfigFlags("USB\\ROOT_HUB\\4", &flags));
  // The six bits run from 0x100 to 0x2000, and together they make 0x3F00.
  EXPECT_EQ(flags, 0x3F00u);
  std::set<std::string> keys;
  for (int c = 0; c < kChildren; ++c) keys.insert(devstore::DriverKeyPath("ROOT\\RACE\\" + std::to_string(c)));
  // The seeded adapters are of the same class as the new devices and draw on the same numbers, so
  // their keys belong in the comparison.
  keys.insert(devstore::DriverKeyPath("PCI\\VEN_8086&DEV_1000\\3"));
  keys.insert(devstore::DriverKeyPath("PCI\\VEN_8086&DEV_2000\\1"));
  EXPECT_EQ(keys.size(), static_cast<size_t>(kChildren + 2));
  // One device without a key would add an empty string, and the size would still be 8; only this
  // check shows it.
  EXPECT_EQ(keys.count(""), 0u);
}

}  // namespace
