/*
 * Answers operator, network-code and location-area queries from the network information and last
 * status the document holds, sending nothing to the card. It also rebuilds the network name table
 * from the operator list.
 */
#include <cstring>
#include <vector>

#include "dal/dal_codec.h"
#include "common/modem_config.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"

namespace {

// A field that fills its whole array has no terminator, so the length is capped at its size.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

std::string CGuiDoc::GetOperatorName() const {
  if (!networkInfo_.IsValid()) return {};
  const std::string alpha = networkInfo_.OperatorText();
  std::vector<char> out(sizeof(DalOperatorPart::name));
  dalDecodeAlphaText(out.size(), alpha.c_str(), out.data());  // a malformed tail keeps what decoded
  return out.data();
}

std::string CGuiDoc::GetMccMnc() const { return networkInfo_.MccMncText(); }

std::string CGuiDoc::GetLac() const {
  const CDalData& status = *items_[GUIDOC_ITEM_STATUS - 1];
  if (status.IsValid()) {
    const auto* record = status.response.As<DalStatusMacroRecord>();
    std::string lac = FieldText(record->gsmReg.lac, sizeof record->gsmReg.lac);
    // An empty area code in a valid status also falls through to the network information.
    if (!lac.empty()) return lac;
  }
  return networkInfo_.LacText();
}

void CGuiDoc::BuildNetworkNames() {
  networkNames_.Build(Item(GUIDOC_ITEM_OPERATOR_LIST).response.As<DalOperatorListPayload>(),
                      NetworkNamesUseBuiltIn(config_.UseUcs2OpList));
}
