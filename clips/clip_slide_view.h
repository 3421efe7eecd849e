#pragma once
// The clip editor's time strip: a 30-second window of the track that starts
// 15 seconds before the elapsed time, a bar, a triangle under the bar for
// the elapsed time and one numbered pin per mark standing on the bar. It has
// no window of its own: the editor places it and has it draw into its
// context.
#include <array>
#include <functional>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "units/play_state.h"

class CClipSildeView {
 public:
  static constexpr int kMaxMarks = 99;
  static constexpr int kPinWidth = 19;
  static constexpr int kPinHeight = 56;
  static constexpr int kHeadSize = 19;
  static constexpr int kLeadIn = 15;  // seconds shown before the elapsed time

  // Bitmap ids of the strip's pictures.
  static constexpr int kBmpTriangle = 2387;
  static constexpr int kBmpTriangleBack = 2397;
  static constexpr int kBmpPinBack = 2399;
  static constexpr int kBmpPinMask = 2401;
  static constexpr int kBmpBarLeft = 2388;
  static constexpr int kBmpBarPiece = 2389;
  static constexpr int kBmpBarRight = 2390;
  static constexpr int kBmpPinSelected = 2368;
  static constexpr int kBmpPin = 2367;

  CClipSildeView();

  // The deck's state as the strip needs it: the search state for the PC
  // sources, else the play state (a backward search lays the pins the other
  // way, SearchesBack).
  void SetStateSource(std::function<PlayState()> state) { m_state = std::move(state); }

  void SetLayout(const plat::RECT& rc, plat::Window* owner);
  void SetMarkTimes(const int* times, int count);
  void SetPosition(int seconds) { m_nPosition = seconds; }
  void ScrollTo(int seconds);
  void DrawStrip(plat::Dc& dc);
  void DrawPins(plat::Dc& dc, bool eraseFirst);
  // The same with the deck's state already read.
  void DrawPins(plat::Dc& dc, bool eraseFirst, PlayState state);
  // A backward search (kSearchBack, kSearchBackPaused): the pins lie the
  // other way.
  static bool SearchesBack(PlayState state) {
    return state == PlayState::kSearchBack || state == PlayState::kSearchBackPaused;
  }
  void DrawPin(plat::Dc& dc, int mark, bool show);
  void DrawPositionMarker(plat::Dc& dc, bool eraseOld);
  void SelectPin(plat::Dc& dc, int mark, bool on);
  int HitTestPin(int x, int y) const;
  void Reset(plat::Dc& dc);

  // Geometry, for the editor and tests.
  int Scale() const { return m_nScale; }
  int WindowStart() const { return m_nWindowStart; }
  int WindowEnd() const { return m_nWindowEnd; }
  int Position() const { return m_nPosition; }
  int SelectedMark() const { return m_nSelectedMark; }
  int MarkCount() const { return m_nMarkCount; }
  int TriangleX() const;
  int TriangleTop() const;
  // The x a pin of mark (1-based) takes in the current window; -1 hidden.
  int PinX(int mark) const;
  int PinTop() const;
  int DrawnPinX(int mark) const { return mark >= 1 && mark <= kMaxMarks ? m_pinX[mark - 1] : -1; }
  const plat::RECT& StripRect() const { return m_rcStrip; }

 private:
  void DrawBar(plat::Dc& dc);

  plat::Window* m_pOwner = nullptr;
  std::array<int, kMaxMarks> m_times{};
  int m_nPosition = -1;
  int m_nWindowStart = 0;
  int m_nWindowEnd = 0;
  int m_nSelectedMark = -1;
  int m_nScale = 1;
  std::array<int, kMaxMarks> m_pinX{};
  plat::Bitmap m_bmpTriangle, m_bmpTriangleBack, m_bmpPinBack, m_bmpPinMask;
  plat::Bitmap m_bmpBarLeft, m_bmpBarPiece, m_bmpBarRight, m_bmpPinSelected, m_bmpPin;
  plat::Font m_font;
  plat::RECT m_rcStrip{};
  int m_nMarkCount = 0;
  int m_nLastTriangleX = -1;  // where the triangle was last drawn
  std::function<PlayState()> m_state;
};
