// The texts of a PDP context that reach the card's +CGDCONT line: they must be plain
// 3GPP TS 27.007 text, so that nothing in them can end the quoted field or the line.
#pragma once

#include <string_view>

// An APN: letters, digits, "-" and "." only, at most `maxLength` characters; may be
// empty (the network's default).
bool DunIsPlainApn(std::string_view apn, size_t maxLength);

// A PDP address: empty, or a dotted IPv4 address (four decimal numbers 0-255).
bool DunIsPdpAddress(std::string_view address);
