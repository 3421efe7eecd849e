/*
 * Stores and restores a popup frame's rectangle through one profile entry, switches its task-bar
 * button on and off, and holds a skin button down while messages are still handled. SaveRect
 * writes left, top, right and bottom as text, and PlaceFromProfile hands that text to
 * ChooseClipRect before it fills the creation structure. No state is kept here: what lasts is in
 * the profile, the window's styles and the button.
 */
#include "clips/clip_frame.h"

#include <chrono>
#include <cstdio>

#include "app/api/app_host.h"
#include "clips/clip_win.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/tooltip.h"
#include "skin/skin_button.h"

using namespace plat;

namespace clipframe {

std::string ProgramClipFolder(const CAppSettings* settings) {
  return settings != nullptr ? settings->ClipPath() : AppPath() + "CLIP/";
}

RECT PlaceFromProfile(CreateStruct& cs, const char* entry, const RECT& fallback) {
  const SIZE screen = GetScreenSize();
  const RECT rc = ChooseClipRect(GetProfileString(kRectSection, entry, ""), fallback, screen.cx, screen.cy);
  cs.style = WS_POPUP;
  cs.exStyle = WS_EX_CLIENTEDGE;
  cs.x = rc.left;
  cs.y = rc.top;
  cs.cx = rc.Width();
  cs.cy = rc.Height();
  return rc;
}

void SaveRect(HWND frame, const char* entry) {
  RECT rc{};
  if (!GetWindowRect(frame, &rc)) return;
  // Four ints take at most 11 characters each, so with three commas and the end mark 48 of the 64
  // bytes are used.
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", rc.left, rc.top, rc.right, rc.bottom);
  WriteProfileString(kRectSection, entry, text);
}

void MinimizeToTaskBar(HWND frame) {
  const bool visible = IsWindowVisible(frame);
  // The styles change while the frame is hidden, because the task bar looks at them when a window
  // is shown.
  ShowWindow(frame, SW_HIDE);
  SetWindowStyle(frame, GetWindowStyle(frame) | WS_SYSMENU);
  SetWindowExStyle(frame, GetWindowExStyle(frame) | WS_EX_APPWINDOW);
  if (visible) ShowWindow(frame, SW_SHOW);
  ShowWindow(frame, SW_MINIMIZE);
}

void LeaveTaskBar(HWND frame) {
  const bool visible = IsWindowVisible(frame);
  ShowWindow(frame, SW_HIDE);
  SetWindowStyle(frame, GetWindowStyle(frame) & ~WS_SYSMENU);
  SetWindowExStyle(frame, GetWindowExStyle(frame) & ~WS_EX_APPWINDOW);
  if (visible) ShowWindow(frame, SW_SHOW);
}

bool HoldPress(CAppWaiting* waiting, HWND hwnd, CSkinButton& button) {
  {
    WindowOrScratchDc dc(hwnd);
    button.SetPressed(dc.dc(), 1);
  }
  SetCapture(hwnd);
  while (waiting != nullptr ? waiting->PumpOneMessage() : PumpOneMessage(std::chrono::milliseconds(5)))
    if (!plat::IsWindow(hwnd)) return false;
  // The pump's last call can destroy the window and end the loop as well, so the test is made
  // again before the handle and the button are used.
  if (!plat::IsWindow(hwnd)) return false;
  if (GetCapture() == hwnd) ReleaseCapture();
  WindowOrScratchDc dc(hwnd);
  button.SetPressed(dc.dc(), 0);
  return true;
}

void RelayToTips(HWND view, ToolTip& tips, const MSG* msg) {
  if (msg->hwnd == view && (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP))
    tips.RelayEvent(msg);
}

}  // namespace clipframe
