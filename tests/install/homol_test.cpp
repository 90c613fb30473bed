// The registry customisation tool, both builds, run as programs on a temporary
// installation.
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/setupapi/device_store.h"
#include "tests/install/tool_fixture.h"
#include "tests/platform/temp_folder.h"

namespace {

using namespace platform;
using tooltest::Stored;

constexpr char kDriverProduct[] = "SOFTWARE\\Pelo Nuvaline\\Pelo Nuvaline Dravonet";
constexpr char kManagerProduct[] = "SOFTWARE\\Pelo Nuvaline\\RVQZ Manager";
constexpr char kNetClass[] = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";

// One of the two builds. otherProduct lets a test check that a build leaves the product key of the
// other one alone.
struct Build {
  const char* tool;
  const char* defaultIni;
  const char* product;
  const char* otherProduct;
};
const Build kBuilds[] = {
    {"RVQZhom", "RVQZhom.ini", kDriverProduct, kManagerProduct},
    {"RVQZMhom", "RVQZMhom.ini", kManagerProduct, kDriverProduct},
};

class Homol : public tooltest::ToolRun {
 protected:
  std::string Windows() const { return (home_.Root() / "windows").string(); }

  // The run's time stamp in the product key, as seconds.
  std::optional<uint32_t> Stamp(const char* product) {
    std::optional<Stored> v = Read(HKEY_LOCAL_MACHINE, product, "HomolTimeStamp");
    if (!v) return std::nullopt;
    EXPECT_EQ(v->type, REG_BINARY);
    EXPECT_EQ(v->data.size(), 4u);
    // The EXPECT above only reports a wrong size, so this return keeps the loop from reading past
    // the data.
    if (v->data.size() != 4) return std::nullopt;
    uint32_t s = 0;
    // The least significant byte is stored first: 78 56 34 12 gives 0x12345678. The cast stops a
    // byte above 0x7F from being sign-extended into the higher bits.
    for (int i = 3; i >= 0; --i) s = (s << 8) | static_cast<unsigned char>(v->data[i]);
    return s;
  }
};

class HomolBuilds : public Homol, public ::testing::WithParamInterface<Build> {};

// The flags field chooses the action: 0 or nothing writes text, 1 writes a hexadecimal number, 2
// and 3 do the same only where the value is missing. A line without a data field deletes. So 1f
// gives 31, KeptDword stays 5, and DwordNew becomes 16 from 10.
TEST_P(HomolBuilds, WritesKeepsAndDeletesValuesAsTheFlagsSay) {
  const Build& b = GetParam();
  Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\T", "Over", "old");
  Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\T", "Kept", "old");
  PutNumber(HKEY_LOCAL_MACHINE, "SOFTWARE\\T", "KeptDword", 5);
  // These exist beforehand, so their absence afterwards proves that the lines without data deleted
  // them.
  for (const char* name : {"Gone", "GoneToo", "GoneThree"}) Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\T", name, "x");
  // The user's hive sits under HKEY_USERS by numeric user id, so a value written there is read
  // back through HKEY_CURRENT_USER.
  const std::string uid = std::to_string(::getuid());
  // Blanks outside quotes are dropped, even inside a path: SOFTWARE\No Blank becomes
  // SOFTWARE\NoBlank and a b becomes ab, while quoted fields keep theirs. A number between percent
  // signs stands for a folder; %off% is no number and stays as it is. The header Sec is found
  // although the run asks for sec.
  WriteBeside("file.ini",
              "; customisation\r\n"
              "[other]\r\n"
              "HKLM,SOFTWARE\\T,Other,0,no\r\n"
              "[Sec]\r\n"
              "HKLM,SOFTWARE\\T,Text,0,hello\r\n"
              "HKLM,SOFTWARE\\T,Over,0,new\r\n"
              "HKLM,SOFTWARE\\T,Number,1,1f\r\n"
              "HKLM,SOFTWARE\\T,Upper,1,FFFFFFFF\r\n"
              "HKLM,SOFTWARE\\T,Kept,2,new\r\n"
              "HKLM,SOFTWARE\\T,KeptNew,2,new\r\n"
              "HKLM,SOFTWARE\\T,KeptDword,3,10\r\n"
              "HKLM,SOFTWARE\\T,DwordNew,3,10\r\n"
              "HKLM,SOFTWARE\\T,NoFlags,,plain\r\n"
              "HKLM,SOFTWARE\\T,Gone\r\n"
              "HKLM,SOFTWARE\\T,GoneToo,1\r\n"
              "HKLM,SOFTWARE\\T,GoneThree,\r\n"
              "HKLM,SOFTWARE\\Missing,Gone\r\n"
              "HKLM,  \"SOFTWARE\\With Blank\" , Quoted , 0 , \" a, b \"\r\n"
              "HKLM,SOFTWARE\\No Blank,Plain,0,a b\r\n"
              "HKLM,SOFTWARE\\T,Dirs,0,%10%\\x;%11%;%17%;%12%\r\n"
              "HKLM,SOFTWARE\\T,QuotedDir,0,\"%10%\\Program Files\"\r\n"
              "HKLM,SOFTWARE\\T,Percent,0,50%off%x%%1\r\n"
              "HKLM,SOFTWARE\\T,Wide,0,Grüße\r\n"
              "HKCU,Software\\T,User,0,u\r\n"
              "HKCR,.rv40,Kind,0,c\r\n"
              "HKEY_CURRENT_CONFIG,System\\T,Config,0,cc\r\n"
              "HKEY_USERS," + uid + "\\Software\\T,Users,0,us\n");
  // Taken right before and after the run, so the stamp must lie between the two without the test
  // knowing the exact second.
  const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_EQ(Run(b.tool, {"file.ini", "sec"}), 0);
  const uint32_t after = static_cast<uint32_t>(std::time(nullptr));

  const std::string t = "SOFTWARE\\T";
  struct Expect {
    HKEY root;
    std::string key;
    const char* name;
    std::optional<Stored> value;  // nullopt: missing
  } expects[] = {
      {HKEY_LOCAL_MACHINE, t, "Other", std::nullopt},
      {HKEY_LOCAL_MACHINE, t, "Text", Text("hello")},
      {HKEY_LOCAL_MACHINE, t, "Over", Text("new")},
      {HKEY_LOCAL_MACHINE, t, "Number", Number(31)},
      {HKEY_LOCAL_MACHINE, t, "Upper", Number(0xFFFFFFFFu)},
      {HKEY_LOCAL_MACHINE, t, "Kept", Text("old")},
      {HKEY_LOCAL_MACHINE, t, "KeptNew", Text("new")},
      {HKEY_LOCAL_MACHINE, t, "KeptDword", Number(5)},
      {HKEY_LOCAL_MACHINE, t, "DwordNew", Number(16)},
      {HKEY_LOCAL_MACHINE, t, "NoFlags", Text("plain")},
      {HKEY_LOCAL_MACHINE, t, "Gone", std::nullopt},
      {HKEY_LOCAL_MACHINE, t, "GoneToo", std::nullopt},
      {HKEY_LOCAL_MACHINE, t, "GoneThree", std::nullopt},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\With Blank", "Quoted", Text(" a, b ")},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\NoBlank", "Plain", Text("ab")},
      {HKEY_LOCAL_MACHINE, t, "Dirs",
       Text(Windows() + "\\x;" + Windows() + "/system32;" + Windows() + "/Inf;" + Windows() + "/drivers")},
      {HKEY_LOCAL_MACHINE, t, "QuotedDir", Text(Windows() + "\\Program Files")},
      {HKEY_LOCAL_MACHINE, t, "Percent", Text("50%off%x%%1")},
      {HKEY_LOCAL_MACHINE, t, "Wide", Text("Grüße")},
      {HKEY_CURRENT_USER, "Software\\T", "User", Text("u")},
      {HKEY_CLASSES_ROOT, ".rv40", "Kind", Text("c")},
      {HKEY_CURRENT_CONFIG, "System\\T", "Config", Text("cc")},
      {HKEY_CURRENT_USER, "Software\\T", "Users", Text("us")},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.key + " " + e.name);
    EXPECT_EQ(Read(e.root, e.key, e.name), e.value);
  }
  // Deleting from a key that does not exist must not create it.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\No Blank"));

  std::optional<uint32_t> stamp = Stamp(b.product);
  ASSERT_TRUE(stamp);
  EXPECT_GE(*stamp, before);
  EXPECT_LE(*stamp, after);
  EXPECT_FALSE(Stamp(b.otherProduct));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, std::string(b.product) + "\\Country"));
}

// Both INI files are present and write the same value with different text, so the text found tells
// which file the build read. With no arguments the section applied is Registry, whatever its case.
TEST_P(HomolBuilds, AnEmptyCommandLineAppliesTheBuildsOwnIni) {
  const Build& b = GetParam();
  WriteBeside("RVQZhom.ini", "[Registry]\nHKLM,SOFTWARE\\Build,FromIni,0,driver\n");
  WriteBeside("RVQZMhom.ini", "[registry]\nHKLM,SOFTWARE\\Build,FromIni,0,manager\n");
  EXPECT_EQ(Run(b.tool), 0);
  // The product names are compared as pointers; that works because kBuilds holds the address of
  // kDriverProduct itself.
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Build", "FromIni"),
            Text(b.product == kDriverProduct ? "driver" : "manager"));
  EXPECT_TRUE(Stamp(b.product));
  EXPECT_FALSE(Stamp(b.otherProduct));
}

// Test names may hold only letters, digits and underscores, so the tool name of a new build has to
// keep to these.
INSTANTIATE_TEST_SUITE_P(BothTools, HomolBuilds, ::testing::ValuesIn(kBuilds),
                         [](const ::testing::TestParamInfo<Build>& info) { return std::string(info.param.tool); });

// The card's adapter, two instances of it, another adapter, and a modem that names the
// adapter's id; plus a driver key without DriverDesc.
class HomolNetDevices : public Homol {
 protected:
  // Differs in case from the ids in kLines, so a match shows that case is ignored.
  static constexpr char kCardId[] = "pcmcia\\qorww-rv40";

  // Registers a device with its driver values and returns the path of its driver key. The hardware
  // id is the instance id up to the last backslash: PCMCIA\QORWW-RV40\0 gives PCMCIA\QORWW-RV40.
  std::string Register(const std::string& instance, const std::string& cls, const std::string& matching) {
    devstore::DeviceRegistration d;
    d.instanceId = instance;
    d.className = cls;
    d.hardwareIds = {instance.substr(0, instance.rfind('\\'))};
    d.description = "Adapter " + instance;
    d.driverValues = {devstore::StoreValue::Text("DriverDesc", d.description),
                      devstore::StoreValue::Text("MatchingDeviceId", matching),
                      devstore::StoreValue::Text("Old", "old")};
    EXPECT_EQ(devstore::RegisterDevice(d), ERROR_SUCCESS);
    std::string key = devstore::DriverKeyPath(instance);
    EXPECT_FALSE(key.empty());
    return key;
  }

  // HKND lines name a device id and a sub-key of its driver key before the usual name, flags and
  // data; an empty sub-key means the driver key itself. The last line has no data and deletes Old.
  static constexpr char kLines[] =
      "[Sec]\n"
      "HKND,PCMCIA\\QORWW-RV40,,NetworkAddress,0,0012AB\n"
      "HKND,Pcmcia\\Qorww-Rv40,Ndi\\Params\\Speed,Default,1,a\n"
      "HKND,PCMCIA\\QORWW-RV40,,Old\n";

  void ExpectConfigured(const std::string& driverKey) {
    SCOPED_TRACE(driverKey);
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, driverKey, "NetworkAddress"), Text("0012AB"));
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, driverKey + "\\Ndi\\Params\\Speed", "Default"), Number(10));
    EXPECT_FALSE(Read(HKEY_LOCAL_MACHINE, driverKey, "Old"));
  }
  // Old is not checked here, since the hand-made key without DriverDesc never had that value.
  void ExpectUntouched(const std::string& driverKey) {
    SCOPED_TRACE(driverKey);
    EXPECT_FALSE(Read(HKEY_LOCAL_MACHINE, driverKey, "NetworkAddress"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, driverKey + "\\Ndi"));
  }
};

// Two adapters match. The others each miss one condition: other has a different id, modem has the
// id but lies under another class, and noDesc has class and id but no DriverDesc.
TEST_F(HomolNetDevices, ConfiguresEveryMatchingAdapterUnderTheClassKey) {
  const std::string card0 = Register("PCMCIA\\QORWW-RV40\\0", "Net", kCardId);
  const std::string card1 = Register("PCMCIA\\QORWW-RV40\\1", "Net", "PCMCIA\\QORWW-RV40");
  const std::string other = Register("PCI\\VEN_8086&DEV_1000\\3", "Net", "pci\\ven_8086&dev_1000");
  const std::string modem = Register("PCMCIA\\QORWW-RV40-MODEM\\0", "Modem", kCardId);
  const std::string noDesc = std::string(kNetClass) + "\\0099";
  PutNumber(HKEY_LOCAL_MACHINE, noDesc, "Characteristics", 0x84);
  Put(HKEY_LOCAL_MACHINE, noDesc, "MatchingDeviceId", kCardId);
  // Makes sure the store really places adapters below kNetClass; otherwise noDesc, written there
  // by hand, could be passed over for its place and not for its lack of DriverDesc.
  EXPECT_EQ(card0.rfind(kNetClass, 0), 0u);

  WriteBeside("net.ini", kLines);
  EXPECT_EQ(Run("RVQZhom", {"net.ini", "sec"}), 0);
  ExpectConfigured(card0);
  ExpectConfigured(card1);
  for (const std::string& key : {other, modem, noDesc}) ExpectUntouched(key);
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, other, "Old"), Text("old"));
}

// The same card exists in both places, so only the version can decide which one is configured.
TEST_F(HomolNetDevices, OnWindows9xTheClassKeyIsTheServicesOne) {
  const std::string nt = Register("PCMCIA\\QORWW-RV40\\0", "Net", kCardId);
  const std::string old = "SYSTEM\\CurrentControlSet\\Services\\Class\\Net\\0000";
  // A key without DriverDesc is passed over, so this hand-made one needs it to be found.
  Put(HKEY_LOCAL_MACHINE, old, "DriverDesc", "Card");
  Put(HKEY_LOCAL_MACHINE, old, "MatchingDeviceId", kCardId);
  WriteBeside("net.ini", kLines);
  testutil::ScopedEnv os("QORWW_OS_VERSION", "4.10");
  EXPECT_EQ(Run("RVQZMhom", {"net.ini", "sec"}), 0);
  ExpectConfigured(old);
  ExpectUntouched(nt);
}

TEST_F(Homol, CountryIsClearedAtTheStartAndRemovedWhenNothingIsLeftBelowIt) {
  const std::string country = std::string(kDriverProduct) + "\\Country";
  // Two levels deep, so the key goes only if the clearing takes whole sub-trees.
  Put(HKEY_LOCAL_MACHINE, country + "\\Old\\Deep", "V", "x");
  Put(HKEY_LOCAL_MACHINE, country + "\\Other", "V", "x");
  // The product path has blanks, which would be dropped outside quotes, so the lines that use it
  // quote the key.
  WriteBeside("c.ini",
              "[plain]\n"
              "HKLM,SOFTWARE\\C,V,0,x\n"
              "[direct]\n"
              "HKLM,\"" + country + "\",Direct,0,x\n"
              "[below]\n"
              "HKLM,\"" + country + "\\Operator\",Name,0,op\n");
  EXPECT_EQ(Run("RVQZhom", {"c.ini", "plain"}), 0);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, country));

  EXPECT_EQ(Run("RVQZhom", {"c.ini", "direct"}), 0);
  // The section wrote a value directly into Country, but the key is removed at the end all the
  // same: only a sub-key keeps it.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, country));

  // A sub-key that a section writes stays until the next run clears it.
  EXPECT_EQ(Run("RVQZhom", {"c.ini", "below"}), 0);
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, country + "\\Operator", "Name"), Text("op"));
  EXPECT_EQ(Run("RVQZhom", {"c.ini", "plain"}), 0);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, country));
}

// A name selects each header that lists it, so A applies [A, B] as well as [a]. A name with .loc.
// whose section is missing or holds just blank lines falls back to .loc.default; plain foo has no
// such fallback. Sections apply in the order of the arguments, so of first and second the one
// named last wins.
TEST_F(Homol, SectionsAreSelectedByHeaderNamesWithTheLocaleFallback) {
  // The header with cont and next runs over two lines, and either name selects it.
  WriteBeside("s.ini",
              "[A, B]\n"
              "HKLM,SOFTWARE\\S,AB,0,ab\n"
              "[foo.loc.default]\n"
              "HKLM,SOFTWARE\\S,Loc,0,default\n"
              "[foo.loc.sweden]\n"
              "HKLM,SOFTWARE\\S,Loc,0,sweden\n"
              "[foo]\n"
              "[first]\n"
              "HKLM,SOFTWARE\\S,Order,0,first\n"
              "[second]\n"
              "HKLM,SOFTWARE\\S,Order,0,second\n"
              "[cont,\n"
              "  next ]\n"
              "HKLM,SOFTWARE\\S,Cont,0,yes\n"
              "[a]\n"
              "HKLM,SOFTWARE\\S,Again,0,again\n"
              "[blank.loc.x]\n"
              "  \t\n"
              "\n"
              "[blank.loc.default]\n"
              "HKLM,SOFTWARE\\S,Blank,0,fallback\n");
  struct Case {
    std::vector<std::string> sections;
    std::vector<std::pair<const char*, std::optional<Stored>>> values;
  } cases[] = {
      {{"b"}, {{"AB", Text("ab")}, {"Again", std::nullopt}}},
      {{"A"}, {{"AB", Text("ab")}, {"Again", Text("again")}}},
      {{"FOO.LOC.XX"}, {{"Loc", Text("default")}}},
      {{"foo.loc.Sweden"}, {{"Loc", Text("sweden")}}},
      {{"foo"}, {{"Loc", std::nullopt}}},
      {{"first", "second"}, {{"Order", Text("second")}}},
      {{"second", "first"}, {{"Order", Text("first")}}},
      {{"cont"}, {{"Cont", Text("yes")}}},
      {{"next"}, {{"Cont", Text("yes")}}},
      {{"blank.loc.x"}, {{"Blank", Text("fallback")}}},
      {{"missing"}, {{"AB", std::nullopt}, {"Loc", std::nullopt}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"s.ini"};
    args.insert(args.end(), c.sections.begin(), c.sections.end());
    SCOPED_TRACE(platform::JoinArguments(args));
    // The cases share this key, so it is emptied each time; otherwise a value from an earlier case
    // could pass for a result of this one.
    SHDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\S");
    EXPECT_EQ(Run("RVQZhom", args), 0);
    for (const auto& [name, value] : c.values) EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\S", name), value) << name;
  }
}

// A line of exactly `chars` characters: a registry line writing `name` under SOFTWARE\Len,
// its key path padded with sub-keys.
std::string LineOfLength(size_t chars, const std::string& name) {
  // The padding puts a backslash at each position divisible by 40, so the sub-key names stay below
  // 40 characters. If chars is smaller than head and tail together, the line comes out longer than
  // asked.
  std::string head = "HKLM,SOFTWARE\\Len";
  std::string tail = "," + name + ",0,x";
  std::string line = head;
  while (line.size() + tail.size() < chars) line += line.size() % 40 == 0 ? '\\' : 'k';
  return line + tail;
}

TEST_F(Homol, BadLinesAreSkippedWholeAndTheRestIsApplied) {
  Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Keep", "k");
  const std::string longLine = LineOfLength(639, "LongLine");
  // One row puts this behind a line that already has 639 characters. If the reader cut the line
  // there and went on with the rest, this part would be a valid line of its own and Tail would
  // appear.
  const std::string tail = "HKLM,SOFTWARE\\Bad,Tail,0,x";
  // Root, key and name say where the test looks, and nothing may be found there. Flags outside 0
  // to 3, or in another spelling such as 0x1, reject the line even when it has no data and would
  // delete, which is why Keep must survive.
  struct Row {
    std::string line;
    HKEY root;
    std::string key;
    const char* name;  // must stay missing
  } rows[] = {
      {"HKEY_LOCAL_MACHINE,SOFTWARE\\Bad,Root1,0,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Root1"},
      {"hklm,SOFTWARE\\Bad,Root2,0,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Root2"},
      {"Hkcu,Software\\Bad,Root3,0,x", HKEY_CURRENT_USER, "Software\\Bad", "Root3"},
      {"hknd,pcmcia\\x,,Root4,0,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Root4"},
      {"HKLM,,EmptyKey,0,x", HKEY_LOCAL_MACHINE, "", "EmptyKey"},
      {"HKLM,\"\",EmptyKey2,0,x", HKEY_LOCAL_MACHINE, "", "EmptyKey2"},
      {"HKLM,SOFTWARE\\Bad,,0,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", ""},
      {"HKLM,SOFTWARE\\Bad,\"\",0,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", ""},
      {"HKLM,SOFTWARE\\Bad,Flags4,4,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Flags4"},
      {"HKLM,SOFTWARE\\Bad,Flags10,10,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Flags10"},
      {"HKLM,SOFTWARE\\Bad,FlagsHex,0x1,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "FlagsHex"},
      {"HKLM,SOFTWARE\\Bad,FlagsWord,sz,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "FlagsWord"},
      {"HKLM,SOFTWARE\\Bad,Hex0x,1,0x10", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Hex0x"},
      {"HKLM,SOFTWARE\\Bad,HexSuffix,1,10h", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "HexSuffix"},
      {"HKLM,SOFTWARE\\Bad,HexEmpty,1,", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "HexEmpty"},
      {"HKLM,SOFTWARE\\Bad,HexBig,1,100000000", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "HexBig"},
      {"HKLM,SOFTWARE\\Bad Blank,Blank,0,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad Blank", "Blank"},
      {"HKLM,SOFTWARE\\Bad,Dir99,0,%99%\\x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Dir99"},
      {"HKLM,SOFTWARE\\Bad,\"Dir0 %0%\",0,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Dir0 "},
      {"HKLM,SOFTWARE\\Bad%13%,Dir13,0,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Dir13"},
      {"HKLM,SOFTWARE\\Bad," + std::string(50, 'N') + ",0,x", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad",
       "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
      {"HKLM,SOFTWARE\\Bad,LongData,0," + std::string(512, 'd'), HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad",
       "LongData"},
      {"HKLM,SOFTWARE\\Bad,LongWide,0," + [] { std::string s; for (int i = 0; i < 512; ++i) s += "é"; return s; }(),
       HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "LongWide"},
      {LineOfLength(639, "LongLine2") + tail, HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Tail"},
      {std::string("HKLM,SOFTWARE\\Bad\0X,Nul,0,x", 27), HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Nul"},
      {"HKLM,SOFTWARE\\Bad,Keep,9", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "NotAValue"},
      {"HKLM,SOFTWARE\\Bad,Keep,0x1", HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "NotAValue"},
  };
  std::string ini = "[bad]\n";
  for (const Row& r : rows) ini += r.line + "\n";
  // Lines that just fit are written.
  std::string wide;
  // The limit counts characters and not bytes: 511 of these take 1022 bytes and fit, while the row
  // with 512 is refused.
  for (int i = 0; i < 511; ++i) wide += "é";
  // A name of 49 characters fits, where the row with 50 is refused; for data the last size that
  // fits is 511.
  ini += "HKLM,SOFTWARE\\Good," + std::string(49, 'N') + ",0,x\n";
  ini += "HKLM,SOFTWARE\\Good,LongData,0," + std::string(511, 'd') + "\n";
  ini += "HKLM,SOFTWARE\\Good,LongWide,0," + wide + "\n";
  ini += longLine + "\n";
  // A header too long to read selects nothing: the line below it is not part of [bad].
  ini += "[bad," + std::string(700, 'x') + "]\n";
  ini += "HKLM,SOFTWARE\\Bad,AfterLongHeader,0,x\n";
  WriteBeside("bad.ini", ini);

  EXPECT_EQ(Run("RVQZhom", {"bad.ini", "bad"}), 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line.substr(0, 60));
    EXPECT_FALSE(Read(r.root, r.key, r.name));
  }
  EXPECT_FALSE(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "LongLine2"));
  EXPECT_FALSE(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "AfterLongHeader"));
  EXPECT_FALSE(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Dir99"));
  // The unquoted blank is dropped from the path, so this checks only that no key with the blank in
  // its name was made.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad Blank"));
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bad", "Keep"), Text("k"));
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Good", std::string(49, 'N').c_str()), Text("x"));
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Good", "LongData"), Text(std::string(511, 'd')));
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Good", "LongWide"), Text(wide));
  // Cuts the padded key path out of the line: 5 skips the root name and its comma, and the path
  // ends before the comma of the value name.
  std::string lenKey = longLine.substr(5, longLine.find(",LongLine") - 5);
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, lenKey, "LongLine"), Text("x"));
}

TEST_F(Homol, AnIniThatDoesNotOpenEndsTheRunBeforeAnythingIsWritten) {
  WriteBeside("file.ini", "[sec]\nHKLM,SOFTWARE\\F,V,0,x\n");
  std::filesystem::create_directories(ProgramFolder() / "folder.ini");
  // This file has a matching section, so if the tool read it, SOFTWARE\F would appear and the
  // check below would fail.
  std::ofstream(home_.Dir() / "outside.ini") << "[sec]\nHKLM,SOFTWARE\\F,V,0,x\n";
  // With a file but no section named there is nothing to apply, so even a missing file ends in 0
  // without a stamp. A section that is not found, also after the .loc. fallback, still counts as a
  // run: exit 0 with a stamp.
  struct Case {
    std::vector<std::string> args;
    int exit;
    bool stamped;
  } cases[] = {
      {{"none.ini", "sec"}, 1, false},
      {{"none.ini"}, 0, false},  // no section: nothing to apply
      {{"folder.ini", "sec"}, 1, false},
      {{"../outside.ini", "sec"}, 1, false},
      {{}, 1, false},  // no default INI beside the program
      {{"file.ini"}, 0, false},
      {{"file.ini", "nosuch"}, 0, true},
      {{"file.ini", "nosuch.loc.x"}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::JoinArguments(c.args));
    // Removes the stamp of the case before, which would otherwise look like one from this run.
    SHDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Pelo Nuvaline");
    EXPECT_EQ(Run("RVQZhom", c.args), c.exit);
    EXPECT_EQ(Stamp(kDriverProduct).has_value(), c.stamped);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\F"));
  }
  // A missing file stops the run at once: later sections are not tried.
  WriteBeside("file.ini", "[sec]\nHKLM,SOFTWARE\\F,V,0,x\n");
  EXPECT_EQ(Run("RVQZhom", {"none.ini", "sec", "sec"}), 1);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\F"));
}

}  // namespace
