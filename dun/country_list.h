// The remote-access dialling list of countries, for choosing the country code of a CSD
// number.
#pragma once

#include <cstdint>

struct DunCountryRow {
  uint32_t countryId;    // the remote-access country id (not always the dialling code)
  uint32_t countryCode;  // the international dialling code
  char name[80];         // at most 79 bytes, cut at a character boundary
};

// Walks the list from country id 1 by each country's next id until it is 0. `count` in:
// the rows available, out: the rows filled. 0; 1 when remote access fails (the rows
// filled before stay counted); 3 when more countries come than the rows hold. Needs no
// started dial-up layer.
int DunGetCountryList(DunCountryRow* rows, int* count);
