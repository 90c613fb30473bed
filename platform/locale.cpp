/*
 * Turns locale names, language ids and the C library's locale data into Windows-style ids, number
 * items and texts. GetLocaleItem asks GetLocaleNumberItems, which takes a locale name from the
 * environment or from kLanguages and has ItemsOfLocale read it from the system. FormatNumberText,
 * FormatByteSizeText and FormatTimeIntervalText consult no locale: they work from their arguments
 * alone, on digit strings and integers, so no floating-point error can creep in.
 */
#include "platform/locale.h"

#include <locale.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/path.h"

namespace platform {
namespace {

struct LangRow {
  const char* name;  // language_COUNTRY; the first row of a language is its main id
  uint16_t id;
};

// Row order matters in both directions. A name with an unlisted country falls back to the first
// row of its language, and an id maps back to the first row that holds it: 0x0414 gives "nb_NO",
// not "no_NO". The language part must be two letters, because the lookup expects the underscore at
// index 2.
constexpr LangRow kLanguages[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409},
    {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"en_IN", 0x4009}, {"en_SG", 0x4809},
    {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"de_LU", 0x1007}, {"de_LI", 0x1407},
    {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"fr_LU", 0x140C},
    {"it_IT", 0x0410}, {"it_CH", 0x0810},
    {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"es_AR", 0x2C0A}, {"es_CL", 0x340A}, {"es_CO", 0x240A},
    {"es_US", 0x540A},
    {"pt_PT", 0x0816}, {"pt_BR", 0x0416},
    {"nl_NL", 0x0413}, {"nl_BE", 0x0813},
    {"sv_SE", 0x041D}, {"sv_FI", 0x081D},
    {"da_DK", 0x0406}, {"nb_NO", 0x0414}, {"no_NO", 0x0414}, {"nn_NO", 0x0814}, {"fi_FI", 0x040B},
    {"is_IS", 0x040F},
    {"pl_PL", 0x0415}, {"cs_CZ", 0x0405}, {"sk_SK", 0x041B}, {"hu_HU", 0x040E}, {"sl_SI", 0x0424},
    {"hr_HR", 0x041A}, {"sr_RS", 0x081A}, {"ro_RO", 0x0418}, {"bg_BG", 0x0402}, {"el_GR", 0x0408},
    {"tr_TR", 0x041F}, {"ru_RU", 0x0419}, {"uk_UA", 0x0422}, {"et_EE", 0x0425}, {"lv_LV", 0x0426},
    {"lt_LT", 0x0427},
    {"ca_ES", 0x0403}, {"eu_ES", 0x042D}, {"gl_ES", 0x0456},
    {"he_IL", 0x040D}, {"ar_SA", 0x0401}, {"ar_EG", 0x0C01}, {"th_TH", 0x041E}, {"vi_VN", 0x042A},
    {"id_ID", 0x0421}, {"ms_MY", 0x043E}, {"hi_IN", 0x0439},
    {"ja_JP", 0x0411}, {"ko_KR", 0x0412},
    {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004},
};

bool IsCLocale(std::string_view name) {
  size_t dot = name.find_first_of(".@");
  std::string_view base = name.substr(0, dot);
  return name.empty() || base == "C" || base == "POSIX";
}

// The result points into the environment, so it must be used or copied before the variable
// changes.
const char* FirstEnv(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    const char* v = std::getenv(n);
    if (v && *v) return v;
  }
  return nullptr;
}

// localeconv may return one static record that the next call overwrites, so the lock is held until
// every field has been copied out.
std::mutex g_localeconvMutex;

std::optional<LocaleNumberItems> ItemsOfLocale(const char* name) {
  // Gives nullopt when the system does not have the locale; the callers choose the fallback.
  locale_t loc = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return std::nullopt;
  LocaleNumberItems items;
  {
    std::lock_guard<std::mutex> g(g_localeconvMutex);
    // uselocale switches the calling thread only, so other threads keep their locale. The old one
    // must be back in place before freelocale, since freeing a locale still in use is undefined.
    locale_t old = uselocale(loc);
    const lconv* lc = localeconv();
    // CHAR_MAX is how localeconv says that a value is not specified.
    items.decimals = lc->frac_digits == CHAR_MAX ? 2 : lc->frac_digits;
    items.grouping = WindowsGroupingText(lc->grouping ? lc->grouping : "");
    items.decimalSeparator = lc->decimal_point ? lc->decimal_point : ".";
    items.thousandSeparator = lc->thousands_sep ? lc->thousands_sep : "";
    items.negativeMode = lc->n_sign_posn == 0 ? 0 : lc->n_sign_posn == 2 ? 3 : 1;
    uselocale(old);
  }
  freelocale(loc);
  return items;
}

}  // namespace

// Takes "-" as well as "_" before the country and ignores case. "de_XX.UTF-8" is cut to "de_XX";
// the de_DE row becomes the fallback, no row has country XX, and the result is 0x0407.
uint16_t LanguageIdFromLocaleName(std::string_view name) {
  if (IsCLocale(name)) return kLangEnglishUs;
  std::string_view base = name.substr(0, name.find_first_of(".@"));
  size_t sep = base.find_first_of("_-");
  std::string_view lang = base.substr(0, sep);
  std::string_view country = sep == std::string_view::npos ? std::string_view() : base.substr(sep + 1);
  const LangRow* main = nullptr;
  for (const auto& row : kLanguages) {
    std::string_view rn(row.name);
    if (!EqualsNoCase(rn.substr(0, 2), lang) || rn[2] != '_' || lang.size() != 2) continue;
    if (!main) main = &row;
    if (EqualsNoCase(rn.substr(3), country)) return row.id;
  }
  return main ? main->id : kLangEnglishUs;
}

uint16_t UserLanguageId() {
  const char* v = FirstEnv({"LC_ALL", "LC_MESSAGES", "LANG"});
  return v ? LanguageIdFromLocaleName(v) : kLangEnglishUs;
}

std::optional<std::string> LocaleNameOfLanguageId(uint16_t id) {
  for (const auto& row : kLanguages)
    if (row.id == id) return std::string(row.name);
  return std::nullopt;
}

// Each byte is a group size. Reaching the end, or a zero byte, means the last size repeats and
// adds ";0"; CHAR_MAX means no further grouping. So bytes 3, 2 give "3;2;0", 3 and CHAR_MAX give
// "3", and an empty string gives "0".
std::string WindowsGroupingText(std::string_view g) {
  std::string out;
  bool repeat = true;
  for (char c : g) {
    if (c == CHAR_MAX || c <= 0) {
      repeat = c != CHAR_MAX;
      break;
    }
    if (!out.empty()) out += ';';
    out += std::to_string(static_cast<int>(c));
  }
  if (out.empty()) return "0";
  if (repeat) out += ";0";
  return out;
}

std::optional<LocaleNumberItems> GetLocaleNumberItems(uint32_t lcid) {
  if (lcid == kLocaleUserDefault || lcid == kLocaleSystemDefault) {
    const char* name = lcid == kLocaleUserDefault ? FirstEnv({"LC_ALL", "LC_NUMERIC", "LANG"}) : nullptr;
    if (!name || IsCLocale(name)) return LocaleNumberItems{};
    auto items = ItemsOfLocale(name);
    return items ? items : LocaleNumberItems{};
  }
  // US English falls back to the built-in items, so unlike the other table languages it is
  // available even where the locale is not installed.
  if (lcid == kLangEnglishUs) {
    if (auto items = ItemsOfLocale("en_US.UTF-8")) return items;
    return LocaleNumberItems{};
  }
  auto name = LocaleNameOfLanguageId(static_cast<uint16_t>(lcid));
  // The cast above keeps only the low 16 bits, so 0x10407 would pass for 0x0407 without the range
  // check.
  if (!name || lcid > 0xFFFF) return std::nullopt;
  // The UTF-8 variant comes first so that the separators are UTF-8 text where possible; the bare
  // name may use another codeset.
  if (auto items = ItemsOfLocale((*name + ".UTF-8").c_str())) return items;
  return ItemsOfLocale(name->c_str());
}

std::optional<std::string> GetLocaleItem(uint32_t lcid, LocaleItem item) {
  auto items = GetLocaleNumberItems(lcid);
  if (!items) return std::nullopt;
  switch (item) {
    case LocaleItem::kDecimalDigits: return std::to_string(items->decimals);
    case LocaleItem::kLeadingZero: return std::to_string(items->leadingZero);
    case LocaleItem::kGrouping: return items->grouping;
    case LocaleItem::kDecimalSeparator: return items->decimalSeparator;
    case LocaleItem::kThousandSeparator: return items->thousandSeparator;
    case LocaleItem::kNegativeNumber: return std::to_string(items->negativeMode);
  }
  return std::nullopt;
}

// Works on the digits as text, so the whole part may be of any length. "-1234.567" with 2 digits,
// grouping 3 and order 1 becomes whole "1234" and frac "56" with a round-up, then "123457", then
// "-1,234.57".
std::optional<std::string> FormatNumberText(std::string_view value, const NumberFormatRecord& fmt) {
  if (fmt.numDigits > 9 || fmt.negativeOrder > 4 || !fmt.decimalSep || !fmt.thousandSep) return std::nullopt;
  if (fmt.grouping > 9 && fmt.grouping != 32) return std::nullopt;
  bool negative = false;
  if (!value.empty() && value[0] == '-') negative = true, value.remove_prefix(1);
  size_t dot = value.find('.');
  std::string whole(value.substr(0, dot));
  std::string frac(dot == std::string_view::npos ? std::string_view() : value.substr(dot + 1));
  if (whole.empty() && frac.empty()) return std::nullopt;
  for (char c : whole + frac)
    if (c < '0' || c > '9') return std::nullopt;
  if (dot != std::string_view::npos && frac.empty() && whole.empty()) return std::nullopt;

  // Round half up to numDigits decimals.
  bool up = frac.size() > fmt.numDigits && frac[fmt.numDigits] >= '5';
  // Cuts surplus decimals or pads with zeros, so that exactly numDigits remain. The rounding digit
  // had to be read before this.
  frac.resize(fmt.numDigits, '0');
  // Rounding runs over the joined digits so that a carry can cross the decimal point: "9.99" to
  // one decimal is "99", which carries to "100" and splits into "10" and "0".
  std::string digits = whole + frac;
  if (up) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i - 1];
  }
  // Split by counting from the right, since a carry may have added a digit on the left.
  whole = digits.substr(0, digits.size() - fmt.numDigits);
  frac = digits.substr(digits.size() - fmt.numDigits);
  size_t nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? std::string() : whole.substr(nz);
  // Without leadingZero 0.5 becomes ".5", but with no decimals either the text would be empty, so
  // the zero stays.
  if (whole.empty() && (fmt.leadingZero || fmt.numDigits == 0)) whole = "0";
  // A value that rounds to zero loses its sign: "-0.001" with two decimals is "0.00".
  if (digits.find_first_not_of('0') == std::string::npos) negative = false;

  // Groups from the right: the first of size g (3 for 32), then g (2 for 32).
  std::string grouped;
  if (fmt.grouping == 0 || whole.size() <= 1) {
    grouped = whole;
  } else {
    const size_t first = fmt.grouping == 32 ? 3 : fmt.grouping;
    const size_t next = fmt.grouping == 32 ? 2 : fmt.grouping;
    std::vector<std::string> parts;
    size_t end = whole.size(), size = first;
    // Strictly greater, so the leftmost part is never empty. With grouping 32, "1234567" yields
    // "567", "34" and "12", joined in reverse as "12,34,567".
    while (end > size) {
      parts.push_back(whole.substr(end - size, size));
      end -= size;
      size = next;
    }
    parts.push_back(whole.substr(0, end));
    for (size_t i = parts.size(); i-- > 0;) {
      grouped += parts[i];
      if (i) grouped += fmt.thousandSep;
    }
  }
  std::string number = grouped;
  if (fmt.numDigits > 0) number += fmt.decimalSep + frac;
  if (!negative) return number;
  switch (fmt.negativeOrder) {
    case 0: return "(" + number + ")";
    case 1: return "-" + number;
    case 2: return "- " + number;
    case 3: return number + "-";
    default: return number + " -";
  }
}

std::string FormatByteSizeText(uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  // 128 bits because, in the EB range, 100 * unit and b * scale exceed 64 bits.
  unsigned __int128 unit = 1024;
  size_t u = 0;
  while (u + 1 < std::size(kUnits) && bytes >= 1000 * unit) unit *= 1024, ++u;
  const unsigned __int128 b = bytes;
  int decimals = b < 10 * unit ? 2 : b < 100 * unit ? 1 : 0;
  uint64_t scale = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
  uint64_t scaled = static_cast<uint64_t>(b * scale / unit);
  std::string text = std::to_string(scaled / scale);
  if (decimals > 0) {
    std::string frac = std::to_string(scaled % scale);
    // Restores zeros lost by the number conversion: 1100 bytes scale to 107, whose remainder 7
    // must read "07" to give "1.07 KB".
    frac.insert(0, static_cast<size_t>(decimals) - frac.size(), '0');
    text += "." + frac;
  }
  return text + " " + kUnits[u];
}

// For 45296000 ms (12 hr 34 min 56 sec) and 3 digits, the hours use two, the minutes keep one and
// become 30, and the seconds are cut to zero: "12 hr 30 min".
std::string FormatTimeIntervalText(uint64_t milliseconds, int digits) {
  uint64_t seconds = milliseconds / 1000;
  uint64_t values[3] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
  static const char* const kNames[3] = {"hr", "min", "sec"};
  int left = digits < 1 ? 1 : digits;
  bool started = false;
  std::string out;
  for (int i = 0; i < 3; ++i) {
    uint64_t v = values[i];
    // Zero units before the first non-zero one use up no digits.
    if (v == 0 && !started) continue;
    started = true;
    int count = static_cast<int>(std::to_string(v).size());
    if (left <= 0) {
      v = 0;
    } else if (count > left) {
      uint64_t cut = 1;
      for (int k = 0; k < count - left; ++k) cut *= 10;
      v -= v % cut;
    }
    // A zero between units still costs one digit: 3605000 ms is "1 hr 5 sec" with 3 digits but "1
    // hr" with 2.
    left -= count;
    if (v == 0) continue;
    if (!out.empty()) out += ' ';
    out += std::to_string(v) + " " + kNames[i];
  }
  return out.empty() ? "0 sec" : out;
}

}  // namespace platform
