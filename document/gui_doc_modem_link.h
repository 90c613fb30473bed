// The modem link the program's document owns: a CModemLink whose document is the CGuiDoc
// through its port, with the application's configuration and preferences.
#pragma once

#include "document/gui_doc_link_port.h"
#include "document/modem_link.h"

class CGuiDocModemLink final : public CModemLink {
 public:
  // The document, the configuration and the preferences outlive the link.
  CGuiDocModemLink(CGuiDoc& doc, CModemConfig& config, COptions& options)
      : CModemLink(nullptr), port_(doc, config, options) {
    SetDocument(&port_);
  }
  // The port goes before the link's own teardown: the link is told first.
  ~CGuiDocModemLink() override { SetDocument(nullptr); }

 private:
  CGuiDocLinkPort port_;
};
