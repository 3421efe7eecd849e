#pragma once
// The frame of the source window ("Sub Window") and of the dubbing window
// ("Recording Window"): a borderless pop-up owned by the main window that
// holds one view of the sub-window family. It picks the view once, by its
// window kind and the connected system's capabilities; keeps the window
// inside the work area and above its minimum size; gives it its rounded
// outline (with the status strip hanging below when the view shows one);
// animates the width changes of the two-pane views; and hands size, show,
// activation and close to its view. It paints nothing itself.
//
// The application creates it (CQuendayApp::OpenDiscWindow) with the kind
// word: bits 8-15 1 source window, 2 dubbing window; the low byte goes to
// the view's set-up. The object deletes itself when its window is destroyed.
//
// User-interface thread only.
#include <cstdint>
#include <vector>

#include "app/api/frames.h"
#include "panes/source_part.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"

class CAppFrames;
class CAppObjects;
class CSubWindowView;

class CDiscWinBase : public plat::Window, public CDiscWinApi, public CDubbingSidesApi {
 public:
  static constexpr int kCornerEllipse = 15;
  static constexpr int kStripInset = 4;
  static constexpr int kStripHeight = 40;
  static constexpr int kMinWidePlayList = 844;
  static constexpr int kMinWidePcmList = 774;
  static constexpr int kMinHeightWithStrip = 412;
  // The animation's steps: pixels per step and the pause after each.
  static constexpr int kAnimationStep = 20;
  static constexpr unsigned kAnimationPauseMs = 5;
  static constexpr plat::COLORREF kAnimationColour = 0xCCCCCC;
  // The pane id of the view.
  static constexpr plat::UINT kViewId = 0xE900;

  // objects: the program's objects (null: no document, no equipment);
  // frames: the frame windows, which forget this one when it goes; kindWord:
  // the window kind in its second byte and the view's flags.
  CDiscWinBase(CAppObjects* objects, CAppFrames* frames, int kindWord = 0);
  ~CDiscWinBase() override;

  // CAppFrameApi / CDiscWinApi.
  plat::Window* GetFrameWindow() override { return this; }
  int IsHidden() const override;
  void SetHidden(int flag) override;
  bool HasView() const override { return m_pPaneView != nullptr; }
  bool IsViewBusy() const override;
  // CDubbingSidesApi: the view's two sides (255 when it has none).
  FunctionSlot GetSourceSideType() const override;
  FunctionSlot GetTargetSideType() const override;

  void SetAnimating(int value) { m_nAnimation = value; }
  void MinimiseToTaskbar();
  // The window region for a client size (the body, the strip).
  plat::Region MakeSkinRegion(int cx, int cy) const;
  plat::Region MakeStripRegion(int cx, int cy) const;
  void ApplySkinRegion(int cx, int cy);
  void AnimateWidthChange(int cx, int cy);

  int GetWindowKind() const { return (m_nWindowKind >> 8) & 0xFF; }
  CSubWindowView* GetView() const { return m_pPaneView; }
  // The right edges of the last animation's steps (in order).
  const std::vector<int>& GetAnimationSteps() const { return m_animationSteps; }

  bool PreCreateWindow(plat::CreateStruct& cs) override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void PostNcDestroy() override;

  // ======================================================================
  int m_nWindowKind = 0;
  CSubWindowView* m_pPaneView = nullptr;
  int m_bMinimisedToTaskbar = 0;
  int m_nViewClass = 0;
  int m_nAnimation = 0;

 protected:
  virtual int OnCreateFrame();
  void OnSize(int type, int cx, int cy);
  void OnGetMinMaxInfo(plat::MINMAXINFO* info) const;
  void OnWindowPosChanging(plat::WindowPos* pos);
  bool IsTwoPaneWide() const;
  // The body rectangle of a client size (30 pixels shorter with the strip).
  plat::RECT BodyRect(int cx, int cy) const;
  plat::Region BodyRegion(const plat::RECT& body) const;

 private:
  CAppObjects* m_pObjects;
  CAppFrames* m_pFrames;
  std::vector<int> m_animationSteps;
};

// Registers the source and dubbing windows with the program's parts.
class CPartRegistry;
void RegisterSourceWindowParts(CPartRegistry& registry);
