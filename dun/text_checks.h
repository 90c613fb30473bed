// Character sets of the texts of a profile that go into a command line to the card or a
// dial string, checked before such a text is taken from outside.
#pragma once

// An access point name: letters, digits, "-" and "." only (empty is the network's
// default APN).
bool DunIsApnText(const char* text);

// A dial string: digits and "+*#,WPT" only (empty: no number yet).
bool DunIsDialText(const char* text);
