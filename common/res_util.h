// String resources and the version record, read from the current resource module
// (platform/resources.h): lists kept in one string, the HSCSD wording, the version block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Empties `list`, loads string `id` and splits it at ";" ("a;b;" two items, "a;;b" three,
// a missing or empty string none).
void LoadStringList(uint32_t id, std::vector<std::string>* list);

// String `id`; empty when missing.
std::string LoadResString(uint32_t id);

// With HSCSD unsupported, replaces every "CSD / HSCSD" (string 32987), then "CSD/HSCSD"
// (2501), then "HSCSD" (2503) by "CSD" (2500). With HSCSD supported, leaves `text` alone.
void RemoveHscsdWording(std::string* text, bool supportHscsd);

// The fixed file-version record: 13 32-bit words.
struct FileVersionFixed {
  uint32_t signature;
  uint32_t structVersion;
  uint32_t fileVersionMS;
  uint32_t fileVersionLS;
  uint32_t productVersionMS;
  uint32_t productVersionLS;
  uint32_t fileFlagsMask;
  uint32_t fileFlags;
  uint32_t fileOS;
  uint32_t fileType;
  uint32_t fileSubtype;
  uint32_t fileDateMS;
  uint32_t fileDateLS;
};
static_assert(sizeof(FileVersionFixed) == 52, "13 words");

// The version record of the resource library (the current resource module), else of the
// program's own table, else all zeros, copied into one static record whose address is
// returned (each call overwrites it). Graphical thread only.
const FileVersionFixed* GetFileVersionFixed();
