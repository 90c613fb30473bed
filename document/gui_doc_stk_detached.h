// The SIM toolkit attachment of a document that runs without the toolkit engine: nothing
// is initialised, hooked or detached.
#pragma once

#include "document/gui_doc_parts.h"

class CGuiDocStkDetached final : public CGuiDocStk {
 public:
  void StkInit(CGuiDoc&) override {}
  void StkAttach(CGuiDocLink&) override {}
  void StkShutdown() override {}
};
