// The dial-up status the document's pump hands to the link, in its first form: it goes
// straight on to the document's connection handling.
#include "document/modem_link.h"

void CModemLink::ReportConnectionStatus(int status) {
  if (doc_) doc_->OnConnectionStatus(status);
}
