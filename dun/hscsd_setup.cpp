// The card's set-up before a CSD dial: the bearer service, then the HSCSD channel
// configuration of the profile's row of the speed table.
#include "common/debug_trace.h"
#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dun/dun_result.h"
#include "dun/hscsd.h"
#include "platform/trace.h"

namespace {

// The dial-up layer's class word for its DAL commands.
inline constexpr int32_t kDunClassWord = 3;

template <class Args>
bool Send(int32_t cmdId, const Args& args) {
  DalCmdRecord cmd{};
  cmd.classWord = kDunClassWord;
  cmd.cmdId = cmdId;
  *DalArgs<Args>(&cmd) = args;
  return dalSendCmd(&cmd) == DAL_OK;
}

}  // namespace

int DunSetupHscsd(const char* name, const DunConnectionProfile* profile, int32_t* cmdId) {
  const DunCsdSpeed* row = DunFindCsdSpeed(profile->csd.lineType, profile->csd.bitRate);
  if (!row) {
    DebugTrace("DunSetupHscsd: %s: no speed for line type %u at bit rate %u",
               platform::TraceEscape(name ? name : "").c_str(), profile->csd.lineType, profile->csd.bitRate);
    return DUN_ERR_FAILED;
  }
  const bool transparent = profile->csd.transparentMode != 0;

  DalBearerArgs bearer{row->bearerSpeed, row->bearerName, transparent ? 0 : row->connectionElement};
  if (!Send(DAL_CMD_SET_BEARER_SRV_TYPE, bearer)) return DUN_ERR_DAL;

  int32_t last;
  bool sent;
  if (transparent) {
    last = DAL_CMD_SET_TRANSPARENT_CALL_CONFIG;
    sent = Send(last, DalTwoIntsArgs{kDunTransparentRxSlots, kDunTransparentCodings});
  } else {
    last = DAL_CMD_SET_NONTRANSPARENT_CALL_CONFIG;
    sent = Send(last, DalNonTransparentArgs{row->airRate, row->rxSlots, row->topRxSlots, row->codings});
  }
  if (!sent) return DUN_ERR_DAL;
  *cmdId = last;
  return DUN_OK;
}
