/*
 * Builds an IPv4 address entry from four text boxes and converts its content to and from four
 * bytes. Typing passes through OnText, which corrects the field and moves the focus along. Setting
 * or clearing the address from code uses ChangeValue, which sends no text event and so bypasses
 * OnText.
 */
#include "ui/ip_address_ctrl.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>

#include "ui/wx_text.h"

namespace ui {

IpAddressCtrl::IpAddressCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxBORDER_SUNKEN) {
  const wxSize client = GetClientSize();
  int dotWidth = 0;
  int dotHeight = 0;
  GetTextExtent(".", &dotWidth, &dotHeight);
  dotWidth += 4;
  // Four equal fields share what three dots leave: a width of 120 with dots of 8 gives (120 - 24)
  // / 4 = 24. A very narrow control still gets 8 per field.
  const int fieldWidth = std::max(8, (client.GetWidth() - 3 * dotWidth) / 4);
  int x = 0;
  for (int i = 0; i < 4; ++i) {
    auto* field = new wxTextCtrl(this, wxID_ANY, wxString(), wxPoint(x, 0), wxSize(fieldWidth, client.GetHeight()),
                                 wxBORDER_NONE | wxTE_CENTRE);
    field->SetMaxLength(3);
    fields_[static_cast<size_t>(i)] = field;
    field->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) { OnText(i); });
    x += fieldWidth;
    if (i < 3) {
      new wxStaticText(this, wxID_ANY, ".", wxPoint(x, (client.GetHeight() - dotHeight) / 2), wxSize(dotWidth, dotHeight),
                       wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
      x += dotWidth;
    }
  }
}

// Keeps only digits and caps the number at 255. Typing "12." leaves "12" and moves on, and "300"
// becomes "255".
void IpAddressCtrl::OnText(int index) {
  wxTextCtrl* field = fields_[static_cast<size_t>(index)];
  const std::string typed = FromWx(field->GetValue());
  std::string digits;
  bool dot = false;
  for (char c : typed) {
    if (c >= '0' && c <= '9') digits += c;
    if (c == '.') dot = true;
  }
  if (!digits.empty() && std::stoi(digits) > 255) digits = "255";
  if (digits != typed) {
    // SetValue here would send another text event and enter this handler again.
    field->ChangeValue(ToWx(digits));
    field->SetInsertionPointEnd();
  }
  // A dot or a third digit completes a field. The focus check keeps a change in a field the user
  // is not in from pulling the focus away.
  if ((dot || digits.size() == 3) && index < 3 && field->HasFocus()) {
    fields_[static_cast<size_t>(index + 1)]->SetFocus();
    fields_[static_cast<size_t>(index + 1)]->SelectAll();
  }
}

bool IpAddressCtrl::IsBlank() const {
  for (const wxTextCtrl* field : fields_) {
    if (!field->GetValue().empty()) return false;
  }
  return true;
}

void IpAddressCtrl::ClearAddress() {
  for (wxTextCtrl* field : fields_) field->ChangeValue(wxString());
}

void IpAddressCtrl::SetAddress(const uint8_t address[4]) {
  for (size_t i = 0; i < 4; ++i) fields_[i]->ChangeValue(ToWx(std::to_string(address[i])));
}

// Returns how many fields hold text, so 4 means a complete address. An empty field gives byte 0,
// and only the count tells it from a typed 0.
int IpAddressCtrl::GetAddress(uint8_t address[4]) const {
  int filled = 0;
  for (size_t i = 0; i < 4; ++i) {
    const std::string text = FromWx(fields_[i]->GetValue());
    address[i] = 0;
    if (text.empty()) continue;
    ++filled;
    int value = 0;
    for (char c : text) {
      if (c >= '0' && c <= '9') value = std::min(255, value * 10 + (c - '0'));
    }
    address[i] = static_cast<uint8_t>(value);
  }
  return filled;
}

bool IpAddressCtrl::Enable(bool enable) {
  for (wxTextCtrl* field : fields_) field->Enable(enable);
  return wxPanel::Enable(enable);
}

IpAddressCtrl* ReplaceWithIpAddress(wxWindow* placeholder) {
  if (!placeholder) return nullptr;
  wxWindow* parent = placeholder->GetParent();
  const wxWindowID id = placeholder->GetId();
  const wxPoint pos = placeholder->GetPosition();
  const wxSize size = placeholder->GetSize();
  const bool enabled = placeholder->IsThisEnabled();
  auto* control = new IpAddressCtrl(parent, id, pos, size);
  // Keep the tab order of the template.
  control->MoveAfterInTabOrder(placeholder);
  // Destroyed only after its id, place, enabled state and tab position have been taken over. The
  // caller's pointer to it must not be used afterwards.
  placeholder->Destroy();
  control->Enable(enabled);
  return control;
}

}  // namespace ui
