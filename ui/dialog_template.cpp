/*
 * Parses the text form of a dialog layout into a DlgTemplate in two stages: the lexer splits the
 * text into numbered lines of tokens, then each line is read as one statement. Static word tables
 * map the keywords to kinds and flag bits. The first statement that does not read stops the parse
 * with an error naming its line, and the caller then gets an empty template, not a partial one.
 */
#include "ui/dialog_template.h"

#include <map>

#include "platform/resources_module.h"
#include "ui/template_lexer.h"

namespace ui {

namespace {

// What a control keyword stands for: several keywords can share a kind and differ only in the
// flags they start with, as LTEXT, CTEXT and RTEXT do.
struct KindWord {
  CtrlKind kind;
  uint32_t flags;
};

const std::map<std::string, KindWord>& KindWords() {
  static const std::map<std::string, KindWord> words = {
      {"LTEXT", {CtrlKind::kLabel, 0}},
      {"CTEXT", {CtrlKind::kLabel, kCtrlAlignCentre}},
      {"RTEXT", {CtrlKind::kLabel, kCtrlAlignRight}},
      {"EDITTEXT", {CtrlKind::kEdit, 0}},
      {"PUSHBUTTON", {CtrlKind::kButton, 0}},
      {"DEFPUSHBUTTON", {CtrlKind::kButton, kCtrlDefault}},
      {"CHECKBOX", {CtrlKind::kCheckBox, 0}},
      {"RADIOBUTTON", {CtrlKind::kRadioButton, 0}},
      {"GROUPBOX", {CtrlKind::kGroupBox, 0}},
      {"COMBOBOX", {CtrlKind::kComboBox, 0}},
      {"LISTBOX", {CtrlKind::kListBox, 0}},
      {"LISTVIEW", {CtrlKind::kListView, 0}},
      {"PROGRESS", {CtrlKind::kProgress, 0}},
      {"BITMAP", {CtrlKind::kBitmap, 0}},
  };
  return words;
}

// One table serves all kinds, so a word is not checked against the control it stands on: PASSWORD
// on an LTEXT parses, and the builder ignores it there.
const std::map<std::string, uint32_t>& ControlWords() {
  static const std::map<std::string, uint32_t> words = {
      {"PASSWORD", kCtrlPassword}, {"AUTOHSCROLL", kCtrlAutoHScroll}, {"MULTILINE", kCtrlMultiLine},
      {"READONLY", kCtrlReadOnly}, {"NUMBER", kCtrlNumber},           {"VSCROLL", kCtrlVScroll},
      {"DROPDOWN", kCtrlDropDown}, {"DROPDOWNLIST", kCtrlDropDownList}, {"SORT", kCtrlSort},
      {"REPORT", kCtrlReport},     {"GROUP", kCtrlGroup},             {"DISABLED", kCtrlDisabled},
      {"HIDDEN", kCtrlHidden},
      {"EXTENDEDSEL", kCtrlExtendedSel},
  };
  return words;
}

const std::map<std::string, uint32_t>& DialogWords() {
  static const std::map<std::string, uint32_t> words = {
      {"POPUP", kDlgPopup},         {"CHILD", kDlgChild},   {"CAPTION", kDlgCaption},
      {"SYSMENU", kDlgSysMenu},     {"MODALFRAME", kDlgModalFrame}, {"BORDER", kDlgBorder},
  };
  return words;
}

// Reads the four tokens from `at` on. x and y may be negative, cx and cy may not. On failure `r`
// may be partly written, so callers must discard it.
bool ReadRect(const std::vector<TemplateToken>& t, size_t at, DluRect* r) {
  if (t.size() < at + 4) return false;
  return ParseTemplateInt(t[at], &r->x) && ParseTemplateInt(t[at + 1], &r->y) && ParseTemplateInt(t[at + 2], &r->cx) &&
         ParseTemplateInt(t[at + 3], &r->cy) && r->cx >= 0 && r->cy >= 0;
}

bool ReadControl(const TemplateLine& line, const KindWord& kind, DlgControl* c, std::string* error) {
  const auto& t = line.tokens;
  c->kind = kind.kind;
  c->flags = kind.flags;
  size_t at = 1;
  // The text is optional, and `at` moves on only when it is there. In LTEXT "Name" -1 7 7 50 8
  // HIDDEN the id is token 2, the rectangle tokens 3 to 6, and the words start at at + 5 = 7.
  if (at < t.size() && t[at].quoted) c->text = t[at++].text;
  if (at >= t.size() || !ParseTemplateInt(t[at], &c->id) || !ReadRect(t, at + 1, &c->rect)) {
    *error = TemplateError(line.number, "a control needs an id and a rectangle");
    return false;
  }
  for (size_t i = at + 5; i < t.size(); ++i) {
    const std::string& word = t[i].text;
    // IMAGE= on another kind, or in quotes, falls through to the table lookup and is refused as an
    // unknown word.
    if (!t[i].quoted && word.rfind("IMAGE=", 0) == 0 && kind.kind == CtrlKind::kBitmap) {
      int image = 0;
      if (!ParseTemplateInt(TemplateToken{word.substr(6)}, &image) || image < 0) {
        *error = TemplateError(line.number, "bad image id \"" + word + "\"");
        return false;
      }
      c->imageId = static_cast<uint32_t>(image);
      continue;
    }
    auto it = ControlWords().find(word);
    if (t[i].quoted || it == ControlWords().end()) {
      *error = TemplateError(line.number, "unknown control word \"" + word + "\"");
      return false;
    }
    // Added to the flags that the keyword itself brought, so DEFPUSHBUTTON keeps its default bit.
    c->flags |= it->second;
  }
  return true;
}

// Needs a line with at least one token. A repeated CAPTION or FONT replaces the earlier one, while
// the words of several STYLE lines add up.
bool ReadStatement(const TemplateLine& line, DlgTemplate* out, std::string* error) {
  const auto& t = line.tokens;
  const std::string& head = t[0].text;
  if (t[0].quoted) {
    *error = TemplateError(line.number, "a statement starts with a word");
    return false;
  }
  if (head == "CAPTION") {
    if (t.size() != 2 || !t[1].quoted) {
      *error = TemplateError(line.number, "CAPTION takes one text");
      return false;
    }
    out->caption = t[1].text;
    return true;
  }
  if (head == "FONT") {
    if (t.size() != 3 || !ParseTemplateInt(t[1], &out->fontSize) || out->fontSize <= 0 || !t[2].quoted) {
      *error = TemplateError(line.number, "FONT takes a size and a face");
      return false;
    }
    out->fontFace = t[2].text;
    return true;
  }
  if (head == "STYLE") {
    for (size_t i = 1; i < t.size(); ++i) {
      auto it = DialogWords().find(t[i].text);
      if (t[i].quoted || it == DialogWords().end()) {
        *error = TemplateError(line.number, "unknown dialog style \"" + t[i].text + "\"");
        return false;
      }
      out->style |= it->second;
    }
    return true;
  }
  auto kind = KindWords().find(head);
  if (kind == KindWords().end()) {
    *error = TemplateError(line.number, "unknown statement \"" + head + "\"");
    return false;
  }
  DlgControl control;
  if (!ReadControl(line, kind->second, &control, error)) return false;
  out->controls.push_back(std::move(control));
  return true;
}

}  // namespace

// With duplicate ids the first in template order wins, and -1 finds the first control that has no
// id of its own. The pointer goes into `controls` and is valid only until that vector changes.
const DlgControl* DlgTemplate::Find(int id) const {
  for (const DlgControl& c : controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

bool ParseDialogTemplate(std::string_view text, DlgTemplate* out, std::string* error) {
  std::string ignored;
  // Lets the code below write its message without testing for null each time.
  if (!error) error = &ignored;
  *out = DlgTemplate{};
  std::vector<TemplateLine> lines;
  if (!SplitTemplateLines(text, &lines, error)) return false;
  // Statements fill this local copy, and `out` receives it only after the last line has been read.
  DlgTemplate parsed;
  if (lines.empty() || lines[0].tokens[0].text != "DIALOG" || lines[0].tokens[0].quoted) {
    *error = TemplateError(lines.empty() ? 1 : lines[0].number, "a template starts with DIALOG");
    return false;
  }
  if (lines[0].tokens.size() != 5 || !ReadRect(lines[0].tokens, 1, &parsed.rect)) {
    *error = TemplateError(lines[0].number, "DIALOG takes x y cx cy");
    return false;
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    if (!ReadStatement(lines[i], &parsed, error)) return false;
  }
  *out = std::move(parsed);
  return true;
}

bool LoadDialogTemplate(uint32_t id, DlgTemplate* out, std::string* error) {
  std::string_view data;
  // No text found and text that does not parse end alike for the caller: false and an empty
  // template.
  if (!FindTemplateText(QORWW_RES_DIALOG, id, "dialog template", &data, error)) {
    *out = DlgTemplate{};
    return false;
  }
  return ParseDialogTemplate(data, out, error);
}

}  // namespace ui
