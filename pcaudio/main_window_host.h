#pragma once
// The PC-side sources' host in the program: timers on the main window,
// reports posted to the main window (which routes them back as device
// reports), and messages through the program's message boxes.
#include "app/error_message.h"
#include "pcaudio/pccd_deck.h"
#include "link/program_messages.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/window.h"

class CMainWindowHost : public CPccdHost {
 public:
  explicit CMainWindowHost(plat::HWND mainWindow) : m_hWnd(mainWindow) {}
  void StartTimer(unsigned id, unsigned ms) override {
    if (m_hWnd != nullptr) plat::SetTimer(m_hWnd, id, ms);
  }
  void StopTimer(unsigned id) override {
    if (m_hWnd != nullptr) plat::KillTimer(m_hWnd, id);
  }
  void PostReport(std::uint32_t code, std::uint32_t argument) override {
    plat::PostToWindow(m_hWnd, appmsg::kDeviceReport, code, static_cast<plat::LPARAM>(argument));
  }
  void ShowMessage(int stringId) override { CStackMarker().ShowErrorMessage(stringId, plat::MB_OK); }

 private:
  plat::HWND m_hWnd;
};

