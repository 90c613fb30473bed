// Interim bodies of the document calls that the modem link makes for SMS receiving and the
// phone-book memory:
// each only traces what it was handed until the module that owns the behaviour gives it
// its own body.
#include "common/debug_trace.h"
#include "document/gui_doc.h"

void CGuiDoc::OnSmsIndication(int32_t simIndex) {
  DebugTrace("CGuiDoc::OnSmsIndication(%d): not handled yet\n", simIndex);
}

void CGuiDoc::ReadStatusReport(int32_t index) { DebugTrace("CGuiDoc::ReadStatusReport(%d): not handled yet\n", index); }

void CGuiDoc::SmsConfigFailed() { DebugTrace("CGuiDoc::SmsConfigFailed: not handled yet\n"); }

void CGuiDoc::RequestSmsConfig() { DebugTrace("CGuiDoc::RequestSmsConfig: not handled yet\n"); }

void CGuiDoc::SetPhonebookMem(int32_t used, int32_t total) {
  DebugTrace("CGuiDoc::SetPhonebookMem(%d, %d): not handled yet\n", used, total);
}
