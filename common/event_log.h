// The user-visible event log: one text file in the temporary folder, recreated at every
// start, one time-stamped CR LF line per event.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The events; codes 0 to 5 are labels that LogText and LogNumber complete with a value.
enum LogEventCode : int32_t {
  LOG_RADIO_STATE = 0,
  LOG_SIGNAL_STRENGTH = 1,
  LOG_GSM_REGISTRATION = 2,
  LOG_GPRS_REGISTRATION = 3,
  LOG_NETWORK_OPERATOR = 4,
  LOG_PROVIDER_NAME = 5,
  LOG_CONN_PORT_OPENED = 6,
  LOG_CONN_LINK_CONNECTED = 7,
  LOG_CONN_START_AUTH = 8,
  LOG_CONN_AUTH_OK = 9,
  LOG_CONN_ESTABLISHED = 10,
  LOG_CONN_WAITING = 11,
  LOG_CONN_DISCONNECTED = 12,
  LOG_CONN_START_DISCONNECT = 13,
  LOG_CONN_ERR_RAS = 14,
  LOG_CONN_PREPARE_CALLBACK = 15,
  LOG_CONN_WAIT_CALLBACK = 16,
  LOG_CONN_ERR_UNKNOWN = 17,
  LOG_CONN_ERR_PORT_BUSY = 18,
  LOG_CONN_ERR_CARRIER_LOST = 19,
  LOG_CONN_ERR_LCP = 20,
  LOG_CONN_ERR_PAP = 21,
  LOG_CONN_ERR_IPCP = 22,
  LOG_CONN_ERR_NO_CARRIER = 23,
  LOG_CONN_ERR_INVALID_APN = 24,
  LOG_CONN_ERR_INVALID_USER = 25,
  LOG_CONN_ERR_INVALID_PROFILE = 26,
  LOG_CONN_ERR_TEMPORARY = 27,
  LOG_CONN_ERR_NOT_AUTHORIZED = 28,
  LOG_CONN_ERR_ACCESS_NOT_ALLOWED = 29,
  LOG_CONN_ERR_SIM_NOT_GPRS = 30,
  LOG_CONN_ERR_ROAMING = 31,
  LOG_CONN_ERR_NOT_SUPPORTED = 32,
  LOG_CONN_ERR_NETWORK = 33,
  LOG_CONN_ERR_NOT_SUBSCRIBED = 34,
  LOG_CONN_ERR_PROTOCOL = 35,
  LOG_CONN_ERR_UNREGISTERED_SIM = 36,
  LOG_CONN_ERR_REG_DENIED = 37,
  LOG_CONN_AUTOCONNECT = 39,
  LOG_CONN_RECONNECT = 40,
  LOG_CONN_BYTES_TX = 41,
  LOG_CONN_BYTES_RX = 42,
  LOG_USER_OPEN_PROGRAM = 43,
  LOG_USER_CLOSE_PROGRAM = 44,
  LOG_USER_RADIO_ON = 45,
  LOG_USER_RADIO_OFF = 46,
  LOG_USER_CONNECT = 47,
  LOG_USER_DISCONNECT = 48,
  LOG_USER_SUSPEND = 49,
  LOG_USER_RESUME = 50,
  LOG_USER_EXIT = 51,
  LOG_USER_DOWNLOAD_MODE = 52,
  LOG_CARD_INSERTED = 53,
  LOG_CARD_EJECTED = 54,
  LOG_END = 56,  // ends the table; its text is empty
};

class CEventLog {
 public:
  CEventLog();
  virtual ~CEventLog();
  CEventLog(const CEventLog&) = delete;
  CEventLog& operator=(const CEventLog&) = delete;

  // Creates (or truncates) TEMP/<name>_Log.txt. Without a temporary folder, with a name
  // that is not a plain file name, or when the file cannot be made, the log stays closed
  // and every write does nothing. Returns whether the log is open.
  bool Open(const std::string& name);
  void Close();
  bool IsOpen() const { return open_; }
  const std::filesystem::path& Path() const { return path_; }

  // One line: the local time stamp "%y/%m/%d %H:%M:%S - ", the text (control characters
  // shown as "?") and CR LF.
  void WriteLine(const std::string& text);
  // The table text of a code; empty for a code that is not in the table.
  static const char* GetEventText(int32_t code);
  void Log(int32_t code);
  void LogText(int32_t code, const std::string& detail);
  void LogNumber(int32_t code, unsigned number);

 private:
  int32_t open_ = 0;
  std::filesystem::path path_;
  int fd_ = -1;
};
