// The texts of the remote-access errors.
#include <cstring>
#include <string_view>

#include "platform/ras/ras.h"

namespace platform {
namespace {

// Both members are constants known at compile time. The text points to a string literal, so it
// lives as long as the program and needs no release.
struct ErrorText {
  DWORD code;
  const char* text;
};

// The lookup walks this table from the top and stops at the first matching code, so the order of
// rows would matter only if two codes had the same value. A new error needs just a row here.
constexpr ErrorText kTexts[] = {
    {PENDING, "An operation is pending."},
    {ERROR_INVALID_PORT_HANDLE, "The port handle is invalid."},
    {ERROR_PORT_ALREADY_OPEN, "The port is already open."},
    {ERROR_BUFFER_TOO_SMALL, "The caller's buffer is too small."},
    {ERROR_WRONG_INFO_SPECIFIED, "Wrong information was specified."},
    {ERROR_PORT_NOT_CONNECTED, "The port is not connected."},
    {ERROR_DEVICE_DOES_NOT_EXIST, "The device does not exist."},
    {ERROR_BUFFER_INVALID, "The buffer is invalid."},
    {ERROR_PORT_NOT_FOUND, "The port was not found."},
    {ERROR_ALREADY_DISCONNECTING, "The port is already disconnecting."},
    {ERROR_PORT_DISCONNECTED, "The port was disconnected."},
    {ERROR_CANNOT_OPEN_PHONEBOOK, "The phone book cannot be opened."},
    {ERROR_CANNOT_LOAD_PHONEBOOK, "The phone book cannot be loaded."},
    {ERROR_CANNOT_FIND_PHONEBOOK_ENTRY, "The phone book entry for this connection cannot be found."},
    {ERROR_CANNOT_WRITE_PHONEBOOK, "The phone book cannot be written."},
    {ERROR_CORRUPT_PHONEBOOK, "The phone book holds invalid information."},
    {ERROR_DISCONNECTION, "The connection was closed."},
    {ERROR_REMOTE_DISCONNECTION, "The connection was closed by the remote computer."},
    {ERROR_HARDWARE_FAILURE, "The modem was disconnected because of a hardware failure."},
    {ERROR_USER_DISCONNECTION, "The user disconnected the modem."},
    {ERROR_INVALID_SIZE, "An incorrect structure size was detected."},
    {ERROR_PORT_NOT_AVAILABLE, "The modem is already in use or is not configured for dialling out."},
    {ERROR_REQUEST_TIMEOUT, "The remote computer did not respond in time."},
    {ERROR_FROM_DEVICE, "The modem reported an error."},
    {ERROR_UNRECOGNIZED_RESPONSE, "The modem gave an answer that was not recognised."},
    {ERROR_NO_CONNECTION, "The connection was lost."},
    {ERROR_LINE_BUSY, "The line is busy."},
    {ERROR_NO_ANSWER, "The remote computer did not answer."},
    {ERROR_NO_CARRIER, "No carrier was detected."},
    {ERROR_NO_DIALTONE, "There was no dial tone."},
    {ERROR_INTERACTIVE_MODE, "The connection needs input from the user, but the caller does not allow it."},
    {ERROR_INVALID_CALLBACK_NUMBER, "The callback number is invalid."},
};

}  // namespace

// Finds the row for the code and copies its text with the terminator. The buffer is written only
// on success, so after a failure it still holds what the caller put there.
DWORD RasGetErrorStringA(DWORD error, char* buffer, DWORD size) {
  if (!buffer) return RAS_ERROR_INVALID_PARAMETER;
  for (const ErrorText& e : kTexts) {
    if (e.code != error) continue;
    // The length leaves out the terminator, hence the n + 1 below: "The line is busy." has 17
    // characters and needs a size of 18.
    size_t n = std::strlen(e.text);
    // A text is never cut to fit. A size of 0 fails here too, because even an empty text would
    // need one byte.
    if (size < n + 1) return ERROR_BUFFER_TOO_SMALL;
    std::memcpy(buffer, e.text, n + 1);
    return RAS_SUCCESS;
  }
  // A code without a row ends here whatever the buffer size, so this result can mean a null buffer
  // or an unknown code.
  return RAS_ERROR_INVALID_PARAMETER;
}

}  // namespace platform
