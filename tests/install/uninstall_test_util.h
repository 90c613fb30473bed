// Helpers for the removal description tests: a readable dump of a description, and
// filling the fields of an expected one.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "install/uninstall/description.h"
#include "install/uninstall/text_fields.h"

namespace uninstalltest {

// Starts the record from ZIRAClearDescription's own state instead of relying on make_unique's
// zeroing alone, so an expected record picks up whatever that routine sets.
inline std::unique_ptr<ZIRADescription> NewDescription() {
  auto d = std::make_unique<ZIRADescription>();
  ZIRAClearDescription(d.get());
  return d;
}

// Writes to the row at the old count and then raises the count: with *count at 2 the text lands in
// items[2] and *count becomes 3. N is deduced from the row type, so ZIRASetText is handed a real
// char[N]. The number of rows is not known here, so the caller must keep *count below it.
template <std::size_t N>
void Add(int* count, char (*items)[N], std::string_view text) {
  ZIRASetText(items[(*count)++], text);
}

// One line per field and list entry, so that a difference names the field.
inline std::string Dump(const ZIRADescription& d) {
  std::string out;
  // A char array passed as value is read up to its first NUL, so bytes after the terminator never
  // show in the dump.
  auto line = [&](const std::string& name, std::string_view value) {
    out += name + "=" + std::string(value) + "\n";
  };
  // The count gets its own line even when it is 0, and entries at or past it are not printed.
  // Generic items let one lambda serve arrays of different row lengths.
  auto list = [&](const char* name, int count, const auto* items) {
    line(std::string(name) + ".count", std::to_string(count));
    for (int i = 0; i < count; ++i) line(std::string(name) + "[" + std::to_string(i) + "]", items[i]);
  };
  line("ModemProvider", d.ModemProvider);
  line("FullCompanyName", d.FullCompanyName);
  line("ShortProductName", d.ShortProductName);
  line("FullProductName", d.FullProductName);
  line("Version", d.Version);
  line("Device", d.Device);
  line("UninstallKey", d.UninstallKey);
  list("FriendlyNames", d.NumFriendlyNames, d.FriendlyNames);
  line("CplShortcutFolderName", d.CplShortcutFolderName);
  line("CplShortcutItemName", d.CplShortcutItemName);
  line("Applets.count", std::to_string(d.NumApplets));
  for (int i = 0; i < d.NumApplets; ++i) {
    const ZIRAApplet& a = d.Applets[i];
    // The first field is wrapped in std::string so that each + joins text; a char array plus a
    // literal would not compile.
    line("Applets[" + std::to_string(i) + "]",
         std::string(a.Class) + "|" + a.Name + "|" + a.AutoRunValue);
  }
  line("SoftwareKey", d.SoftwareKey);
  line("PreserveSoftwareKey", d.PreserveSoftwareKey ? "1" : "0");
  line("RemoveDevice", d.RemoveDevice ? "1" : "0");
  line("ForceLocalUninstall", d.ForceLocalUninstall ? "1" : "0");
  list("InstalledFiles", d.NumInstalledFiles, d.InstalledFiles);
  list("InstalledShortcuts", d.NumInstalledShortcuts, d.InstalledShortcuts);
  list("InstalledFolders", d.NumInstalledFolders, d.InstalledFolders);
  list("InstalledServices", d.NumInstalledServices, d.InstalledServices);
  line("DriverModel", std::to_string(d.DriverModel));
  line("DeviceServiceName", d.DeviceServiceName);
  line("DeviceClasses.count", std::to_string(d.NumDeviceClasses));
  for (int i = 0; i < d.NumDeviceClasses; ++i) {
    line("DeviceClasses[" + std::to_string(i) + "]",
         std::to_string(d.DeviceClasses[i].Order) + "|" + d.DeviceClasses[i].Name);
  }
  line("RegistryKeys.count", std::to_string(d.NumRegistryKeys));
  for (int i = 0; i < d.NumRegistryKeys; ++i) {
    const ZIRARegistryKey& k = d.RegistryKeys[i];
    // Order and BaseKey print as numbers and the flag as 1 or 0, so an entry reads like
    // 2|5|Software|1|Name.
    line("RegistryKeys[" + std::to_string(i) + "]", std::to_string(k.Order) + "|" + std::to_string(k.BaseKey) +
                                                         "|" + k.SubKey + "|" + (k.DeleteIfNonEmpty ? "1" : "0") +
                                                         "|" + k.SearchSubKeys);
  }
  list("HardwareIds", d.NumHardwareIds, d.HardwareIds);
  return out;
}

// The two records are equal field by field and byte by byte (nothing stray beyond a
// terminator or a count).
inline void ExpectSameDescription(const ZIRADescription& actual, const ZIRADescription& expected) {
  EXPECT_EQ(Dump(actual), Dump(expected));
  // EXPECT lets this run even when the dumps differ. The comparison also covers padding and list
  // entries past their counts, which Dump skips, so both records need the same bytes there too.
  EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << "the records differ beyond their fields' texts";
}

inline std::string Chars(std::size_t n, char c = 'x') { return std::string(n, c); }

}  // namespace uninstalltest
