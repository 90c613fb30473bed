/*
 * Builds one flat list in which prompt, blanks, headers and connections are all ordinary items,
 * told apart by a letter in their client data. Filling reads the texts and names first and then
 * rebuilds the list; the query functions decode the letter of the current selection, so callers
 * can tell a connection from a decorative row.
 */
#include "ui/connection_combo.h"

#include <wx/combobox.h>

#include <cstdint>

#include "common/modem_config.h"
#include "common/res_util.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kHeadersId = 32876;  // "GPRS Connections;HSCSD Connections"
constexpr uint32_t kPromptsId = 32877;  // "- Select a connection -;  (none)"

// The letter is stored as the value of the client data pointer, not as an address, so nothing is
// allocated or freed; going through unsigned char avoids sign extension.
void Add(wxComboBox* combo, const std::string& text, char letter) {
  combo->Append(ToWx(text), reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<unsigned char>(letter))));
}

// A string list shorter than expected gives empty texts instead of a read past its end.
std::string Item(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); }

void AddGroup(wxComboBox* combo, const std::vector<std::string>& names, char letter, const std::string& none) {
  for (const std::string& name : names) Add(combo, "  " + name, letter);
  if (names.empty()) Add(combo, none, 'n');
}

}  // namespace

int FillConnectionCombo(wxComboBox* combo, bool gprsOnly, ConnectionNameSource& source, const CModemConfig& config) {
  std::vector<std::string> headers;
  std::vector<std::string> prompts;
  LoadStringList(kHeadersId, &headers);
  LoadStringList(kPromptsId, &prompts);
  std::string csdHeader = Item(headers, 1);
  RemoveHscsdWording(&csdHeader, config.SupportHSCSD);
  std::vector<std::string> gprs;
  std::vector<std::string> csd;
  source.GetGprsConnectionNames(&gprs);
  source.GetCsdConnectionNames(&csd);

  combo->Clear();
  Add(combo, Item(prompts, 0), 's');
  // The GPRS group gets its blank line and header only when a CSD group follows it.
  if (config.SupportCSD && !gprsOnly) {
    Add(combo, std::string(), 'b');
    Add(combo, Item(headers, 0), 'G');
  }
  AddGroup(combo, gprs, 'g', Item(prompts, 1));
  if (gprsOnly) return static_cast<int>(gprs.size());
  if (config.SupportCSD) {
    Add(combo, std::string(), 'b');
    Add(combo, csdHeader, 'H');
    AddGroup(combo, csd, 'h', Item(prompts, 1));
  }
  combo->SetSelection(0);
  return static_cast<int>(gprs.size() + csd.size());
}

char GetSelectedConnectionType(wxComboBox* combo) {
  const int selected = combo->GetSelection();
  if (selected == wxNOT_FOUND) return 0;
  return static_cast<char>(reinterpret_cast<uintptr_t>(combo->GetClientData(static_cast<unsigned>(selected))));
}

bool IsConnectionSelected(wxComboBox* combo) {
  const char type = GetSelectedConnectionType(combo);
  return type == 'g' || type == 'h';
}

}  // namespace ui
