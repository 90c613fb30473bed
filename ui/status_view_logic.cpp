/*
 * Turns card, connection and traffic values into what the status page displays: picture indices,
 * network lines, button state, statistics texts, tool-tip hits and a first frame position. The
 * functions take their input as arguments and keep nothing between calls, so they can run in any
 * order. Statistics formats pass through CheckedFormat before they reach snprintf, and byte counts
 * are first turned into grouped text by FormatCount, which is why their formats need %s and not an
 * integer conversion.
 */
#include "ui/status_view_logic.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "common/format_util.h"

namespace ui {

namespace {

// An index past the end gives an empty text, so a short list blanks a line and is never read out
// of bounds.
std::string Item(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); }

// The home country: the subscriber identity and the network code start with the same
// three digits, or the network's code is not known. An identity too short to hold a
// country code is no match.
bool InHomeCountry(const std::string& imsi, const std::string& mccMnc) {
  if (mccMnc.empty()) return true;
  if (imsi.size() < 3 || mccMnc.size() < 3) return false;
  return imsi.compare(0, 3, mccMnc, 0, 3) == 0;
}

}  // namespace

int SignalPictureIndex(int coverage, int bars) {
  if (coverage == 2 || coverage == 6) return 0;
  // Out-of-range bars give the empty-signal index 0, while 6 is still accepted and shares picture
  // 5: 6 gives 5, 7 gives 0.
  if (bars < 0 || bars >= 7) return 0;
  return bars > 5 ? 5 : bars;
}

int CoverageOverlayIndex(int coverage, int registrationLevel) {
  if (coverage == 6) return 0;
  // Tested after coverage 6 but before the other coverage values, so level 0 gives overlay 4 even
  // when coverage is 2, 3 or 5.
  if (registrationLevel == 0) return 4;
  if (coverage == 2 || coverage == 3 || coverage == 5) return 0;
  if (coverage == 0) return 2;
  if (coverage == 4) return 3;
  return 1;
}

RegistrationLines ComputeRegistration(const RegistrationInput& in) {
  std::vector<std::string> texts = in.texts;
  // Changes the local copy only; coverage 2 below then shows text 2 in place of text 1.
  if (in.neverDisplayNoService && texts.size() > 2) texts[1] = texts[2];
  RegistrationLines out;
  // The order of the tests matters: coverage 6 wins even when the radio state is not 1.
  if (in.coverage == 6) {
    out = {0, in.displayName, "", true};
  } else if (in.radioState != 1) {
    out = {0, Item(texts, 0), "", false};
  } else if (in.coverage == 2) {
    out = {1, Item(texts, 1), "", false};
  } else if (in.coverage == 5) {
    out = {1, Item(texts, 4), "", false};
  } else if (in.coverage == 3) {
    out = {2, in.displayName.empty() ? Item(texts, 2) : in.displayName, "", true};
  } else {
    out = {3, in.displayName, in.providerName, true};
    // At home the provider's name moves up to the network line and the second line is emptied.
    // Identity "26201..." and network code "26202" match on "262"; with network code "23201" both
    // names stay.
    if (!in.providerName.empty() && !in.providerShowsNetwork && InHomeCountry(in.imsi, in.mccMnc)) {
      out.network = in.providerName;
      out.provider.clear();
    }
  }
  return out;
}

bool ConnectButtonDisconnects(int32_t reconnectIntent, int32_t state) {
  return reconnectIntent == 4 || reconnectIntent == 5 || state != 0;
}

ConnectButtonState ComputeConnectButton(const ConnectButtonInput& in) {
  ConnectButtonState out;
  if (!in.dunUp) return out;  // "&Connect", nothing enabled
  const bool reconnecting = in.reconnectIntent == 4 || in.reconnectIntent == 5;
  if (reconnecting) {
    out.textIndex = 1;
  } else if (in.state == 0 || in.state == 13) {
    // State 13 shares text 0 with state 0, but the combo stays disabled because that needs state 0
    // exactly.
    out.textIndex = 0;
  } else if (in.state == 1 || in.state == 6) {
    out.textIndex = 2;
  } else {
    out.textIndex = 1;
  }
  out.comboEnabled = in.state == 0 && !reconnecting;
  switch (out.textIndex) {
    case 0:
      // Type 'g' has an extra condition: coverage 0, or attaching on connect. Other types need
      // only a selection and registration level 3.
      out.buttonEnabled = in.connectionSelected && in.registrationLevel == 3 &&
                          (in.selectedType != 'g' || in.coverage == 0 || in.attachGprsOnConnect);
      break;
    case 1:
      out.buttonEnabled = true;
      break;
    default:
      // Text 2 belongs to states 1 and 6; the button works in state 1 and is disabled in 6.
      out.buttonEnabled = in.state != 6;
      break;
  }
  return out;
}

// Counts the conversions that would consume an argument and accepts the format only if they match
// what the caller passes; a mismatch would make snprintf read arguments wrongly.
bool IsFormatSafe(const std::string& format, StatsFormat kind) {
  int strings = 0;
  int integers = 0;
  int floats = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i >= format.size()) return false;
    if (format[i] == '%') continue;
    // Flags, a width of at most two digits, a precision of at most two digits; no "*", no
    // length modifier.
    while (i < format.size() && (format[i] == '-' || format[i] == '0' || format[i] == ' ' || format[i] == '+')) ++i;
    // The third digit fails: "%12d" passes this loop, "%123d" returns false.
    for (int digits = 0; i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])); ++digits, ++i)
      if (digits == 2) return false;
    if (i < format.size() && format[i] == '.') {
      ++i;
      for (int digits = 0; i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])); ++digits, ++i)
        if (digits == 2) return false;
    }
    if (i >= format.size()) return false;
    if (format[i] == 's') {
      ++strings;
    } else if (format[i] == 'd' || format[i] == 'u') {
      ++integers;
    } else if (format[i] == 'f') {
      ++floats;
    } else {
      return false;
    }
  }
  switch (kind) {
    case StatsFormat::kBytes: return strings == 1 && integers == 0 && floats == 0;
    // Hours, minutes and seconds are passed as non-negative ints, so %d and %u are both
    // acceptable.
    case StatsFormat::kDuration: return strings == 0 && integers == 3 && floats == 0;
    case StatsFormat::kRate: return strings == 0 && integers == 0 && floats == 1;
  }
  return false;
}

std::string CheckedFormat(const std::string& fromForm, StatsFormat kind, const char* builtIn) {
  return IsFormatSafe(fromForm, kind) ? fromForm : std::string(builtIn);
}

namespace {

// Formats that passed IsFormatSafe only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <class... Args>
std::string FormatChecked(const std::string& format, Args... args) {
  // The first call only measures; the buffer gets one extra byte for the terminator, which the
  // final resize drops.
  const int n = std::snprintf(nullptr, 0, format.c_str(), args...);
  if (n < 0) return std::string();
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), args...);
  out.resize(static_cast<size_t>(n));
  return out;
}
#pragma GCC diagnostic pop

}  // namespace

std::array<std::string, 3> StatisticsLines(uint32_t durationMs, uint32_t bytesSent, uint32_t bytesReceived,
                                           const StatsFormats& formats) {
  const uint32_t seconds = durationMs / 1000;
  // Under one second, 999 ms for example, all three lines are empty.
  if (seconds == 0) return {};
  const std::string sent = CheckedFormat(formats.sent, StatsFormat::kBytes, kSentFormat);
  const std::string received = CheckedFormat(formats.received, StatsFormat::kBytes, kReceivedFormat);
  const std::string duration = CheckedFormat(formats.duration, StatsFormat::kDuration, kDurationFormat);
  const int hours = static_cast<int>(seconds / 3600);
  // 3725000 ms is 3725 seconds: 1 hour, 62 % 60 = 2 minutes and 5 seconds.
  const int minutes = static_cast<int>((seconds / 60) % 60);
  return {FormatChecked(duration, hours, minutes, static_cast<int>(seconds % 60)),
          FormatChecked(sent, FormatCount(bytesSent).c_str()), FormatChecked(received, FormatCount(bytesReceived).c_str())};
}

std::string CountLine(const std::string& format, uint32_t count) {
  return FormatChecked(CheckedFormat(format, StatsFormat::kBytes, "%s"), FormatCount(count).c_str());
}

std::string RateLine(const std::string& format, double rate) {
  return FormatChecked(CheckedFormat(format, StatsFormat::kRate, "%.1f"), rate);
}

std::string FormatCount(uint32_t value) {
  // FormatNumber is given an int, so larger values would not survive the cast and are grouped by
  // hand below.
  if (value <= 0x7FFFFFFFu) return FormatNumber(static_cast<int>(value));
  // Past the signed range: the digits grouped by threes with the locale's separator.
  NUMBERFMT format{};
  std::string thousand;
  std::string decimal;
  GetUserNumberFormat(&format, &thousand, &decimal);
  const std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever a multiple of three digits remains: the ten digits of
    // 4294967295 get one before indexes 1, 4 and 7.
    if (i != 0 && (digits.size() - i) % 3 == 0) out += thousand;
    out += digits[i];
  }
  return out;
}

int HitToolArea(const ToolAreas& areas, int x, int y, std::string* tip) {
  for (size_t i = 0; i < areas.size(); ++i) {
    if (!areas[i].rect.Contains(x, y)) continue;
    // The first area containing the point decides: if its tip is empty, later overlapping areas
    // are not tried.
    if (areas[i].tip.empty()) return -1;
    if (tip) *tip = areas[i].tip;
    return static_cast<int>(i);
  }
  return -1;
}

// Centres the frame across and leaves two fifths of the spare height above it: a 500-high frame in
// a 1000-high work area starts 200 below its top.
void FirstFramePosition(const ScreenRect& workArea, int frameWidth, int frameHeight, int* x, int* y) {
  *x = workArea.x + (workArea.width - frameWidth) / 2;
  *y = workArea.y + 2 * (workArea.height - frameHeight) / 5;
}

}  // namespace ui
