#pragma once
// CMainFrame: the main bar's frame. A borderless popup docked to the top of
// the work area that can only be dragged up and down. It is the notify
// window of the communication driver: every device report arrives here as
// WM_APP and is offered, in a fixed order, to the open modal dialog, the
// main unit, the recording job, the decks, the tuner and the windows that
// watch reports. It owns the tray icon with its menu.
//
// User-interface thread only.
#include <functional>
#include <memory>
#include <string>

#include "app/api/cddb.h"
#include "app/api/frames.h"
#include "link/program_messages.h"
#include "platform/ui/tray.h"
#include "platform/ui/window.h"

class CQuendayApp;
class CQuendayDoc;
class CQuendayView;
class CMessagePopupDlg;


class CMainFrame : public plat::Window, public CStatusPopupApi, public CDbResultHostApi {
 public:
  static constexpr int kTrayMenu = 2415;
  static constexpr plat::UINT kCmdRestart = 32924;
  static constexpr plat::UINT kCmdExitPowerOff = 32925;
  static constexpr plat::UINT kCmdExitKeepOn = 32926;
  static constexpr plat::UINT kCmdExit = 32772;  // the one item without equipment
  static constexpr int kIconId = 425;
  static constexpr int kHeightToolBar = 68;
  static constexpr int kHeightPlain = 30;
  static constexpr plat::LRESULT kQueryDeny = 0x424D5144;

  // The application whose main bar the frame holds (null: a frame on its
  // own, as without equipment and document).
  explicit CMainFrame(CQuendayApp* app);
  ~CMainFrame() override;

  // Creates the frame docked at the top of the work area (hidden).
  bool CreateFrame();

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  // The report router. Every receiver the report was offered to is named
  // in order to the observer (tests and the debug trace).
  void RouteReport(plat::WPARAM wParam, plat::LPARAM lParam);
  // A CD-information answer: to the CD and DVD changers, the PC CD deck,
  // the hard-disk side and the document, in that order.
  void RouteCddbAnswer(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
  using RouteObserver = std::function<void(const char* receiver, unsigned code, bool accepted)>;
  void SetRouteObserver(RouteObserver observer) { m_observer = std::move(observer); }

  // Tray.
  void AddTrayIcon();
  // Without equipment and before any source window exists, the tray icon
  // is all the user sees of the program: shown so it can be ended.
  void ShowNoConnectedTrayIcon();
  void RemoveTrayIcon();
  bool IsTrayIconInPlace() const;
  void OnTrayNotify(plat::LPARAM mouseMsg);
  void ShowTrayMenu();
  void RestartFromTray();
  void ExitWithPowerOff();
  void ExitWithoutPowerOff();
  // The close command (Alt+F4, the window manager's close): ignored while
  // the bar or a source window's view is busy, else the bar's Exit.
  void OnCloseCommand();
  // The tray menu's commands (the main bar view's handlers until it exists).
  void OnTrayCommand(plat::UINT id);

  // The search result window: opened on the first request, refilled on
  // later ones, made anew when a request switches between hard-disk results
  // (media 7) and disc-library results (their columns differ).
  void ShowDbResultDlg(int media, int item, const std::string& keyword, int variant) override;
  // Destroys the search result window when there is one.
  void CloseDbResultDlg();

  // The status popup: kind 5 shows it (-1 while one shows), any other kind
  // asks to hide it; it stays at least 2000 ms.
  int ShowStatusPopup(int kind, int stringId, plat::UINT displayMs);
  int ShowStatusPopupText(int kind, const std::string& text, plat::UINT displayMs, int style) override;
  bool IsStatusPopupShown() const override;
  void SetStatusPopupText(const std::string& text) override;
  int GetPopupState() const { return m_nPopupState; }
  plat::Window* GetStatusPopupWindow() const;
  void OnPopupTimer(plat::UINT_PTR id);
  // Hands a timer to the model whose range holds it; false when none does.
  bool RouteModelTimer(plat::UINT_PTR id);
  static constexpr plat::UINT_PTR kTimerPopupMin = 2305;
  static constexpr plat::UINT_PTR kTimerPopupShow = 2306;
  // A yield of the stereo asked for while the tuner's modal dialog writes
  // presets is asked again after this wait.
  static constexpr plat::UINT_PTR kTimerYieldAgain = 2307;
  static constexpr plat::UINT kYieldAgainMs = 200;
  // Whether a yield of the stereo must wait: the tuner is the current
  // function and its modal preset dialog writes presets further up the
  // window thread's call chain, which the yield cannot wait for.
  bool YieldMustWait() const;

  // Hosts the main bar view over the whole client area and adds it to the
  // document's views. Once hosted, the view draws the bar.
  bool HostView(CQuendayDoc* doc);
  CQuendayView* GetView() const { return m_pView.get(); }

  // The normal bar (mode 1, command 129) or the easy bar (mode 2, command
  // 128). The easy view is made at the first switch; without one in this
  // program the frame stays on the normal bar.
  static constexpr plat::UINT kCmdEasyBar = 128;
  static constexpr plat::UINT kCmdNormalBar = 129;
  static constexpr plat::UINT kEasyViewId = 59649;
  static constexpr plat::RECT kEasyDefault{0, 0, 655, 255};
  static constexpr int kEasyCorner = 15;
  void SwitchView(int mode);
  CEasyViewApi* GetEasyView() const { return m_pEasyView; }
  // The bar the frame shows now (the easy view in mode 2), or null.
  plat::Window* ShownView() const;
  // The keys the frame holds itself go on to the bar it shows.
  void PassFocusToView();

  // The bar's rectangle for the work area.
  plat::RECT DockedRect() const;
  void Dock();

  int m_nViewMode = 1;
  // The window the minimised bar hid, shown again when it is restored: 1
  // the source window, 2 the recording window (also when both showed).
  int m_nShowAgain = 0;
  int m_nTrayBusy = 0;
  plat::UINT m_nYieldAsked = 0;  // the message of a yield that waits
  plat::NotifyIconData m_nid;
  plat::RECT m_rcNormal;
  plat::RECT m_rcEasy;

 private:
  void Offer(const char* name, bool accepted, unsigned code);
  void OnMoving(plat::RECT* rc);
  void OnPaint();
  void OnClose();

  void DestroyPopup();
  // An exit while the recording window shows: its deck leaves remote mode.
  void EndRemoteModeForExit();
  // The minimised bar hides the open source windows; restored, it shows the
  // one it noted.
  void HideSourceWindows();
  void ShowNotedWindow();

  void ReleaseView();

  std::unique_ptr<CMessagePopupDlg> m_pPopup;
  std::unique_ptr<CQuendayView> m_pView;
  CEasyViewApi* m_pEasyView = nullptr;  // deletes itself with its window
  void OnEasySize(int cx, int cy);
  CQuendayDoc* m_pViewDoc = nullptr;
  CQuendayApp* m_pApp;
  int m_nPopupKind = 0;
  int m_nPopupState = 0;
  plat::HWND m_hPrevActive = nullptr;
  RouteObserver m_observer;
  std::string m_route;
  int m_nHeight = kHeightPlain;
};
