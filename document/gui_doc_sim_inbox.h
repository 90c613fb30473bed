// The document's SIM inbox: an in-memory message folder whose removals delete the
// messages' entries on the SIM through the document.
#pragma once

#include <memory>

#include "document/gui_doc_parts.h"

class CGuiDoc;

// The document's SIM inbox mailbox; the document outlives it.
std::unique_ptr<CGuiDocMailbox> MakeDocSimInbox(CGuiDoc& doc);
