// An IPv4 address control: four byte fields separated by dots. A field may be left blank;
// the control is blank while every field is, and a blank field reads as 0. A field takes
// digits only and at most 255; typing a dot, or a third digit, moves to the next field.
#pragma once

#include <wx/panel.h>

#include <array>
#include <cstdint>

class wxTextCtrl;

namespace ui {

class IpAddressCtrl : public wxPanel {
 public:
  IpAddressCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

  // All four fields blank.
  bool IsBlank() const;
  // Empties the four fields.
  void ClearAddress();
  // Shows the address (every field filled).
  void SetAddress(const uint8_t address[4]);
  // The address, blank fields as 0; the number of fields that are not blank.
  int GetAddress(uint8_t address[4]) const;

  wxTextCtrl* Field(int index) const { return fields_[static_cast<size_t>(index)]; }
  bool Enable(bool enable = true) override;

 private:
  void OnText(int index);
  std::array<wxTextCtrl*, 4> fields_{};
};

// Puts an address control in the place of `placeholder` (a control of a template), with
// its id, position and size; the placeholder is destroyed. Null for a null placeholder.
IpAddressCtrl* ReplaceWithIpAddress(wxWindow* placeholder);

}  // namespace ui
