// The folder of a module (the program or a loaded resource library), with a trailing
// separator, ready for a file name to be appended.
#pragma once

#include <cstddef>
#include <string>

#include "platform/resources.h"

// Writes the folder (terminated) into `buffer` and returns the bytes written, terminator
// included; 0 when the folder is unknown or does not fit (the buffer is then untouched).
// A null module, or the program's own table, is the program.
size_t GetModuleFolder(platform::ResModuleHandle module, char* buffer, size_t size);

// The same folder as a text; empty on failure.
std::string GetModuleFolderString(platform::ResModuleHandle module = nullptr);
