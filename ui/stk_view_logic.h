// What the SIM toolkit view decides without a window: which keys and texts an input kind
// takes, the answer a key gives, the command code of a text's answer, the sound of a tone,
// the line ends of a shown text and the length limits of an input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// Input kinds of GET INKEY and GET INPUT; any other value takes any character.
enum : int {
  kStkInputYesNo = 0,
  kStkInputDigits = 1,
  kStkInputSmsAlphabet = 2,
};

// The system sound of a refused key or text.
inline constexpr const char* kStkRefusedSound = "SystemAsterisk";

// Characters (code points) of a UTF-8 text, not its bytes.
size_t Utf8CharCount(std::string_view text);

// Every character of the text is one that the input kind takes: "yYnN" (yes or no),
// "0123456789*#+" (digits), a character of the SMS alphabet, or any character.
bool StkCharsAllowed(int inputKind, std::string_view text);
// A GET INKEY key: exactly one character that the kind takes.
bool StkKeyValid(int inputKind, std::string_view key);
// A GET INPUT text: characters the kind takes, between the limits (both inclusive).
bool StkStringValid(int inputKind, int minLength, int maxLength, std::string_view text);

// The answer text of a valid key: "YES" for "y" or "Y" and "NO" for any other key of the
// yes-or-no kind; the key itself for the other kinds.
std::string StkKeyAnswer(int inputKind, std::string_view key);

// The limits of a GET INPUT as the view applies them: a negative minimum counts as 0, and
// the maximum is held to what the answer line carries in the coding.
struct StkInputLimits {
  int minLength = 0;
  int maxLength = 0;
};
StkInputLimits StkLimitsFor(int minLength, int maxLength, int32_t coding);

// The command answered when a text area is done, by the current screen's kind: DISPLAY
// TEXT 0, SEND SMS 5, PLAY TONE 3, any other 0.
int32_t StkInfoDoneCommand(int screenKind);

// The sound file of a PLAY TONE: 8 "ringin.wav", 10 "ding.wav", 11 "chimes.wav",
// 12 "chord.wav", any other "ding.wav".
std::string StkToneSound(int32_t tone);

// The text with its line ends made uniform: CR LF, LF CR and a bare CR each become one
// line end, and every line end is CR LF.
std::string StkUniformLineEnds(std::string_view text);

}  // namespace ui
