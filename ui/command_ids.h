// Command ids of menus and accelerators. The manager's commands keep their Windows numbers
// (57634 Copy, 32846 Delete ...), but a wx menu item takes ids below 0x7FFF only: a number
// at or above it is given a reserved wx id of its own, the same one for the whole run.
#pragma once

namespace ui {

// The wx id of a command: the number itself below 0x7FFF, else its reserved id.
int ToWxCommandId(int commandId);
// The command that a wx id stands for (the id itself when it was not given out here).
int FromWxCommandId(int wxId);

}  // namespace ui
