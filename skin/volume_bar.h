#pragma once
// CVolumeBar: the window-less volume control of the main bar (normal kind)
// and of the easy main bar (wide kind). A row of 31 segments shows the
// stereo's volume between a minus button on the left and a plus button on
// the right. Pressing and holding a button changes the volume on the main
// unit (0xC0); the bar shows the level the unit reports back (SetLevel).
//
// Two modes, fixed at construction from the main-unit model:
//   step mode   the connected model is not one the program knows: the unit
//               takes volume-up and volume-down steps (0x14, 0x15) and their
//               release (0x1F); the maximum is 255.
//   level mode  a known model, or no equipment: the bar sends absolute
//               levels (0xC8 level) in steps of 8; the maximum is 248.
//
// Commands go through a temporary command object on the link the bar is
// given and never wait for an answer. While a button is
// held the bar pumps the message queue itself, so level reports and timers
// are handled between steps; each pass of that loop waits for input
// instead of spinning.
//
// User-interface thread only.
#include <cstdint>
#include <functional>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/skin_button.h"
#include "skin/skin_part_painter.h"

class CCommDriver;

// What the bar uses of the program: the link its commands go out on (none:
// the buttons send nothing), whether the connected model is one the program
// does not know (step mode), and how a held button lets the message queue
// run (none: the window layer's own pump).
struct VolumeBarContext {
  CCommDriver* link = nullptr;
  bool unlistedUnit = false;
  std::function<bool()> pump;
};

class CVolumeBar {
 public:
  static constexpr int kSegments = 31;
  static constexpr int kStepModeMax = 255;
  static constexpr int kLevelModeMax = 248;
  static constexpr int kLevelStep = 8;
  static constexpr std::uint32_t kStepRepeatMs = 100;
  static constexpr std::uint32_t kLevelRepeatMs = 200;
  // Bitmaps of the normal kind and the sheet of the wide kind's segments.
  static constexpr int kLitBitmap = 410;
  static constexpr int kUnlitBitmap = 411;
  static constexpr int kButtonBitmap = 412;
  static constexpr int kWideSheet = 989;
  // Step directions of the unit's volume keys.
  static constexpr int kStepUp = 0;
  static constexpr int kStepDown = 1;
  static constexpr int kStepRelease = 2;

  // The rectangle is the whole control in the owner's client coordinates.
  CVolumeBar(plat::Window* owner, int left, int top, int right, int bottom, bool wide, VolumeBarContext context);
  virtual ~CVolumeBar();
  CVolumeBar(const CVolumeBar&) = delete;
  CVolumeBar& operator=(const CVolumeBar&) = delete;

  // Recomputes the segment area and moves the buttons.
  void Layout(int left, int top, int right, int bottom);
  // Segments, then the plus and the minus button.
  void Draw(plat::Dc& dc);
  // The bar is enabled and the point lies on the segments or a button.
  bool HitTest(plat::POINT pt) const;
  // Press and hold on a button (plus tested first); nothing elsewhere or
  // while disabled.
  void OnLButtonDown(plat::UINT flags, plat::POINT pt);
  // Keeps the level's low byte; with repaint the segment area of the owner
  // is invalidated (erased).
  void SetLevel(int level, bool repaint);
  void GetRange(int* minimum, int* maximum, int* level) const;
  // Enables or disables both buttons (drawn at once when they show).
  void Enable(bool enable);
  bool IsEnabled() const { return m_bEnabled; }
  // One step from the keyboard or a repeat timer: step mode sends the step
  // and its release at once; level mode takes one level step when allowed,
  // redraws the segments and sends the level.
  void StepLevel(bool up);

  bool IsStepMode() const { return m_bStepMode; }
  bool IsWide() const { return m_bWide; }
  int GetLevel() const { return m_nLevel; }
  plat::RECT GetBarRect() const { return m_rcBar; }
  const CSkinButton& GetMinusButton() const { return m_minus; }
  const CSkinButton& GetPlusButton() const { return m_plus; }

  // How many of the 31 segments a level lights: level / (max - min) x 31,
  // truncated, and at least one for any level above 0.
  static int LitSegments(int level, int minimum, int maximum);
  // The level after one level-mode step, or the level itself when the step
  // is not allowed (up at the maximum, down at the minimum).
  static int SteppedLevel(int level, int minimum, int maximum, bool up);

 private:
  void PlaceButtons(int left, int top, int right, int bottom);
  void DrawSegments(plat::Dc& dc);
  // Draws the segments at once on a window context of the owner.
  void RedrawSegments();
  void SendStep(int direction);
  void SendLevel();
  void HoldStep(CSkinButton& button, int direction);
  void HoldLevel(CSkinButton& button, bool up);
  // The pointer in the owner's client coordinates.
  plat::POINT CursorInOwner() const;
  bool OwnerAlive() const;

  bool PumpHeld() const;

  plat::Window* m_pOwner;
  VolumeBarContext m_context;
  plat::RECT m_rcBar;
  int m_nMin = 0;
  int m_nMax = kLevelModeMax;
  int m_nLevel = 0;
  bool m_bStepMode = false;
  bool m_bWide = false;
  bool m_bEnabled = true;
  CSkinButton m_minus;
  CSkinButton m_plus;
  plat::Bitmap m_bmLit;
  plat::Bitmap m_bmUnlit;
  plat::Bitmap m_bmSheet;
  CSkinPartPainter m_segments;
};
