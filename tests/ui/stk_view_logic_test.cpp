// What the SIM toolkit view decides without a window: keys and texts by input kind,
// lengths in characters, the answers, the tones and the line ends of a shown text.
#include <gtest/gtest.h>

#include <string>

#include "document/stk_engine.h"
#include "document/stk_screen.h"
#include "ui/stk_view_logic.h"

namespace {

// The input kind decides which keys count: 0 takes y or n in either case, 1 takes digits and signs
// such as "#" and "+", 2 takes characters that have a code in the SIM alphabet, and 3 takes any
// character. Kinds outside that range, such as -1 and 99, behave like 3. In every kind a key is
// exactly one character, so an empty or two-character key fails.
TEST(StkViewLogic, KeysAreCheckedByInputKindOneCharacterEach) {
  const struct {
    int kind;
    const char* key;
    bool valid;
    const char* answer;  // the answer text of a valid key
  } cases[] = {
      {0, "Y", true, "YES"},  {0, "y", true, "YES"}, {0, "n", true, "NO"},   {0, "N", true, "NO"},
      {0, "x", false, ""},    {0, "yn", false, ""},  {0, "", false, ""},     {1, "#", true, "#"},
      {1, "+", true, "+"},    {1, "7", true, "7"},   {1, "12", false, ""},   {1, "a", false, ""},
      {1, "\xC2\xA3", false, ""},
      // Two-byte and three-byte characters are one key each.
      {2, "\xC2\xA3", true, "\xC2\xA3"},  // £
      {2, "\xC3\xA9", true, "\xC3\xA9"},  // é
      {2, "\xCE\xA9", true, "\xCE\xA9"},  // Ω
      {2, "\xE2\x82\xAC", true, "\xE2\x82\xAC"},  // € (an extension code)
      {2, "\xD0\xB6", false, ""},                 // ж has no code
      {2, "ab", false, ""},
      {3, "\xD0\xB6", true, "\xD0\xB6"},  // any character
      {-1, "\xCE\xA9", true, "\xCE\xA9"}, {99, "x", true, "x"}, {99, "xy", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::StkKeyValid(c.kind, c.key), c.valid) << c.kind << " '" << c.key << "'";
    // The answer text is defined for valid keys only; kind 0 turns the key into YES or NO, the
    // others return it unchanged.
    if (c.valid) {
      EXPECT_EQ(ui::StkKeyAnswer(c.kind, c.key), c.answer) << c.kind << " '" << c.key << "'";
    }
  }
}

TEST(StkViewLogic, TextsLieBetweenTheLimitsCountedInCharacters) {
  const std::string fourSymbols = "\xC2\xA3\xC3\xA9\xCE\xA9\xC2\xA3";  // £éΩ£: 8 bytes
  // Length and content must both fit. The four symbols pass 4-4 and fail 5-8, which would be the
  // other way round if their 8 bytes were counted. Each character must also be a valid key of its
  // kind, so "yes" fails for kind 0 because of the "e". An empty text is valid when the minimum is
  // 0.
  const struct {
    int kind, min, max;
    std::string text;
    bool valid;
  } cases[] = {
      {1, 4, 8, "123", false},      {1, 4, 8, "1234", true},        {1, 4, 8, "12345678", true},
      {1, 4, 8, "123456789", false}, {1, 4, 8, "12a4", false},      {2, 4, 4, fourSymbols, true},
      {2, 0, 5, fourSymbols, true},  {2, 5, 8, fourSymbols, false}, {3, 0, 1, "\xD0\xB6", true},
      {2, 0, 3, "", true},           {0, 1, 3, "yNy", true},        {0, 1, 3, "yes", false},
      // A minimum above the maximum leaves no answer.
      {1, 5, 3, "1234", false},      {1, 5, 3, "", false},          {1, 5, 3, "12345", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::StkStringValid(c.kind, c.min, c.max, c.text), c.valid)
        << c.kind << " " << c.min << "-" << c.max << " '" << c.text << "'";
  }
  EXPECT_EQ(ui::Utf8CharCount(fourSymbols), 4u);
}

TEST(StkViewLogic, LimitsAreHeldToWhatTheAnswerLineCarries) {
  const struct {
    int min, max;
    int32_t coding;
    int wantMin, wantMax;
  } cases[] = {
      {4, 8, 0, 4, 8},
      {0, 255, 0, 0, static_cast<int>(StkAnswerMaxChars(0))},
      {0, 255, 8, 0, static_cast<int>(StkAnswerMaxChars(8))},
      {-3, 10, 0, 0, 10},
      {0, -1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const ui::StkInputLimits limits = ui::StkLimitsFor(c.min, c.max, c.coding);
    EXPECT_EQ(limits.minLength, c.wantMin) << c.min << " " << c.max << " " << c.coding;
    EXPECT_EQ(limits.maxLength, c.wantMax) << c.min << " " << c.max << " " << c.coding;
  }
  EXPECT_LT(StkAnswerMaxChars(0), 200u);  // a maximum over 200 never reaches the card whole
}

TEST(StkViewLogic, TonesAndTextAnswers) {
  // Tones without a sound of their own fall back to ding.wav, including 9, which lies between
  // known ones, and values far out of range.
  const struct {
    int32_t tone;
    const char* sound;
  } tones[] = {{8, "ringin.wav"}, {10, "ding.wav"}, {11, "chimes.wav"}, {12, "chord.wav"},
               {9, "ding.wav"},   {0, "ding.wav"},  {-1, "ding.wav"},   {100000, "ding.wav"}};
  for (const auto& t : tones) EXPECT_EQ(ui::StkToneSound(t.tone), t.sound) << t.tone;

  EXPECT_EQ(ui::StkInfoDoneCommand(STK_SCREEN_DISPLAY_TEXT), STK_TR_DISPLAY_TEXT);
  EXPECT_EQ(ui::StkInfoDoneCommand(STK_SCREEN_SEND_SMS), STK_TR_SEND_SMS);
  EXPECT_EQ(ui::StkInfoDoneCommand(STK_SCREEN_PLAY_TONE), STK_TR_PLAY_TONE);
  // A screen without its own command is answered like a displayed text.
  EXPECT_EQ(ui::StkInfoDoneCommand(STK_SCREEN_MENU_SHOWN), STK_TR_DISPLAY_TEXT);
}

TEST(StkViewLogic, LineEndsBecomeCrLf) {
  // CR LF and LF CR each count as one line end, while two equal characters count as two, so
  // "a\n\nb" keeps its blank line. In the mixed row the four ends CR LF, LF CR, CR and LF each
  // come out as one CR LF. A lone CR as the last character checks that nothing is expected after
  // it.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\rb", "a\r\nb"},
      {"a\nb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"a\n\rb", "a\r\nb"},
      {"a\r\nb\n\rc\rd\ne", "a\r\nb\r\nc\r\nd\r\ne"},
      {"a\n\nb", "a\r\n\r\nb"},
      {"\r", "\r\n"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::StkUniformLineEnds(c.in), c.out);
}

}  // namespace
