#pragma once
// The view a source or dubbing window shows while no view of its own is in
// this program: the window frame with its caption buttons, worked with the
// mouse and the keyboard (its hot spots are the three caption buttons),
// closed (hidden) and shown again, its rectangle and view mode stored.
#include <array>

#include "sourcewin/sub_window_view.h"
#include "units/source_type.h"

class CPlainSubWindowView : public CSubWindowView {
 public:
  // The hot-spot group of the caption buttons.
  static constexpr int kCaptionGroup = -5;
  static constexpr plat::COLORREF kPaneColour = 0xCCCCCC;
  static constexpr plat::COLORREF kStripColour = 0xB7B7B7;
  static constexpr int kFrameEdge = 8;

  // host: the application (null: no document, no equipment).
  explicit CPlainSubWindowView(CAppHost* host);
  ~CPlainSubWindowView() override;

  void SetUp(int kindWord, int paneKind, FunctionSlot sourceType, int spare) override;
  void OnFrameSize(int type, int cx, int cy) override;
  void CloseSubWindow() override;
  void OnFrameShow(int show, int status) override;
  void OnFrameActivate(int state, plat::HWND other, int minimised) override;
  void DrawContent(plat::Dc& dc) override;
  bool EndsPaintWithFocusHighlight() const override { return true; }
  bool ReservesStripSpace() const override { return (m_dwDisplayFlags & dispflag::kSourceWindow) != 0; }
  std::uint32_t GetPaneDisplayFlags() const override { return m_dwDisplayFlags; }
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  std::uint32_t GetDisplayFlags() const { return m_dwDisplayFlags; }
  int GetViewMode() const { return m_nViewMode; }

 private:
  // The three caption buttons as hot spots.
  void BuildHotSpots();

  std::uint32_t m_dwDisplayFlags = 0;
  int m_nViewMode = 0;
  std::array<KeyHotSpot, 3> m_spots{};
  int m_nSpot = 0;
};
