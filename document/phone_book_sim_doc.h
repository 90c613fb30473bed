// The SIM phone book owned by the document: its UCS2 decision follows the document's
// confirmed character set and its write steps go to the main frame's progress window.
#pragma once

#include <memory>

#include "document/phone_book_sim.h"

class CGuiDoc;

std::unique_ptr<CPhoneBookSim> MakeDocSimPhoneBook(CGuiDoc& doc);
