// What the Information dialog shows, filled and refreshed from the document and its data
// items without a window: the program's and the card's identity, the numbers the card
// holds, and the connection (APN or HSCSD speed, IP address, DNS servers).
#pragma once

#include <cstdint>
#include <string>

#include "document/dal_request.h"

class CGuiDoc;
struct DunConnectionProfile;
struct DunIpInfo;

namespace ui {

struct InformationLines {
  std::string programVersion;
  std::string driverVersion;
  std::string modemModel;
  std::string modemVersion;
  std::string serialNumber;
  std::string subscriberId;
  std::string iccid;
  std::string voiceNumber;
  std::string serviceCentre;
  std::string voiceMail;
  std::string apnLabel;  // empty: the template's "APN:" stays
  std::string apn;
  std::string ipAddress;
  std::string dnsAddress;
  std::string lastStatus;
};

class InformationModel {
 public:
  explicit InformationModel(CGuiDoc& doc) : doc_(doc) {}

  // The identity lines, the last status, and the connection lines of the document's
  // connection (its stored profile and the adapter's IP information) or "Not Connected".
  void Load();
  // The connection lines of a connected profile (null: one that cannot be read) and of the
  // IP query's outcome (`ipResult` 0: `ip` is filled; otherwise the lines stay empty).
  void LoadConnection(const DunConnectionProfile* profile, int ipResult, const DunIpInfo& ip);
  // The lines of a connection that is not up.
  void LoadNotConnected();

  // The requests for the numbers (and the HSCSD parameters of a CSD call). False when
  // every request is already valid: the caller refreshes at once instead of queueing.
  bool BuildRequests(CDalRequestList* list);
  // The numbers and the HSCSD speed from the items' answers; an item without a valid
  // answer leaves its line as it was.
  void Refresh();

  bool Connected() const { return connected_; }
  int32_t ConnectionType() const { return connectionType_; }
  InformationLines lines;

 private:
  CGuiDoc& doc_;
  bool connected_ = false;
  int32_t connectionType_ = -1;  // 0 GPRS, 1 CSD, -1 none or unknown
};

// "Rx: %5.1fk Tx: %5.1fk" for the slots at the channel rate of the coding word (9600 for
// bit 4, else 14400 for bit 8, else 0), in kbit/s.
std::string HscsdSpeedText(int32_t rxSlots, int32_t txSlots, int32_t coding);

}  // namespace ui
