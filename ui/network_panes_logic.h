// What the current-network and preferred-networks panes decide without a window: the rows
// of an operator scan, the check of a name bound for the AT line, and the editing of the
// ordered preferred list with the slot writes that store it on the SIM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DalNetOpPayload;
struct DalPreferNetPayload;
class CNetworkNames;

namespace ui {

// ---- the operator scan

// One listed network of a scan: the scan entry it shows, its long name (decoded from the
// SIM alpha coding) and the row's text, "<long name> (<status word>)".
struct ScanRow {
  int entry = -1;
  int32_t status = 0;
  std::string longName;
  std::string text;
};

// A scan text decoded from the SIM alpha coding; a text without the UCS2 marker, or one
// that does not decode, stays as it is.
std::string DecodeScanName(const char* text);

// The listed networks of a scan, in the scan's order: every entry whose decoded long name
// has at least two characters. `statusWords` is string list 32928 (status 1 to 3 name
// themselves, any other status is word 0). The answer itself is left as it is, so a pane
// shown again decodes the card's texts, never its own.
std::vector<ScanRow> BuildScanRows(const DalNetOpPayload& scan, const std::vector<std::string>& statusWords);

// The first entry the card reports as current (status 2); -1 when none.
int CurrentScanEntry(const DalNetOpPayload& scan);

// Whether a name can stand between double quotes on an AT line: valid UTF-8 free of '"'
// and of control characters (CR, LF, Ctrl-Z and the rest).
bool IsQuotableName(const std::string& name);

// ---- the preferred list

// The names of the SIM's preferred list, in the list's order: each entry's code named by the
// table; codes the table does not know (and emptied slots) give no name.
std::vector<std::string> PreferredNames(const DalPreferNetPayload& list, const CNetworkNames& names);

// Appends each chosen name that is not yet listed (exact comparison), in order, while the
// list has fewer than `slots` rows.
void AddPreferredNames(std::vector<std::string>* rows, const std::vector<std::string>& chosen, int slots);

// Moves every selected row one place up (or down) by exchanging it with its neighbour; the
// selection moves with the text, so a block of selected rows moves as a block. Nothing
// moves when the first (last) row is selected. `selected` holds ascending row numbers.
void MovePreferredRows(std::vector<std::string>* rows, std::vector<int>* selected, bool up);

// Deletes the selected rows; returns the row to select afterwards: the one now at the
// topmost deleted row's place, else the last row (-1 for an empty list or no selection).
int RemovePreferredRows(std::vector<std::string>* rows, const std::vector<int>& selected);

// One slot write of an apply.
struct PreferredWrite {
  int32_t slot = 0;
  std::string code;  // empty: the slot is emptied
  bool operator==(const PreferredWrite&) const = default;
};

// The writes that store `rows` on the SIM: slot 1, 2, ... with each row's code ("0" for a
// name the table does not know), then an empty write for every slot of the cached list
// above the rows. A slot of the cached list is emptied once however often the card listed
// it; slots below 1, and above `slots` when the SIM's count is known (above 0), are left
// alone.
std::vector<PreferredWrite> PreferredWrites(const std::vector<std::string>& rows, const CNetworkNames& names,
                                            const DalPreferNetPayload* cached, int slots);

// The cached list after the writes: one entry each (emptied slots with empty codes).
void StorePreferredWrites(const std::vector<PreferredWrite>& writes, DalPreferNetPayload* cached);

}  // namespace ui
