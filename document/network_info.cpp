/*
 * Keeps the operator name, its numeric code and the location area code in step, by starting two
 * follow-up queries whenever the name changes. OnUpdate takes each long-form answer and compares
 * it with the stored name; a new non-empty name queues one request list for the numeric code and
 * one for the registration. Both lists report to the same sink, which refreshes the owner once the
 * two items are valid. The request items are members used again for every query, so a query whose
 * item is still pending is not queued a second time. The text getters read straight from the
 * items' responses.
 */
#include "document/network_info.h"

#include <algorithm>
#include <cstring>

#include "common/debug_trace.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/field_text.h"

namespace {

constexpr int32_t kCopsSetFormatOnly = 3;
constexpr int32_t kCopsLongAlphanumeric = 0;
constexpr int32_t kCopsNumeric = 2;

// Fills the set arguments for a change of answer format alone: with mode 3 the command selects no
// operator, which is why the name stays empty.
void BuildFormatSwitch(CDalData& item, int32_t format) {
  auto* args = item.setParams.As<DalOperatorSelectArgs>();
  args->encode = 0;
  args->mode = kCopsSetFormatOnly;
  args->format = format;
  args->operatorName[0] = 0;
}

}  // namespace

// The base item can both get and set, numeric_ and registration_ only get, and the two format
// items only set. The arguments of the format items never change, so they are built once here and
// used for each numeric query.
CNetworkInfo::CNetworkInfo(CNetworkInfoOwner* owner)
    : CDalData(DAL_CMD_GET_CUR_REG_NET_OP, 0, DAL_RSP_CUR_REG_NET_OP, sizeof(DalOperatorPart),
               DAL_CMD_SET_CUR_REG_NET_OP, sizeof(DalOperatorSelectArgs)),
      owner_(owner),
      numeric_(DAL_CMD_GET_CUR_REG_NET_OP, 0, DAL_RSP_CUR_REG_NET_OP, sizeof(DalOperatorPart), kDalNoCommand, 0),
      registration_(DAL_CMD_GET_GSM_REG_STATUS, 0, DAL_RSP_GSM_REG_STATUS, sizeof(DalRegPart), kDalNoCommand, 0),
      numericFormat_(kDalNoCommand, 0, kDalNoResponse, 0, DAL_CMD_SET_CUR_REG_NET_OP, sizeof(DalOperatorSelectArgs)),
      longFormat_(kDalNoCommand, 0, kDalNoResponse, 0, DAL_CMD_SET_CUR_REG_NET_OP, sizeof(DalOperatorSelectArgs)),
      sink_(this, &CNetworkInfo::OnQueryDone) {
  BuildFormatSwitch(numericFormat_, kCopsNumeric);
  BuildFormatSwitch(longFormat_, kCopsLongAlphanumeric);
}

void CNetworkInfo::OnUpdate() {
  auto* op = response.As<DalOperatorPart>();
  // An answer given while the card was switched to the numeric format (a list that ran
  // while the numeric query waited) carries digits, not the operator's name: the long form
  // keeps the name it had.
  if (op->format == kCopsNumeric) {
    DebugTrace("CNetworkInfo: numeric operator answer ignored for the operator name\n");
    op->format = kCopsLongAlphanumeric;
    // Clearing the whole field and copying at most its size less one keeps the text terminated,
    // however long the stored name is.
    std::memset(op->name, 0, sizeof op->name);
    std::memcpy(op->name, operatorName_.data(), std::min(operatorName_.size(), sizeof op->name - 1));
    // Leaving here keeps operatorName_ as it was. Otherwise the digits would count as a new name
    // and start another pair of queries.
    return;
  }
  const std::string name = FieldText(op->name, sizeof op->name);
  // A repeated answer with the same name ends here, so regular polling does not queue the
  // follow-up queries each time.
  if (name == operatorName_) return;
  operatorName_ = name;
  if (name.empty()) {
    // Only the first byte of each text is cleared. The items keep their state, but MccMncText and
    // LacText then return empty strings.
    numeric_.response.As<DalOperatorPart>()->name[0] = 0;
    registration_.response.As<DalRegPart>()->lac[0] = 0;
    return;
  }
  UpdateMccMnc();
  UpdateLac();
}

void CNetworkInfo::UpdateMccMnc() {
  DebugTrace("Updating MCC-MNC");
  if (numeric_.IsPending()) return;
  CDalRequestList list;
  // The order matters: switch to numeric, ask, switch back. Without the last step later answers
  // would stay numeric, and OnUpdate would pass over each of them as a source of the name.
  list.AddSet(&numericFormat_);
  list.AddGet(&numeric_);
  list.AddSet(&longFormat_);
  list.SetSink(&sink_, 0);
  CDalDataMgr::Queue(list);
}

void CNetworkInfo::UpdateLac() {
  DebugTrace("Updating LAC");
  if (registration_.IsPending()) return;
  CDalRequestList list;
  list.AddGet(&registration_);
  list.SetSink(&sink_, 0);
  CDalDataMgr::Queue(list);
}

// Serves both lists, whichever finishes first. If the location area code arrives while the numeric
// code is still awaited, nothing is refreshed; the completion that makes the second item valid
// does it.
bool CNetworkInfo::OnQueryDone(int32_t, int32_t, DalContext, int32_t) {
  // Both answers in and neither still asked for: a query that only re-reads valid data
  // does not refresh before it has completed.
  if (numeric_.getState == DALDATA_VALID && registration_.getState == DALDATA_VALID && owner_)
    owner_->RefreshStatus();
  return false;
}

std::string CNetworkInfo::OperatorText() const {
  const auto* op = response.As<DalOperatorPart>();
  return FieldText(op->name, sizeof op->name);
}

std::string CNetworkInfo::MccMncText() const {
  if (!numeric_.IsValid()) return {};
  const auto* op = numeric_.response.As<DalOperatorPart>();
  return FieldText(op->name, sizeof op->name);
}

std::string CNetworkInfo::LacText() const {
  if (!registration_.IsValid()) return {};
  const auto* reg = registration_.response.As<DalRegPart>();
  return FieldText(reg->lac, sizeof reg->lac);
}
