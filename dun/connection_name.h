// Connection names: the name of a registry key of the store (and, for CSD, of a RAS entry).
#pragma once

// At most 255 bytes, not empty, without "\" (which would reach into another key) and
// without control characters.
bool DunIsValidConnectionName(const char* name);
