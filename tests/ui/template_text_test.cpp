// The text forms of dialog templates, menus and accelerator tables, and the templates of
// the shipped resource library.
#include <gtest/gtest.h>

#include "tests/ui/gui_test_env.h"
#include "ui/dialog_template.h"
#include "ui/menu_template.h"

namespace {

// The text mixes CRLF and LF line ends, a comment, a blank line and an indented statement, so the
// values below come out right only if the parser passes over all of these without losing its
// place.
TEST(DialogTemplateText, ReadsEveryPart) {
  ui::DlgTemplate t;
  std::string error;
  ASSERT_TRUE(ui::ParseDialogTemplate("# comment\r\n"
                                      "DIALOG 0 0 199 137\r\n"
                                      "\r\n"
                                      "  STYLE POPUP CAPTION\n"
                                      "CAPTION \"Say \"\"hi\"\"\"\n"
                                      "FONT 10 \"Tahoma\"\n"
                                      "LTEXT \"&Name:\" -1 7 8 50 8\n"
                                      "EDITTEXT 0x3FF 7 20 -0 14 PASSWORD AUTOHSCROLL\n"
                                      "BITMAP 1252 7 40 20 20 IMAGE=171\n",
                                      &t, &error))
      << error;
  EXPECT_EQ(t.rect, (ui::DluRect{0, 0, 199, 137}));
  EXPECT_EQ(t.style, ui::kDlgPopup | ui::kDlgCaption);
  // Inside a quoted text a doubled quote stands for one quote and does not end the text.
  EXPECT_EQ(t.caption, "Say \"hi\"");
  EXPECT_EQ(t.fontSize, 10);
  EXPECT_EQ(t.fontFace, "Tahoma");
  ASSERT_EQ(t.controls.size(), 3u);
  EXPECT_EQ(t.controls[0].kind, ui::CtrlKind::kLabel);
  // Ids are signed: -1 is accepted and may label a control that is not looked up by id.
  EXPECT_EQ(t.controls[0].id, -1);
  EXPECT_EQ(t.controls[0].text, "&Name:");
  // Numbers may be hexadecimal: the 0x3FF of the EDITTEXT statement is found as 1023. The ASSERT
  // stops the test before the pointer is used.
  ASSERT_NE(t.Find(1023), nullptr);
  EXPECT_EQ(t.Find(1023)->flags, ui::kCtrlPassword | ui::kCtrlAutoHScroll);
  // The width written as -0 reads as plain 0. A size that is really negative is refused, as the
  // DIALOG case with -5 in the next test shows.
  EXPECT_EQ(t.Find(1023)->rect, (ui::DluRect{7, 20, 0, 14}));
  EXPECT_EQ(t.Find(1252)->imageId, 171u);
  // An id that no control has gives null, so callers must check the result before using it.
  EXPECT_EQ(t.Find(4), nullptr);
}

TEST(DialogTemplateText, ABrokenStatementIsRefusedWithItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "line 1: a template starts with DIALOG"},
      {"LTEXT \"a\" 1 0 0 1 1\n", "line 1: a template starts with DIALOG"},
      {"DIALOG 0 0 10\n", "line 1: DIALOG takes x y cx cy"},
      {"DIALOG 0 0 10 -5\n", "line 1: DIALOG takes x y cx cy"},
      {"DIALOG 0 0 10 10\nCAPTION \"open\n", "line 2: unterminated text"},
      {"DIALOG 0 0 10 10\nCAPTION word\n", "line 2: CAPTION takes one text"},
      {"DIALOG 0 0 10 10\nFONT 0 \"x\"\n", "line 2: FONT takes a size and a face"},
      {"DIALOG 0 0 10 10\nSTYLE POPUP RESIZE\n", "line 2: unknown dialog style \"RESIZE\""},
      {"DIALOG 0 0 10 10\n\nSLIDER 1 0 0 5 5\n", "line 3: unknown statement \"SLIDER\""},
      {"DIALOG 0 0 10 10\nEDITTEXT 1 0 0 5\n", "line 2: a control needs an id and a rectangle"},
      {"DIALOG 0 0 10 10\nEDITTEXT 99999999999 0 0 5 5\n", "line 2: a control needs an id and a rectangle"},
      {"DIALOG 0 0 10 10\nEDITTEXT 1 0 0 5 5 PASWORD\n", "line 2: unknown control word \"PASWORD\""},
      {"DIALOG 0 0 10 10\nEDITTEXT 1 0 0 5 5 IMAGE=3\n", "line 2: unknown control word \"IMAGE=3\""},
      {"DIALOG 0 0 10 10\nBITMAP 1 0 0 5 5 IMAGE=x\n", "line 2: bad image id \"IMAGE=x\""},
      {"DIALOG 0 0 10 10\n\"LTEXT\" 1 0 0 5 5\n", "line 2: a statement starts with a word"},
  };
  for (const auto& c : cases) {
    ui::DlgTemplate t;
    // The stale caption shows that a failed parse also resets its output. In most cases the DIALOG
    // line was already read when the error came, yet nothing half-read may be left for the caller.
    t.caption = "stale";
    std::string error;
    EXPECT_FALSE(ui::ParseDialogTemplate(c.text, &t, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_TRUE(t.caption.empty() && t.controls.empty()) << c.text;
  }
}

// END closes the innermost open popup, so the first END after "Select All" closes "More" and the
// next one closes "&Edit". MENU itself takes no END.
TEST(MenuTemplateText, NestedPopupsItemsAndSeparators) {
  ui::MenuTemplate m;
  std::string error;
  ASSERT_TRUE(ui::ParseMenuTemplate("MENU\n"
                                    "POPUP \"&File\"\n"
                                    "  MENUITEM \"E&xit\\tAlt+F4\" 57665\n"
                                    "  MENUITEM \"C:\\\\x\\q\" 1\n"
                                    "END\n"
                                    "POPUP \"&Edit\"\n"
                                    "  MENUITEM \"&Copy\" 57634 GRAYED\n"
                                    "  MENUITEM SEPARATOR\n"
                                    "  POPUP \"More\"\n"
                                    "    MENUITEM \"Select All\" 57642 CHECKED\n"
                                    "  END\n"
                                    "END\n",
                                    &m, &error))
      << error;
  ASSERT_EQ(m.popups.size(), 2u);
  EXPECT_EQ(m.popups[0].text, "&File");
  // The C++ literal's \\t reaches the parser as a backslash and a t, and the parser makes the tab
  // of it.
  EXPECT_EQ(m.popups[0].children[0].text, "E&xit\tAlt+F4");  // the shortcut after a tab
  // The parser gets C:\\x\q: the doubled backslash becomes one, and \q, which is no escape, keeps
  // both its characters.
  EXPECT_EQ(m.popups[0].children[1].text, "C:\\x\\q");  // other backslashes stand
  const auto& edit = m.popups[1].children;
  // A separator takes a place among the children, so positions here count it: Copy is 0, the
  // separator 1 and More 2.
  ASSERT_EQ(edit.size(), 3u);
  EXPECT_TRUE(edit[0].grayed);
  EXPECT_EQ(edit[0].id, 57634);
  EXPECT_TRUE(edit[1].separator);
  ASSERT_TRUE(edit[2].popup);
  EXPECT_TRUE(edit[2].children[0].checked);
}

// A popup left open is reported on the last line of the text, here 3, and not where it began.
// Directly under MENU an item is an unknown statement, as items must stand inside a popup.
TEST(MenuTemplateText, BrokenMenusAndAcceleratorsAreRefused) {
  const struct {
    const char* text;
    const char* error;
  } menus[] = {
      {"POPUP \"a\"\nEND\n", "line 1: the text starts with MENU"},
      {"MENU\nPOPUP \"a\"\nMENUITEM \"x\" 1\n", "line 3: POPUP without END"},
      {"MENU\nEND\n", "line 2: END without its POPUP"},
      {"MENU\nMENUITEM \"x\" 1\n", "line 2: unknown statement \"MENUITEM\""},
      {"MENU\nPOPUP \"a\"\nMENUITEM \"x\"\nEND\n", "line 3: MENUITEM takes a text and an id"},
      {"MENU\nPOPUP \"a\"\nMENUITEM \"x\" 1 BOLD\nEND\n", "line 3: unknown item word \"BOLD\""},
  };
  for (const auto& c : menus) {
    ui::MenuTemplate m;
    std::string error;
    EXPECT_FALSE(ui::ParseMenuTemplate(c.text, &m, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  // A quoted key must be one character and a bare one a known name, so "AB" and F13 fail alike.
  // The modifier is spelled CONTROL; CTRL is refused rather than ignored, which would leave a
  // shortcut without its modifier.
  const struct {
    const char* text;
    const char* error;
  } accels[] = {
      {"\"A\" 1 CONTROL\n", "line 1: the text starts with ACCELERATORS"},
      {"ACCELERATORS\n\"AB\" 1\n", "line 2: an accelerator takes a key and an id"},
      {"ACCELERATORS\nF13 1\n", "line 2: an accelerator takes a key and an id"},
      {"ACCELERATORS\n\"A\" 1 CTRL\n", "line 2: unknown accelerator word \"CTRL\""},
  };
  for (const auto& c : accels) {
    std::vector<ui::AccelTemplate> a;
    std::string error;
    EXPECT_FALSE(ui::ParseAccelTemplate(c.text, &a, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A quoted key is a character and a bare word a named key; the named flag keeps the two apart.
// Modifiers are bits that add up, so SHIFT ALT gives both.
TEST(AccelTemplateText, KeysAndModifiers) {
  std::vector<ui::AccelTemplate> a;
  std::string error;
  ASSERT_TRUE(ui::ParseAccelTemplate("ACCELERATORS\n\"A\" 57642 CONTROL\nF1 57670\nDELETE 32846 SHIFT ALT\n", &a, &error))
      << error;
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].key, "A");
  EXPECT_FALSE(a[0].named);
  EXPECT_EQ(a[0].modifiers, ui::kAccelControl);
  EXPECT_TRUE(a[1].named);
  EXPECT_EQ(a[1].id, 57670);
  EXPECT_EQ(a[2].modifiers, ui::kAccelShift | ui::kAccelAlt);
}

TEST(ShippedTemplates, TheConnectPromptReadsFromTheLibrary) {
  uitest::ShippedResources resources;
  ui::DlgTemplate t;
  std::string error;
  ASSERT_TRUE(ui::LoadDialogTemplate(303, &t, &error)) << error;
  EXPECT_EQ(t.caption, "Connect");
  EXPECT_EQ(t.rect, (ui::DluRect{0, 0, 199, 137}));
  ASSERT_NE(t.Find(1024), nullptr);
  // Only the one bit is tested here, since the shipped control may carry further flags; the parser
  // test above compares whole flag values.
  EXPECT_TRUE(t.Find(1024)->flags & ui::kCtrlPassword);
  EXPECT_TRUE(t.Find(1023)->flags & ui::kCtrlAutoHScroll);
  EXPECT_TRUE(t.Find(1)->flags & ui::kCtrlDefault);
  EXPECT_NE(t.Find(2), nullptr);
  // The same error string is used again after a successful load, so the message must come from
  // this call. A missing template is an ordinary failure that names its id.
  EXPECT_FALSE(ui::LoadDialogTemplate(60000, &t, &error));
  EXPECT_EQ(error, "no dialog template 60000");
}

}  // namespace
