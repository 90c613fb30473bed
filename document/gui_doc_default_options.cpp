/*
 * Hands out one COptions object, built on first use and shared.
 */
#include "common/options.h"
#include "document/gui_doc_parts.h"

COptions& CGuiDocMaker::Options() {
  static COptions defaults;
  return defaults;
}
