// Interim bodies of the document calls that the modem link makes for the connection status
// and the GPRS registration:
// each only traces what it was handed until the module that owns the behaviour gives it
// its own body.
#include "common/debug_trace.h"
#include "document/gui_doc.h"

void CGuiDoc::OnConnectionStatus(int32_t status) {
  DebugTrace("CGuiDoc::OnConnectionStatus(%d): not handled yet\n", status);
}

void CGuiDoc::SetGprsRegistration(int32_t status) {
  DebugTrace("CGuiDoc::SetGprsRegistration(%d): not handled yet\n", status);
}
