#pragma once
// The icon of the program in the desktop's notification area (tray). Mouse
// actions on it arrive at the owner window as the callback message with
// wParam = the icon's id and lParam = the mouse message (WM_LBUTTONDOWN,
// WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP).
//
// Where the desktop has no notification area, a small window in the
// bottom-right corner of the work area stands in for the icon (it shows the
// icon and the tip, and takes the same mouse actions), so that a program
// that lives in the tray can always be reached.
#include <string>

#include "platform/ui/window.h"

namespace plat {

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;

constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

struct NotifyIconData {
  HWND hWnd = nullptr;
  UINT uID = 0;
  UINT uFlags = 0;
  UINT uCallbackMessage = 0;
  Icon hIcon;
  std::string szTip;  // code-page bytes; at most 63 are shown
};

// NIM_ADD, NIM_MODIFY (the parts named in uFlags), NIM_DELETE; an icon is
// known by (hWnd, uID). False for an unknown icon, an added one again, or a
// missing window. An icon goes away with its window.
bool Shell_NotifyIcon(DWORD message, const NotifyIconData& data);
// Whether the icon is in place, and the tip it shows.
bool IsTrayIconShown(HWND hwnd, UINT id);
std::string GetTrayIconTip(HWND hwnd, UINT id);
// Whether the desktop has a notification area (else the stand-in window).
bool HasSystemTray();

}  // namespace plat
