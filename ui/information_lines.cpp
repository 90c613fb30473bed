/*
 * Turns the document's state, a connection profile, an IP query and the data items' answers into
 * display strings. Load fills what is known at once, clears the number lines and settles whether a
 * connection is up and of which type. BuildRequests and Refresh both depend on that state, so Load
 * comes before them. BuildRequests then collects the items to query, and Refresh copies their
 * valid answers into the lines.
 */
#include "ui/information_lines.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/res_util.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/gui_doc_items.h"
#include "dun/connection_profile.h"
#include "dun/statistics_ip_info.h"
#include "ui/file_version_text.h"

namespace ui {

namespace {

constexpr uint32_t kIdsConnectionStates = 32883;  // "Not Connected;..."
constexpr uint32_t kIdsSpeed = 32889;             // "Speed"
constexpr int32_t kConnected = 1;

// An index past the end of the list gives an empty string.
std::string ListItem(uint32_t id, size_t index) {
  std::vector<std::string> items;
  LoadStringList(id, &items);
  return index < items.size() ? items[index] : std::string();
}

// Takes the text of a fixed-size array. The length stops at N, so an array filled to its last
// character, without a closing zero, is not read past its end.
template <size_t N>
std::string Field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

}  // namespace

// For example, 3 receive slots and 1 transmit slot with coding 8 give 3 * 14400 / 1000 = 43.2 and
// 14.4. When both bits are set (coding 12), bit 4 wins and the rate is 9600.
std::string HscsdSpeedText(int32_t rxSlots, int32_t txSlots, int32_t coding) {
  const int rate = (coding & 4) ? 9600 : (coding & 8) ? 14400 : 0;
  char text[64];
  std::snprintf(text, sizeof text, "Rx: %5.1fk Tx: %5.1fk", static_cast<double>(rxSlots) * rate / 1000.0,
                static_cast<double>(txSlots) * rate / 1000.0);
  return text;
}

void InformationModel::Load() {
  lines.programVersion = FileVersionText();
  lines.driverVersion = doc_.GetDriverVersion();
  lines.modemModel = doc_.GetModel();
  lines.modemVersion = doc_.GetSoftwareRevision();
  lines.serialNumber = doc_.GetSerialNumber();
  lines.subscriberId = doc_.GetImsi();
  lines.iccid = doc_.GetSimSerialNumber();
  // The number lines start empty because Refresh skips items without a valid answer; text from an
  // earlier load would otherwise remain.
  lines.voiceNumber.clear();
  lines.serviceCentre.clear();
  lines.voiceMail.clear();
  lines.lastStatus = doc_.GetLastMessage();

  connected_ = doc_.GetConnectionState() == kConnected;
  if (!connected_) {
    LoadNotConnected();
    return;
  }
  DunConnectionProfile profile{};
  CGuiDocLink* link = doc_.Link();
  // Without a link or a readable profile the connection still counts as up, but LoadConnection
  // gets null and sets the type to -1.
  const bool read = link && link->GetConnection(doc_.GetConnectionName(), &profile);
  // Zeroed first: a failed query leaves nothing of an earlier one behind.
  DunIpInfo ip{};
  const int ipResult = DunGetIpInfo(&ip);
  LoadConnection(read ? &profile : nullptr, ipResult, ip);
}

void InformationModel::LoadNotConnected() {
  connected_ = false;
  connectionType_ = -1;
  const std::string notConnected = ListItem(kIdsConnectionStates, 0);
  lines.apnLabel.clear();
  lines.apn = notConnected;
  lines.ipAddress = notConnected;
  lines.dnsAddress = notConnected;
}

void InformationModel::LoadConnection(const DunConnectionProfile* profile, int ipResult, const DunIpInfo& ip) {
  connected_ = true;
  connectionType_ = profile ? static_cast<int32_t>(profile->type) : -1;
  lines.apnLabel.clear();
  lines.apn.clear();
  if (profile && profile->type == DUN_PROFILE_GPRS) {
    // The secondary APN needs both its switch and a nonzero index; otherwise the first APN is
    // shown.
    const bool secondary = profile->gprs.useSecondaryApn != 0 && profile->gprs.apnIndex != 0;
    lines.apn = secondary ? Field(profile->gprs.secondaryApn) : Field(profile->gprs.apn);
  } else if (profile && profile->type == DUN_PROFILE_CSD) {
    // Only the label is set for a CSD call. The line itself stays empty until Refresh has the
    // HSCSD parameters.
    char label[128];
    std::snprintf(label, sizeof label, "HSCSD %s:", ListItem(kIdsSpeed, 0).c_str());
    lines.apnLabel = label;
  }
  if (ipResult == 0) {
    char address[32];
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", ip.ipAddress[0], ip.ipAddress[1], ip.ipAddress[2],
                  ip.ipAddress[3]);
    lines.ipAddress = address;
    lines.dnsAddress = Field(ip.dns);
  } else {
    lines.ipAddress.clear();
    lines.dnsAddress.clear();
  }
}

bool InformationModel::BuildRequests(CDalRequestList* list) {
  list->Clear();
  SetParamWord(doc_.Item(GUIDOC_ITEM_VOICE_MAIL_CENTRE).getParams, 0, 1);
  list->AddGetOptional(&doc_.Item(GUIDOC_ITEM_MSISDN_CONFIG));
  list->AddGetOptional(&doc_.Item(GUIDOC_ITEM_MSISDN_DATA));
  list->AddGetOptional(&doc_.Item(GUIDOC_ITEM_VOICE_MAIL_CENTRE));
  list->AddGetOptional(&doc_.Item(GUIDOC_ITEM_SMS_CENTRE));
  // The HSCSD item is asked for only on a CSD call, and with AddGet where the others use
  // AddGetOptional.
  if (connected_ && connectionType_ == static_cast<int32_t>(DUN_PROFILE_CSD))
    list->AddGet(&doc_.Item(GUIDOC_ITEM_HSCSD_PARAMS));
  return !list->AllValid();
}

void InformationModel::Refresh() {
  const CDalData& config = doc_.Item(GUIDOC_ITEM_MSISDN_CONFIG);
  const CDalData& numbers = doc_.Item(GUIDOC_ITEM_MSISDN_DATA);
  const auto* flags = config.response.As<DalMsisdnConfigPayload>();
  const auto* own = numbers.response.As<DalMsisdnPayload>();
  // The own number needs both items: the configuration's first flag must be set, and the number
  // list must be valid.
  if (config.IsValid() && numbers.IsValid() && flags && own && flags->flag[0] != 0) {
    // The count is part of the answer, so it is held between 0 and kDalMsisdnMax before it bounds
    // the loop; a negative count reads no entry.
    const int count = own->count < 0 ? 0 : own->count > kDalMsisdnMax ? kDalMsisdnMax : own->count;
    for (int i = 0; i < count; ++i) {
      // The first entry whose index is 0 supplies the number, wherever it stands in the list.
      // Without one the line keeps its text.
      if (own->entry[i].index == 0) {
        lines.voiceNumber = Field(own->entry[i].number);
        break;
      }
    }
  }
  const CDalData& centre = doc_.Item(GUIDOC_ITEM_SMS_CENTRE);
  if (const auto* p = centre.response.As<DalSmscPayload>(); p && centre.IsValid()) lines.serviceCentre = Field(p->number);
  const CDalData& voiceMail = doc_.Item(GUIDOC_ITEM_VOICE_MAIL_CENTRE);
  if (const auto* p = voiceMail.response.As<DalVoiceMailNumberPayload>(); p && voiceMail.IsValid())
    lines.voiceMail = Field(p->number);
  const CDalData& hscsd = doc_.Item(GUIDOC_ITEM_HSCSD_PARAMS);
  // On a CSD call the speed takes the place of the APN. Values 0 and 1 are the receive and
  // transmit slots, and value 3 is the coding word.
  if (connected_ && connectionType_ == static_cast<int32_t>(DUN_PROFILE_CSD) && hscsd.IsValid()) {
    if (const auto* p = hscsd.response.As<DalIntsPayload>()) lines.apn = HscsdSpeedText(p->value[0], p->value[1], p->value[3]);
  }
}

}  // namespace ui
