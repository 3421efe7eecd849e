#pragma once
// What the clip editor's and the clip viewer's frames share: the stored
// rectangle, the minimize button that gives the frame a task-bar button
// until it is restored, and a skin button held down with the mouse.
//
// User-interface thread only.
#include <string>

#include "platform/ui/window.h"

class CAppSettings;
class CAppWaiting;
class CSkinButton;
namespace plat {
class ToolTip;
}

namespace clipframe {

// The settings' clip folder (ends in '/'); without settings, the program
// folder's.
std::string ProgramClipFolder(const CAppSettings* settings);

inline constexpr const char* kRectSection = "K704VT\\SubWindow\\Position";

// A popup with a client edge at the stored rectangle of entry (the
// fallback when it is unusable, ChooseClipRect); returns the rectangle.
plat::RECT PlaceFromProfile(plat::CreateStruct& cs, const char* entry, const plat::RECT& fallback);
void SaveRect(plat::HWND frame, const char* entry);

// Minimized from its own button: hidden, given the system menu and the
// app-window style (a task-bar button), shown again when it was visible,
// minimized. Restored: the same styles taken off again.
void MinimizeToTaskBar(plat::HWND frame);
void LeaveTaskBar(plat::HWND frame);

// The button looks pressed while the left button is held (the message
// pump runs meanwhile, the program's when there is one), then normal; false
// when the window went away.
bool HoldPress(CAppWaiting* waiting, plat::HWND hwnd, CSkinButton& button);

// Relays the mouse messages of the view to its tool tips.
void RelayToTips(plat::HWND view, plat::ToolTip& tips, const plat::MSG* msg);

}  // namespace clipframe
