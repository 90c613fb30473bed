// The connection combo box: a selection prompt, then the GPRS connections and (with
// SupportCSD) the CSD/HSCSD connections under their headers. Each item carries a letter as
// its item data: 's' the prompt, 'b' a blank line, 'G' and 'H' the headers, 'g' and 'h'
// a connection (its name after two blanks), 'n' the "  (none)" of an empty group.
#pragma once

#include <string>
#include <vector>

class CModemConfig;
class wxComboBox;

namespace ui {

// The stored connections' names (CGuiDoc::GetGprsConnectionNames and
// GetCsdConnectionNames; each call reads the store again). A result other than 0 leaves the
// list as filled so far.
class ConnectionNameSource {
 public:
  virtual ~ConnectionNameSource() = default;
  virtual int GetGprsConnectionNames(std::vector<std::string>* names) = 0;
  virtual int GetCsdConnectionNames(std::vector<std::string>* names) = 0;
};

// Refills the combo (strings 32876 and 32877 for the headers, the prompt and "(none)").
// With `gprsOnly` the list ends after the GPRS items, nothing is selected and the result
// is the GPRS count; otherwise the prompt is selected and the result counts both kinds
// (the CSD/HSCSD ones even when SupportCSD hides them).
int FillConnectionCombo(wxComboBox* combo, bool gprsOnly, ConnectionNameSource& source, const CModemConfig& config);

// The selected item's letter; 0 when nothing is selected.
char GetSelectedConnectionType(wxComboBox* combo);
// The selected item is a connection ('g' or 'h').
bool IsConnectionSelected(wxComboBox* combo);

}  // namespace ui
