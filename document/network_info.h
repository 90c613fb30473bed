// The document's cached view of the network the card is registered on. The object is
// itself the long-form operator item (get "+COPS?", set "+COPS=" for the current-networks
// pane) and holds the numeric operator item, the registration item with its location area
// code, and the operator name last seen. A new operator name makes it ask for the numeric
// code (switching the card to the numeric format and back around one "+COPS?") and for the
// location area code; once both have completed the owner refreshes its status display.
#pragma once

#include <string>

#include "document/dal_data.h"
#include "document/dal_request.h"
#include "document/dal_result_sink.h"

// What the network info needs of its owner (the document).
class CNetworkInfoOwner {
 public:
  virtual ~CNetworkInfoOwner() = default;
  virtual void RefreshStatus() = 0;
};

class CNetworkInfo : public CDalData {
 public:
  explicit CNetworkInfo(CNetworkInfoOwner* owner);
  ~CNetworkInfo() override = default;

  // After an answer was copied into the long-form response: a new operator name asks for
  // the numeric code and the location area code; an empty one clears both.
  void OnUpdate() override;
  // Queues the numeric operator query (unless one is pending).
  void UpdateMccMnc();
  // Queues the registration query (unless one is pending).
  void UpdateLac();
  // Completion of both queries; always false, so a failure does not stop its list.
  bool OnQueryDone(int32_t cmdId, int32_t rspId, DalContext context, int32_t status);

  // The long-form operator name last taken over.
  const std::string& OperatorName() const { return operatorName_; }
  // The operator text of the long-form response, and the numeric operator (MCC and MNC)
  // and the location area code as their items hold them (empty while none).
  std::string OperatorText() const;
  std::string MccMncText() const;
  std::string LacText() const;

  CDalData& NumericItem() { return numeric_; }
  CDalData& RegistrationItem() { return registration_; }

 private:
  CNetworkInfoOwner* owner_;
  CDalData numeric_;       // "+COPS?" asked while the card answers in numeric format
  CDalData registration_;  // "+CREG?"
  std::string operatorName_;
  CDalData numericFormat_;  // "+COPS=3,2"
  CDalData longFormat_;     // "+COPS=3,0"
  CDalMemberSink<CNetworkInfo> sink_;
};
