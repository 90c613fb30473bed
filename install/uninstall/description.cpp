/*
 * Zeroes the whole record; a count of zero means empty list.
 */
#include "install/uninstall/description.h"

#include <cstring>

void ZIRAClearDescription(ZIRADescription* description) { std::memset(description, 0, sizeof *description); }
