// The dispatch of DAL records: each record taken off the DAL's queue goes to the SIM
// toolkit hook (toolkit events only), then to the response hook, then to the document by
// its id; whoever keeps it frees it.
#include <algorithm>
#include <cstring>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "dal/dal_codec.h"
#include "dal/dal_evt_payloads.h"
#include "dal/dal_payloads.h"
#include "document/field_text.h"
#include "document/gui_doc_states.h"
#include "document/modem_link.h"

namespace {

// Copied with memcpy so that the payload needs no particular alignment. Index 1 starts at payload
// + 4; the index is not checked, so it must lie within the payload.
int32_t Word(const DalRspEvtRecord* r, int index) {
  int32_t w;
  std::memcpy(&w, r->payload + index * sizeof w, sizeof w);
  return w;
}

std::string Text(const DalRspEvtRecord* r) { return FieldText(DalPayload<DalTextPayload>(r)->text); }

// A copy of a payload record whose text fields are terminated within their room.
template <class T>
T TerminatedCopy(const DalRspEvtRecord* r) {
  // The copy itself ends no text: each caller runs Terminate on the text fields of its record. T
  // must be trivially copyable.
  T copy;
  std::memcpy(&copy, r->payload, sizeof copy);
  return copy;
}

// Overwrites the last byte, so a completely full field loses its last character. The size must be
// at least 1.
void Terminate(char* field, size_t size) { field[size - 1] = 0; }

// Relies on the toolkit event ids forming one unbroken range between these two.
bool IsStkEvent(int32_t id) { return id >= DAL_EVT_STK_DISP_TEXT && id <= DAL_EVT_STK_MENU_RESET; }

}  // namespace

// Empties the queue until it returns null. Ownership of each record passes to dalEventCallback.
void CModemLink::PumpEvents() {
  while (DalRspEvtRecord* record = dalGetRspEvt()) dalEventCallback(record);
}

// Owns the record from here on. It is freed at once without a document, or at the end, unless a
// hook returns true; that hook has then taken it over and must free it.
void CModemLink::dalEventCallback(DalRspEvtRecord* r) {
  if (!r) return;
  if (!doc_) {
    dalFreeRspEvt(r);
    return;
  }
  // Only in a completion is the first word looked up as a command for the trace; other records are
  // traced without a command name.
  const bool complete = r->kind == DAL_KIND_RESPONSE && r->id == DAL_RSP_CMD_COMPLETE;
  DebugTrace("dalEventCallback: %d : %s %s\n", r->id, dalRspEvtName(r), complete ? dalCmdName(Word(r, 0)) : "");

  // A toolkit event that the first hook turns down is still offered to the response hook, and then
  // falls through to the document.
  if (r->kind == DAL_KIND_EVENT && IsStkEvent(r->id) && stkHook_ && stkHook_(r)) return;
  if (responseHook_ && responseHook_(r)) return;

  CModemLinkDoc& doc = *doc_;
  if (r->kind == DAL_KIND_RESPONSE) {
    switch (r->id) {
      case DAL_RSP_OP_STATE:
        doc.SetRadioState(Word(r, 0));
        doc.PostEvent(GUIDOC_EV_OP_STATE);
        break;
      case DAL_RSP_DEV_SER_NUM:
        doc.SetSerialNumber(Text(r));
        break;
      case DAL_RSP_DEV_SW_REV:
        doc.SetSoftwareRevision(Text(r));
        break;
      case DAL_RSP_DEV_MODEL_ID:
        doc.SetModel(Text(r));
        // GetFwVersion asks for the model last, so this answer signals that the whole set is in.
        doc.PostEvent(GUIDOC_EV_GET_FW_VERSION_OK);
        break;
      case DAL_RSP_SIM_ISMI:
        doc.SetSubscriberId(Text(r));
        doc.SetSimInfoState(4);
        break;
      case DAL_RSP_SIM_ICCID:
        doc.SetSimSerialNumber(Text(r));
        break;
      case DAL_RSP_SIM_SRV_PRV_NAME: {
        // Decoded from a terminated copy of the field, back into the field.
        auto* spn = DalPayload<DalSpnPayload>(r);
        // The decoder writes into spn->name, so it needs a source that does not overlap it. If
        // decoding fails, the terminated raw text is put back, because the field may be partly
        // written.
        char alpha[sizeof spn->name];
        std::memcpy(alpha, spn->name, sizeof alpha);
        Terminate(alpha, sizeof alpha);
        if (dalDecodeAlphaText(sizeof spn->name, alpha, spn->name) != DAL_OK) std::memcpy(spn->name, alpha, sizeof alpha);
        doc.SetProviderName(FieldText(spn->name));
        doc.SetProviderNamePresent(spn->displayCondition != 0);
        break;
      }
      case DAL_RSP_CUR_REG_NET_OP: {
        CDalData& info = doc.NetworkInfoItem();
        // The smaller size keeps the copy within both the item's buffer and the operator part of
        // the payload.
        std::memcpy(info.response.Data(), r->payload, std::min<size_t>(info.response.Size(), sizeof(DalOperatorPart)));
        info.getState = DALDATA_VALID;
        break;
      }
      case DAL_RSP_PHBK_MEM_SELECT:
        doc.SetPhonebookMem(Word(r, 1), Word(r, 2));
        doc.PostEvent(GUIDOC_EV_SIM_READY);
        break;
      case DAL_RSP_SEND_SMS_MSG:
        // OnCommandComplete reads this flag when the command's completion arrives. Without it, the
        // completion would report the message as failed.
        smsSendAnswered_ = true;
        doc.UpdateMessageSent(true, -1, 0);
        break;
      case DAL_RSP_VOICE_MAIL_STATUS:
        doc.SetVoiceMailIndication(Word(r, 1) != 0);
        break;
      case DAL_RSP_AT_PARSER_ERROR:
      case DAL_RSP_CME_ERROR:
      case DAL_RSP_CMS_ERROR:
      case DAL_RSP_CMD_TIMEOUT:
        // The id goes along because only CME and CMS errors carry an error code in the second
        // word.
        HandleError(r, r->id);
        break;
      case DAL_RSP_CMD_COMPLETE:
        OnCommandComplete(Word(r, 0));
        break;
      case DAL_RSP_GPRS_CONNECT:
        // Only a refusal is acted on here; a nonzero word changes nothing.
        if (Word(r, 0) == 0) doc.OnConnectionStatus(11);  // the driver refused: GPRS modem busy
        break;
      case DAL_RSP_OPEN_PASSTHROUGH:
        if (Word(r, 0) != 0) {
          // Stored before the event is posted, so that whoever handles the event finds the verdict
          // in place.
          doc.SetFlashVerdict(Word(r, 1));
          doc.PostEvent(GUIDOC_EV_OPEN_PASSTHROUGH_OK);
        } else {
          doc.PostEvent(GUIDOC_EV_OPEN_PASSTHROUGH_FAILED);
        }
        break;
      case DAL_RSP_CLOSE_PASSTHROUGH:
        doc.PostEvent(Word(r, 0) != 0 ? GUIDOC_EV_CLOSE_PASSTHROUGH_OK : GUIDOC_EV_CLOSE_PASSTHROUGH_FAILED);
        break;
      case DAL_RSP_FIRMWARE_DOWNLOAD:
        doc.PostEvent(Word(r, 0) != 0 ? GUIDOC_EV_FW_DOWNLOAD_COMPLETE : GUIDOC_EV_FW_DOWNLOAD_FAILED);
        break;
      default:
        break;
    }
  } else if (r->kind == DAL_KIND_EVENT) {
    switch (r->id) {
      case DAL_EVT_GPRS_REG_STATUS:
        doc.SetGprsRegistration(Word(r, 0));
        // The new status is stored first, since the connect check reads it back from the document.
        // Without a connect waiting for the attach, the status is only recorded.
        if (waitingForAttach_) CheckAutoConnect();
        break;
      case DAL_EVT_SMS_MSG_RCV:
        doc.OnSmsIndication(DalPayload<DalSmsReceivedEvent>(r)->simIndex);
        break;
      case DAL_EVT_SMS_MSG: {
        // Works on a local copy, which lives only for this call into the document.
        DalSmsRecord message = TerminatedCopy<DalSmsRecord>(r);
        Terminate(message.sca, sizeof message.sca);
        Terminate(message.originator, sizeof message.originator);
        Terminate(message.text, sizeof message.text);
        doc.ShowClass0Message(message);
        break;
      }
      case DAL_EVT_SMS_STATUS_REPORT:
        doc.ReadStatusReport(Word(r, 0));
        break;
      case DAL_EVT_BCAST_MSG: {
        DalCellBroadcastPage page = TerminatedCopy<DalCellBroadcastPage>(r);
        Terminate(page.text, sizeof page.text);
        doc.ShowCellBroadcast(page);
        break;
      }
      case DAL_EVT_CARD_RESET_INITIATED:
        doc.PostEvent(GUIDOC_EV_CARD_RESET_DONE);
        break;
      case DAL_EVT_VOICE_MAIL_INDICATION:
        doc.SetVoiceMailIndication(Word(r, 1) != 0);
        break;
      case DAL_EVT_FIRMWARE_PROGRESS:
        doc.SetProgress(Word(r, 0), Word(r, 1));
        doc.PostEvent(GUIDOC_EV_FW_DOWNLOAD_UPDATE);
        break;
      case DAL_EVT_CARD_EJECT:
        doc.PostEvent(GUIDOC_EV_CARD_EJECTED);
        break;
      default:
        break;
    }
  }
  // Reached by every record that no hook kept, including those of an unknown kind or id.
  dalFreeRspEvt(r);
}
