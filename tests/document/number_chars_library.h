// The shipped resource library as the current module while in scope: it holds the number
// characters that the phone-book import keeps.
#pragma once

#include "tests/document/shipped_texts.h"

namespace doctest {

using NumberCharsLibrary = ShippedTexts;

}  // namespace doctest
