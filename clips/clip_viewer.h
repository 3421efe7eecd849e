#pragma once
// The clip viewer: the small skinned frame CClipViewerWin ("ClipViewer
// Window") with its one view CClipViewerView, a black 320 x 240 picture
// area under the minimize, full-screen and close buttons. The clip editor's
// view tells it which picture of the main register to show or to clear;
// the viewer draws it fitted into the area. The application creates the
// frame once and keeps it, hidden while the viewer is closed.
//
// User-interface thread only.
#include <array>
#include <memory>
#include <string>

#include "app/api/frames.h"
#include "clips/clip_image.h"
#include "clips/clip_key_gate.h"
#include "platform/ui/gdi.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"
#include "skin/focus_navigator.h"
#include "skin/skin_button.h"
#include "units/update_hint.h"

class CAppFrames;
class CAppHost;
class CAppWaiting;
class CClipBmpDB;
class CClipView;
class CClipViewerWin;

class CClipViewerView : public plat::Window {
 public:
  static constexpr plat::UINT kViewId = 0xE900;
  static constexpr int kBmpLeftEdge = 2358;
  static constexpr int kBmpRightEdge = 2359;
  enum Tool { kClose = 1, kFullScreen = 2, kMinimize = 3 };

  // waiting: the message pump a held button runs (null: the plain pump);
  // frames: the clip editor and the skinned frame (null: none, the plain
  // face). clipFolder ends in '/'.
  CClipViewerView(CAppWaiting* waiting, CAppFrames* frames, CClipViewerWin* frame, std::string clipFolder);
  ~CClipViewerView() override;

  void ShowPicture(int recordNo);
  void ClearPicture();
  // Clears the picture unless the editor's deck plays, and shows the view.
  void Refresh();
  void MinimizeViewer();
  void OpenFullScreen();
  // Hides frame and view and tells the views (hint 20, 46).
  void CloseViewer();

  int ShownPicture() const { return m_nShownPicture; }
  const std::string& PicturePath() const { return m_strPicturePath; }
  bool IsMinimizedByButton() const { return m_bMinimized; }
  void ClearMinimized() { m_bMinimized = false; }
  plat::RECT ButtonRect(int tool) const;
  plat::RECT PictureArea() const;
  const plat::ToolTip& ToolTips() const { return m_toolTip; }

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 private:
  void Draw(plat::Dc& dc);
  void DrawArea(plat::Dc& dc);
  void LayoutButtons();
  void OnLButtonDown(plat::POINT p);
  void OnKeyDown(int key, std::uint32_t flags);
  CClipView* EditorView() const;

  CAppWaiting* m_pWaiting;
  CAppFrames* m_pFrames;
  CClipViewerWin* m_pFrame;
  CClipBmpDB* m_pBmpDb = nullptr;  // the editor view's, borrowed
  bool m_bMinimized = false;
  std::unique_ptr<CClipImage> m_pImage;
  int m_nShownPicture = -1;
  std::string m_strPicturePath;
  std::array<CSkinButton, 4> m_buttons;  // by tool, [0] unused
  plat::Bitmap m_bmLeftEdge, m_bmRightEdge;
  plat::ToolTip m_toolTip;
  CClipKeyGate m_keyGate;
  std::string m_folder;
};

class CClipViewerWin : public plat::Window, public CClipViewerApi, public CFocusNavigator {
 public:
  static constexpr int kMinWidth = 341;
  static constexpr int kMinHeight = 288;
  static constexpr const char* kRectEntry = "CLIPVIEWER";
  static constexpr plat::RECT kDefaultRect{300, 200, 641, 488};
  static constexpr int kHintCategory = hint::kCategoryAll;
  static constexpr HintCode kHintClosed = HintCode::kClipViewerClosed;
  enum FocusIndex { kItemMinimize = 0, kItemFullScreen = 1, kItemClose = 2 };

  explicit CClipViewerWin(CAppHost* host);  // the host's clip folder
  CClipViewerWin(CAppHost* host, std::string clipFolder);
  ~CClipViewerWin() override;

  // CAppFrameApi / CClipViewerApi.
  plat::Window* GetFrameWindow() override { return this; }
  void CreateViewerView() override;
  void ShowViewer() override;
  void HideViewer() override;
  CClipViewerView* View() const { return m_pView; }

  void RegisterItems() override;

 protected:
  bool PreCreateWindow(plat::CreateStruct& cs) override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 private:
  void ActOnItem(int item);

  CAppHost* m_pHost;
  CClipViewerView* m_pView = nullptr;  // a child that deletes itself
  std::string m_folder;
};
