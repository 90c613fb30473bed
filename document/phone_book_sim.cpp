/*
 * Mirrors the phone book on the SIM: changes made through Append, SetAt and RemoveAt alter the
 * entries in memory and queue a write to the card. QueueWrite packs each change into a SimWrite,
 * which travels as the request's context until OnWriteComplete frees it and tells the listener the
 * outcome. Memory changes at once, without waiting for the card, so the listener is where a failed
 * write becomes known. LoadFromCard and ForgetSlot change memory only. SetCapacity must come
 * before the first Append, which refuses entries beyond the total.
 */
#include "document/phone_book_sim.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/str_util.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_codec.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/field_text.h"

namespace {

constexpr int16_t kTypeUnknown = 129;
// Longest decoded name taken from the card.
constexpr size_t kLoadedNameChars = 87;

// The data items of one write, freed by the write's completion.
struct SimWrite {
  // Kept apart from the book's entry, which may have been removed or changed by the time the write
  // completes.
  int simIndex = 0;
  std::unique_ptr<CDalData> charset{new CDalData(kDalNoCommand, 0, kDalNoResponse, 0, DAL_CMD_SET_CHARACTER_SET,
                                                 sizeof(DalCharacterSetArgs))};
  std::unique_ptr<CDalData> entry{
      new CDalData(kDalNoCommand, 0, kDalNoResponse, 0, DAL_CMD_SET_PHBK_ENTRY, sizeof(DalPhbkWriteArgs))};
};

// In UTF-8 every byte after the first of a character has the form 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Counts characters at their first byte, so the cut never splits one. With a limit of 2, "aéb"
// gives "aé": "a" and the first byte of "é" raise the count to 2, its second byte passes
// uncounted, and "b" finds the limit reached. Quotes and control characters are dropped before
// counting and use up none of the limit.
std::string SimFieldText(const std::string& text, size_t maxChars) {
  std::string out;
  size_t chars = 0;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || u < 0x20 || u == 0x7F) continue;
    if (!IsContinuation(c) && chars++ == maxChars) break;
    out += c;
  }
  return out;
}

CPhoneBookSim::CPhoneBookSim(CPhoneBookSimOwner& owner) : owner_(owner), sink_(this, &CPhoneBookSim::OnWriteComplete) {}

CPhoneBookSim::~CPhoneBookSim() = default;  // the base frees the entries in memory only

void CPhoneBookSim::SetCapacity(int used, int total) {
  used_ = used;
  total_ = total;
}

// Copies the texts into the request's own arguments, so the caller may change or free the entry
// afterwards. An entry with empty texts is how RemoveAt blanks a slot.
void CPhoneBookSim::QueueWrite(const CPhoneBookEntry& entry) {
  auto write = std::make_unique<SimWrite>();
  write->simIndex = entry.GetSimIndex();
  const std::string name = SimFieldText(entry.GetName(), kSimNameMaxChars);
  const std::string number = SimFieldText(entry.GetNumber(), kSimNumberMaxChars);
  const bool ucs2 = owner_.IsCharacterSetConfirmed();
  const bool gsm = dalIsGsmText(name.c_str()) != 0;

  CDalRequestList list;
  if (ucs2) {
    auto* args = reinterpret_cast<DalCharacterSetArgs*>(write->charset->setParams.Data());
    // The character set command precedes the entry in the list, so the entry is written under the
    // set chosen for it. A name that fits the GSM alphabet goes out in PCCP437 and unencoded;
    // another one needs UCS2. If the character set is not confirmed, no switch is sent and encode
    // stays 0.
    args->charset = gsm ? DAL_CHARSET_PCCP437 : DAL_CHARSET_UCS2;
    list.AddSet(write->charset.get());
  }
  auto* args = reinterpret_cast<DalPhbkWriteArgs*>(write->entry->setParams.Data());
  args->encode = ucs2 && !gsm ? 1 : 0;
  args->index = static_cast<int16_t>(entry.GetSimIndex());
  args->type = kTypeUnknown;
  BoundedStrCopy(args->number, number.c_str(), sizeof args->number);
  BoundedStrCopy(args->name, name.c_str(), sizeof args->name);
  list.AddSet(write->entry.get());

  // release hands the SimWrite to the completion callback; until then nothing here may free it,
  // because the queued list points at its data items.
  list.SetSink(&sink_, reinterpret_cast<DalContext>(write.release()));
  // Asks for a completion even when the list is discarded, since that callback is what frees the
  // SimWrite.
  list.discardNotice = true;
  CDalDataMgr::Queue(list);
}

// Takes the SimWrite back from the context and frees it on return, so it must run just once per
// list. Progress moves only for the entry command and not for a discarded one, while the listener
// hears of both, with success only for kDalStatusComplete.
bool CPhoneBookSim::OnWriteComplete(int32_t cmdId, int32_t, DalContext context, int32_t status) {
  if (cmdId == DAL_CMD_SET_PHBK_ENTRY && status != kDalStatusDiscarded) owner_.StepProgress();
  std::unique_ptr<SimWrite> write(reinterpret_cast<SimWrite*>(context));
  if (listener_) listener_->OnSimWriteDone(write->simIndex, status == kDalStatusComplete);
  return true;
}

// Uses RemoveEntryAt rather than RemoveAt, so the slot on the card is not written.
bool CPhoneBookSim::ForgetSlot(int simIndex) {
  for (int i = 0; i < GetCount(); ++i)
    if (GetAt(i)->GetSimIndex() == simIndex) return RemoveEntryAt(i);
  return false;
}

bool CPhoneBookSim::Append(CPhoneBookEntry* entry) {
  // Taking ownership first means that an entry refused by a full book is freed here.
  std::unique_ptr<CPhoneBookEntry> owned(entry);
  if (GetCount() >= total_) return false;
  // Finds the lowest free slot: with a total of 5 and slots 1, 2 and 4 taken, the new entry gets
  // 3. As the book holds fewer entries than the total, at least one slot from 1 to the total is
  // free.
  int index = 1;
  if (total_ >= 1) {
    std::vector<bool> used(static_cast<size_t>(total_) + 1, false);
    for (int i = 0; i < GetCount(); ++i) {
      const int s = GetAt(i)->GetSimIndex();
      // Entries whose slot lies outside 1 to the total are ignored, which keeps the index within
      // the vector.
      if (s >= 1 && s <= total_) used[static_cast<size_t>(s)] = true;
    }
    while (index <= total_ && used[static_cast<size_t>(index)]) ++index;
  }
  owned->SetSimIndex(index);
  QueueWrite(*owned);
  return CPhoneBook::Append(owned.release());
}

bool CPhoneBookSim::RemoveAt(int index) {
  if (CPhoneBookEntry* e = GetAt(index)) {
    CPhoneBookEntry empty;
    // The blank entry carries the old slot number, so the write clears that slot and no other.
    empty.SetSimIndex(e->GetSimIndex());
    QueueWrite(empty);
  }
  return RemoveEntryAt(index);
}

void CPhoneBookSim::RemoveAll() {
  // Going from the last entry to the first keeps the remaining indexes valid while entries are
  // erased. Each entry gets its own blanking write.
  for (int i = GetCount(); i-- > 0;) RemoveAt(i);
}

void CPhoneBookSim::SetAt(int index, const CPhoneBookEntry& entry) {
  if (!GetAt(index)) return;
  // The slot written is the one in the passed entry, not that of the entry being replaced, so the
  // caller must have set its SIM index.
  QueueWrite(entry);
  CPhoneBook::SetAt(index, entry);
}

void CPhoneBookSim::LoadFromCard(const DalPhbkPayload& payload) {
  ClearEntries();
  // The clamp keeps a negative or oversized count from leading the loop outside the payload's
  // array.
  const int count = std::clamp(payload.count, 0, kDalPhbkMax);
  for (int i = 0; i < count; ++i) {
    const DalPhbkEntry& record = payload.entry[i];
    auto entry = std::make_unique<CPhoneBookEntry>(record);
    // Room for 87 characters of up to 4 UTF-8 bytes each and a terminator: 349 bytes.
    char name[kLoadedNameChars * 4 + 1];
    const std::string raw = FieldText(record.name);
    // If decoding fails, the entry keeps the undecoded name it was constructed with, so the record
    // is still loaded.
    if (dalDecodeAlphaText(sizeof name, raw.c_str(), name) == DAL_OK) entry->SetName(name);
    AppendLoaded(entry.release());
  }
}
