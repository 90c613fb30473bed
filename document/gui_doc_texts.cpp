// The document's texts and notices: the kind of code a PIN status asks for, the contact
// name of a message's number, and the windows of cell-broadcast and class 0 messages.
#include <algorithm>
#include <cstring>

#include "common/res_util.h"
#include "dal/dal_codec.h"
#include "dal/dal_sms_record.h"
#include "document/gui_doc.h"

namespace {

constexpr uint32_t kIdsSimPin = 2527;
constexpr uint32_t kIdsFirstSimPin = 2525;
constexpr uint32_t kIdsNetworkPin = 2515;
constexpr uint32_t kIdsNetworkSubsetPin = 2516;
constexpr uint32_t kIdsServiceProviderPin = 2517;
constexpr uint32_t kIdsCorporatePin = 2518;
constexpr uint32_t kIdsPin = 2529;
constexpr uint32_t kIdsPuk = 2530;

// Each PIN status that asks for a code: its kind's string, and whether it is the PUK.
struct PinKind {
  int32_t status;
  uint32_t stringId;
  bool puk;
};
constexpr PinKind kPinKinds[] = {
    {1, kIdsSimPin, false},              {2, kIdsSimPin, true},
    {4, kIdsFirstSimPin, false},         {5, kIdsFirstSimPin, true},
    {8, kIdsNetworkPin, false},          {9, kIdsNetworkPin, true},
    {10, kIdsNetworkSubsetPin, false},   {11, kIdsNetworkSubsetPin, true},
    {12, kIdsServiceProviderPin, false}, {13, kIdsServiceProviderPin, true},
    {14, kIdsCorporatePin, false},       {15, kIdsCorporatePin, true},
};

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string CGuiDoc::GetPinKindText(int32_t pinStatus) {
  const auto* kind = std::find_if(std::begin(kPinKinds), std::end(kPinKinds),
                                  [pinStatus](const PinKind& k) { return k.status == pinStatus; });
  if (kind == std::end(kPinKinds)) return {};
  std::string text = LoadResString(kind->stringId);
  if (kind->puk) ReplaceAll(text, LoadResString(kIdsPin), LoadResString(kIdsPuk));
  return text;
}

std::string CGuiDoc::FindContactName(const std::string& number) const {
  std::string digits = number;
  digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
  if (digits.empty()) return {};
  // The SIM book first, then the file book.
  const CGuiDocPhoneBook* const books[] = {simPhoneBook_.get(), filePhoneBook_.get()};
  for (const CGuiDocPhoneBook* book : books) {
    if (!book) continue;
    std::string name = book->FindNameByNumber(digits);
    if (!name.empty()) return name;
  }
  std::string best;
  int bestLength = 0;
  for (const CGuiDocPhoneBook* book : books) {
    if (!book) continue;
    int length = 0;
    std::string name = book->MatchNumber(digits, &length);
    if (!name.empty() && length > bestLength) {  // the SIM book, asked first, keeps a tie
      best = std::move(name);
      bestLength = length;
    }
  }
  return best;
}

void CGuiDoc::ShowCellBroadcast(const DalCellBroadcastPage& page) {
  ui_.DlgCellBroadcast(page.messageId, std::string(page.text, strnlen(page.text, sizeof page.text)));
}

void CGuiDoc::ShowClass0Message(const DalSmsRecord& record) { ui_.DlgSmsMessage(record); }
