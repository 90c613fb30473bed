// Dialogs built from templates: ids, kinds and rectangles of the controls, the font's
// dialog units, and the answers of the template buttons.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

#include "document/gui_doc_ui.h"
#include "platform/folders.h"
#include "platform/resources.h"
#include "tests/ui/gui_test_env.h"
#include "ui/dialog_builder.h"
#include "ui/template_dialog.h"

namespace {

// Dialogs are created from parsed template text and the finished wx controls are compared with the
// same template. EveryControl reads and parses the shared fixture; the tests pass the result to
// CreateFromTemplate and then look controls up by id. Expected pixels are computed from the
// dialog's measured font, so the checks do not depend on one screen or theme. The bitmap test also
// switches the process-wide program folder and resource module, and puts both back in a fixed
// order.
std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(QORWW_SOURCE_DIR) + "/tests/fixtures/ui/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A parse error is recorded with its text, but the template is still returned; the count of 20 in
// the first test then stops a half-read fixture.
ui::DlgTemplate EveryControl() {
  ui::DlgTemplate t;
  std::string error;
  EXPECT_TRUE(ui::ParseDialogTemplate(ReadFixture("every_control.dlg"), &t, &error)) << error;
  return t;
}

// A plain function template, so that each instance fits the bool (*)(wxWindow*) column of the
// table below. A null window gives false, as dynamic_cast of null is null.
template <typename T>
bool Is(wxWindow* w) {
  return dynamic_cast<T*>(w) != nullptr;
}

TEST(DialogBuilder, EveryControlKindCarriesItsIdAtTheConvertedRectangle) {
  const ui::DlgTemplate t = EveryControl();
  // Matches the 20 rows of the table: 1001 to 1018, then 1 and 2.
  ASSERT_EQ(t.controls.size(), 20u);
  ui::TemplateDialog dialog(0);
  ASSERT_TRUE(dialog.CreateFromTemplate(nullptr, t));
  const ui::DialogUnits units = ui::MeasureDialogUnits(&dialog, ui::TemplateFont(t));
  // Rules out units of nearly zero, which would shrink the expected rectangles to almost nothing
  // and make the comparisons below meaningless.
  EXPECT_GT(units.baseX, 2);
  EXPECT_GT(units.baseY, 6);

  const struct {
    int id;
    bool (*kind)(wxWindow*);
  } kinds[] = {
      {1001, Is<wxStaticText>}, {1002, Is<wxStaticText>}, {1003, Is<wxStaticText>}, {1004, Is<wxTextCtrl>},
      {1005, Is<wxTextCtrl>},   {1006, Is<wxTextCtrl>},   {1007, Is<wxStaticBox>},  {1008, Is<wxCheckBox>},
      {1009, Is<wxRadioButton>}, {1010, Is<wxRadioButton>}, {1011, Is<wxComboBox>}, {1012, Is<wxComboBox>},
      {1013, Is<wxListBox>},    {1014, Is<wxListCtrl>},   {1015, Is<wxGauge>},      {1016, Is<wxStaticBitmap>},
      {1017, Is<wxButton>},     {1018, Is<wxButton>},     {1, Is<wxButton>},        {2, Is<wxButton>},
  };
  for (const auto& k : kinds) {
    wxWindow* w = dialog.FindWindow(k.id);
    ASSERT_NE(w, nullptr) << k.id;
    EXPECT_TRUE(k.kind(w)) << k.id;
    const wxRect want = units.ToPixels(t.Find(k.id)->rect);
    EXPECT_EQ(w->GetPosition(), want.GetPosition()) << k.id;
    // A combo is compared by position here; its width and height have their own checks below.
    if (!Is<wxComboBox>(w)) {
      EXPECT_EQ(w->GetSize().GetWidth(), want.GetWidth()) << k.id;
    }
  }
  // A combo's field is no taller than the forms' edits, whatever the theme's field is:
  // the two combos stacked 18 units apart do not overlap.
  for (int id : {1011, 1012}) {
    EXPECT_EQ(dialog.FindWindow(id)->GetSize().GetWidth(), units.XToPixels(121)) << id;
    EXPECT_LE(dialog.FindWindow(id)->GetSize().GetHeight(), units.YToPixels(14)) << id;
  }
  EXPECT_LE(dialog.FindWindow(1011)->GetRect().GetBottom(), dialog.FindWindow(1012)->GetPosition().y);
  // The template's 240 by 200 units are the client area; caption and borders come on top of it.
  EXPECT_EQ(dialog.GetClientSize(), wxSize(units.XToPixels(240), units.YToPixels(200)));
  EXPECT_EQ(dialog.GetTitle(), "Every control");

  // The words: password and read-only edits, a read-only (list) combo, report view,
  // default, disabled and hidden buttons.
  EXPECT_TRUE(dialog.FindWindow(1005)->HasFlag(wxTE_PASSWORD));
  EXPECT_FALSE(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(1006))->IsEditable());
  EXPECT_TRUE(dialog.FindWindow(1011)->HasFlag(wxCB_READONLY));
  EXPECT_FALSE(dialog.FindWindow(1012)->HasFlag(wxCB_READONLY));
  EXPECT_TRUE(dialog.FindWindow(1014)->HasFlag(wxLC_REPORT));
  EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(1));
  EXPECT_FALSE(dialog.FindWindow(1017)->IsEnabled());
  EXPECT_FALSE(dialog.FindWindow(1018)->IsShown());
  // A missing image leaves the picture empty rather than failing the dialog.
  EXPECT_FALSE(dynamic_cast<wxStaticBitmap*>(dialog.FindWindow(1016))->GetBitmap().IsOk());

  uitest::Screenshot(&dialog, "every_control");
}

TEST(DialogBuilder, ABitmapControlShowsItsResource) {
  platform::SetProgramFolder(QORWW_RES_FIXTURES);
  platform::ResModuleHandle library = platform::LoadResourceLibrary("fixture_RC.DLL");
  ASSERT_NE(library, nullptr);
  // The module is made current before the dialog is created, because neither the template nor
  // CreateFromTemplate is told where to look for IMAGE=270.
  platform::SetCurrentResourceModule(library);
  ui::DlgTemplate t;
  ASSERT_TRUE(ui::ParseDialogTemplate("DIALOG 0 0 50 50\nBITMAP 1251 5 5 20 20 IMAGE=270\n", &t, nullptr));
  {
    // The inner block ends the dialog, and with it the picture, before the library is released.
    ui::TemplateDialog dialog(0);
    ASSERT_TRUE(dialog.CreateFromTemplate(nullptr, t));
    auto* picture = dynamic_cast<wxStaticBitmap*>(dialog.FindWindow(1251));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->GetBitmap().IsOk());
  }
  // The module is deselected before it is freed, so the current module does not point at a
  // released library. The folder is reset last, for the tests that follow in the same process.
  platform::SetCurrentResourceModule(nullptr);
  platform::FreeResourceLibrary(library);
  platform::SetProgramFolder({});
}

TEST(DialogBuilder, UnitsFollowTheFontSize) {
  ui::DlgTemplate t = EveryControl();
  ui::TemplateDialog small(0);
  ASSERT_TRUE(small.CreateFromTemplate(nullptr, t));
  // The first dialog already exists, so the two differ in this one field.
  t.fontSize = 16;
  ui::TemplateDialog large(0);
  ASSERT_TRUE(large.CreateFromTemplate(nullptr, t));
  // Integer arithmetic: a small width of 200 asks for more than 300. The fixture's own font has to
  // be far enough below 16 for that.
  EXPECT_GT(large.GetClientSize().GetWidth(), small.GetClientSize().GetWidth() * 3 / 2);
  EXPECT_GT(large.FindWindow(1)->GetPosition().y, small.FindWindow(1)->GetPosition().y * 3 / 2);
}

TEST(DialogBuilder, TemplateButtonsAnswerWithTheirIds) {
  const ui::DlgTemplate t = EveryControl();
  const struct {
    int button;
    int answer;
  } cases[] = {{1, IDOK}, {2, IDCANCEL}, {1017, -99}};
  // Each case gets a new dialog, as the one before has already ended its modal loop.
  for (const auto& c : cases) {
    ui::TemplateDialog dialog(0);
    ASSERT_TRUE(dialog.CreateFromTemplate(nullptr, t));
    const int result = uitest::RunModalWith(dialog, [&](wxDialog& d) {
      uitest::Click(d, c.button);
      // Button 1017 is disabled, so its click must leave the dialog running. The test then ends it
      // with -99, an answer that differs from IDOK and IDCANCEL; without this the modal loop would
      // not return.
      if (c.answer == -99) {
        EXPECT_TRUE(d.IsModal());
        d.EndModal(-99);
      }
    });
    EXPECT_EQ(result, c.answer) << c.button;
  }
}

}  // namespace
