// The built-in data that differs between the two builds of the customisation tool:
// RVQZhom (the driver side) and RVQZMhom (the manager side, HOMOL_MANAGER_SIDE).
#pragma once

#if defined(HOMOL_MANAGER_SIDE)
// The INI file beside the program that an empty command line applies.
inline constexpr char kHomolDefaultIni[] = "RVQZMhom.ini";
// The product key under HKEY_LOCAL_MACHINE.
inline constexpr char kHomolProductKey[] = "SOFTWARE\\Pelo Nuvaline\\RVQZ Manager";
#else
inline constexpr char kHomolDefaultIni[] = "RVQZhom.ini";
inline constexpr char kHomolProductKey[] = "SOFTWARE\\Pelo Nuvaline\\Pelo Nuvaline Dravonet";
#endif

// The section that an empty command line applies.
inline constexpr char kHomolDefaultSection[] = "Registry";
