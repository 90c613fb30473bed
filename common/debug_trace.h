// The developer trace: printf-style lines to the platform trace sink.
#pragma once

// Formats into a 1000-byte buffer (longer text is cut, at a character boundary), appends
// a line feed when the text does not end with one, and hands the line to the trace sink.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
