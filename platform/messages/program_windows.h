// Finding other programs' windows and sending them messages (FindWindow, PostMessage to
// another program, BroadcastSystemMessage, RegisterWindowMessage).
//
// A program's "top-level window" is its MessageReceiver: its window class, its title and
// its process. The search covers the folders of message_folder.h (as root, every user's),
// newest receiver first, and removes the sockets of processes that are gone. Class names
// are compared without case, titles exactly. Sockets are reached without following a
// symbolic link, so an entry planted in a folder cannot point a sender elsewhere.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProgramWindow {
  std::string className;
  std::string title;
  pid_t pid = 0;
  uid_t owner = 0;
  std::filesystem::path socket;
};

// Every receiver found, newest first.
std::vector<ProgramWindow> EnumProgramWindows();

// The first window whose class and title are as given (nullopt: any) (FindWindow).
std::optional<ProgramWindow> FindProgramWindow(std::optional<std::string_view> className,
                                               std::optional<std::string_view> title);
// The first window whose title contains `part` (an empty part matches none).
std::optional<ProgramWindow> FindProgramWindowByTitlePart(std::string_view part);

// Posts a message to the window's program without waiting. False when the receiver is
// gone (its socket is then removed), its queue is full, or it cannot be reached.
bool PostProgramMessage(const ProgramWindow& window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam);

// Posts the message to every receiver found except this process's own; returns how many
// took it.
int BroadcastProgramMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

// The number of a registered message: a fixed hash of the name (without case) into
// 0xC000-0xFFFF, the same in every program; 0 for an empty name.
uint32_t RegisterProgramMessage(std::string_view name);

}  // namespace platform
