/*
 * Supplies the fixed names and registry keys that tell the two builds of the removal tool apart.
 * Each side is built on first use and lives until the process ends, so the run state can keep a
 * pointer to it.
 */
#include "install/uninstall/side.h"

const ZIRASide& ZIRADriverSide() {
  // The texts are matched to members by position, so their order must follow the struct. The inner
  // UninstallInfo path repeats the first key and must change with it.
  static const ZIRASide side{
      "SOFTWARE\\Pelo Nuvaline\\Pelo Nuvaline Dravonet",
      "SOFTWARE\\Pelo Nuvaline",
      "Pelo Nuvaline Dravonet",
      "RVQZ",
      {
          "Pelo Nuvaline Dravonet",
          "Pelo Nuvaline Dravonet",
          "SOFTWARE\\Pelo Nuvaline\\Pelo Nuvaline Dravonet\\UninstallInfo",
          "Pelo Nuvaline Dravonet",
          "RVQZMSG",
          "Pelo Nuvaline Dravonet Monitor",
          "RVQZMSG",
          "SOFTWARE\\Pelo Nuvaline\\Pelo Nuvaline Dravonet",
          "Pelo NuvalinePelo Nuvaline Dravonet",
      },
  };
  return side;
}

const ZIRASide& ZIRAManagerSide() {
  // The second text equals the driver side's: both products' keys lie below that one parent.
  static const ZIRASide side{
      "SOFTWARE\\Pelo Nuvaline\\RVQZ Manager",
      "SOFTWARE\\Pelo Nuvaline",
      "Pelo Nuvaline Kallivo",
      "RVQZM",
      {
          "Kallivo",
          "Pelo Nuvaline Kallivo",
          "SOFTWARE\\Pelo Nuvaline\\RVQZ Manager\\UninstallInfo",
          "Pelo Nuvaline Kallivo",
          "RVQZMMSG",
          "Pelo Nuvaline Kallivo Monitor",
          "RVQZMMSG",
          "SOFTWARE\\Pelo Nuvaline\\RVQZ Manager",
          "Pelo NuvalineKallivo",
      },
  };
  return side;
}
