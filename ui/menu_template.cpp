/*
 * Parses the text form of menus and accelerator tables into template structs, and finds that text
 * by resource id. Both parsers split the text into token lines, check the heading word, and build
 * into a local result that reaches the caller only when the whole text has been read. Menus go
 * through ReadItems, which calls itself for nested popups and shares one line position across the
 * levels; accelerators are a flat loop over the lines. The first error stops the parse, and its
 * message carries a line number.
 */
#include "ui/menu_template.h"

#include <array>

#include "platform/resources_module.h"
#include "ui/template_lexer.h"

namespace ui {

namespace {

// The names accepted here are the ones KeyCode in menu_builder.cpp maps to wx key codes; keep the
// two lists in step.
constexpr std::array<std::string_view, 26> kKeyNames = {
    "F1",   "F2",  "F3",     "F4",  "F5",   "F6",  "F7",    "F8",    "F9",   "F10", "F11",  "F12",  "DELETE",
    "INSERT", "RETURN", "ESCAPE", "TAB", "BACK", "HOME", "END", "PRIOR", "NEXT", "LEFT", "RIGHT", "UP", "DOWN"};

// Reads the items of one level up to its END (or the end of the text at the top level).
bool ReadItems(const std::vector<TemplateLine>& lines, size_t* at, bool top, std::vector<MenuItemTemplate>* items,
               std::string* error) {
  while (*at < lines.size()) {
    // The position moves on before the line is examined, so a nested call starts after its POPUP
    // line and returns with the position after its END. Reading t[0] needs at least one token in
    // the line.
    const TemplateLine& line = lines[(*at)++];
    const auto& t = line.tokens;
    const std::string& head = t[0].text;
    if (t[0].quoted) {
      *error = TemplateError(line.number, "a statement starts with a word");
      return false;
    }
    // END closes a nested level only; the top level ends with the text.
    if (head == "END") {
      if (top || t.size() != 1) {
        *error = TemplateError(line.number, "END without its POPUP");
        return false;
      }
      return true;
    }
    MenuItemTemplate item;
    if (head == "POPUP") {
      if (t.size() != 2 || !t[1].quoted) {
        *error = TemplateError(line.number, "POPUP takes one text");
        return false;
      }
      item.popup = true;
      item.text = t[1].text;
      // For MENU, POPUP "File", MENUITEM "Exit" 5, END, the top level takes line index 1, the
      // nested call takes 2 and 3, and the top loop then stops at position 4.
      if (!ReadItems(lines, at, false, &item.children, error)) return false;
    } else if (head == "MENUITEM" && !top) {
      // The word must be unquoted: a quoted "SEPARATOR" is an item's text and still needs an id.
      if (t.size() == 2 && !t[1].quoted && t[1].text == "SEPARATOR") {
        item.separator = true;
      } else {
        if (t.size() < 3 || !t[1].quoted || !ParseTemplateInt(t[2], &item.id)) {
          *error = TemplateError(line.number, "MENUITEM takes a text and an id");
          return false;
        }
        item.text = t[1].text;
        for (size_t i = 3; i < t.size(); ++i) {
          if (!t[i].quoted && t[i].text == "GRAYED") {
            item.grayed = true;
          } else if (!t[i].quoted && t[i].text == "CHECKED") {
            item.checked = true;
          } else {
            *error = TemplateError(line.number, "unknown item word \"" + t[i].text + "\"");
            return false;
          }
        }
      }
    } else {
      *error = TemplateError(line.number, "unknown statement \"" + head + "\"");
      return false;
    }
    items->push_back(std::move(item));
  }
  // The lines ran out inside a popup, so the error names the last line, not the POPUP that was
  // left open.
  if (!top) {
    *error = TemplateError(lines.empty() ? 1 : lines.back().number, "POPUP without END");
    return false;
  }
  return true;
}

bool FirstLineIs(const std::vector<TemplateLine>& lines, const char* word, std::string* error) {
  if (lines.empty() || lines[0].tokens.size() != 1 || lines[0].tokens[0].quoted || lines[0].tokens[0].text != word) {
    *error = TemplateError(lines.empty() ? 1 : lines[0].number, std::string("the text starts with ") + word);
    return false;
  }
  return true;
}

}  // namespace

// The match is exact and case-sensitive: "F1" is known, "f1" is not.
bool IsAccelKeyName(std::string_view name) {
  for (std::string_view k : kKeyNames) {
    if (k == name) return true;
  }
  return false;
}

bool ParseMenuTemplate(std::string_view text, MenuTemplate* out, std::string* error) {
  std::string ignored;
  // Pointing a null `error` at a local string lets the helpers write messages without testing for
  // null.
  if (!error) error = &ignored;
  *out = MenuTemplate{};
  std::vector<TemplateLine> lines;
  if (!SplitTemplateLines(text, &lines, error) || !FirstLineIs(lines, "MENU", error)) return false;
  size_t at = 1;
  MenuTemplate parsed;
  if (!ReadItems(lines, &at, true, &parsed.popups, error)) return false;
  *out = std::move(parsed);
  return true;
}

// Reads one accelerator per line after the heading. `out` is emptied first and filled only at the
// end, so one bad line leaves no entries at all.
bool ParseAccelTemplate(std::string_view text, std::vector<AccelTemplate>* out, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  out->clear();
  std::vector<TemplateLine> lines;
  if (!SplitTemplateLines(text, &lines, error) || !FirstLineIs(lines, "ACCELERATORS", error)) return false;
  std::vector<AccelTemplate> parsed;
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto& t = lines[i].tokens;
    AccelTemplate a;
    a.key = t[0].text;
    a.named = !t[0].quoted;
    // Quoting decides the kind of key: "A" in quotes is a character, while a bare A is looked up
    // as a name and refused. A quoted key must be exactly one byte long.
    bool keyOk = a.named ? IsAccelKeyName(a.key) : a.key.size() == 1;
    if (!keyOk || t.size() < 2 || !ParseTemplateInt(t[1], &a.id)) {
      *error = TemplateError(lines[i].number, "an accelerator takes a key and an id");
      return false;
    }
    // Modifiers may come in any order, and a repeated one changes nothing. CONTROL with SHIFT
    // gives 1 | 2 = 3.
    for (size_t k = 2; k < t.size(); ++k) {
      const std::string& w = t[k].text;
      if (!t[k].quoted && w == "CONTROL") {
        a.modifiers |= kAccelControl;
      } else if (!t[k].quoted && w == "SHIFT") {
        a.modifiers |= kAccelShift;
      } else if (!t[k].quoted && w == "ALT") {
        a.modifiers |= kAccelAlt;
      } else {
        *error = TemplateError(lines[i].number, "unknown accelerator word \"" + w + "\"");
        return false;
      }
    }
    parsed.push_back(std::move(a));
  }
  *out = std::move(parsed);
  return true;
}

bool LoadMenuTemplate(uint32_t id, MenuTemplate* out, std::string* error) {
  std::string_view data;
  // The parser, which empties `out` itself, is not reached when the resource is missing, so `out`
  // is emptied here.
  if (!FindTemplateText(QORWW_RES_MENU, id, "menu", &data, error)) {
    *out = MenuTemplate{};
    return false;
  }
  return ParseMenuTemplate(data, out, error);
}

bool LoadAccelTemplate(uint32_t id, std::vector<AccelTemplate>* out, std::string* error) {
  std::string_view data;
  if (!FindTemplateText(QORWW_RES_ACCELERATOR, id, "accelerator table", &data, error)) {
    out->clear();
    return false;
  }
  return ParseAccelTemplate(data, out, error);
}

}  // namespace ui
