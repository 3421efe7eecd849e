#pragma once
// The S.F Edit fade dialogs: CFadeInDlg and CFadeOutDlg try a fade window
// of an MD track on the deck while the user listens (every change is sent
// to the deck, which answers it) and send the closing packet on OK; the
// deck applies the fade afterwards. The window lies on a 15-second scale
// (CRateBar, two handles 245 pixels apart at most, at least 16 apart) and
// somewhere in the track (CStartPointBar, a knob along the track). Until
// the user moves the window the requests leave it to the deck (the
// special addresses 0xFFFE and 0xFFFF).
//
// Times are counts of 0.1 ms; track length x position is formed in 64 bits.
//
// User-interface thread only.
#include <cstdint>
#include <memory>

#include "link/device_command_records.h"
#include "mdedit/md_edit_dlg.h"
#include "platform/ui/window.h"

namespace fade {
inline constexpr std::uint32_t kStep = 1000;      // 0.1 s
inline constexpr std::uint32_t kMinimum = 10000;  // 1.0 s
inline constexpr std::uint32_t kDefault = 50000;  // 5.0 s
inline constexpr std::uint32_t kScale = 150000;   // 15.0 s, the rate bar's width
inline constexpr int kScalePixels = 245;
inline constexpr int kHandleWidth = 16;
inline constexpr int kKnobWidth = 31;
// To the nearest 0.1 s, halves up; down to a whole 0.1 s.
inline std::uint32_t RoundToTenth(std::uint32_t t) { return (t + kStep / 2) / kStep * kStep; }
inline std::uint32_t FloorToTenth(std::uint32_t t) { return t / kStep * kStep; }
inline std::uint32_t PixelsToTime(int p) { return static_cast<std::uint32_t>(p) * kScale / kScalePixels; }
inline int TimeToPixels(std::uint32_t t) { return static_cast<int>(static_cast<std::uint64_t>(t) * kScalePixels / kScale); }
// The point under a knob position x of w pixels in a track, down to 0.1 s.
inline std::uint32_t PointOfKnob(std::uint32_t trackLength, int x, int w) {
  return w > 0 ? FloorToTenth(static_cast<std::uint32_t>(static_cast<std::uint64_t>(trackLength) * static_cast<std::uint64_t>(x) / static_cast<std::uint64_t>(w))) : 0;
}
// "%d'%02d.%d" of a time rounded to 0.1 s.
std::string TimeText(std::uint32_t t);
}  // namespace fade

// The fade window on the 15-second scale: handles, step arrows, times and
// the fade shape. Direction 0 hangs from its left end (fade in), 1 from its
// right end (fade out). Reports go to the parent: kPointStep (wParam 1 or 2
// and the handles' positions after a drop; wParam -1 and the step codes).
class CRateBar : public plat::Window {
 public:
  static constexpr int kWidth = 273, kHeight = 114;  // client size
  static constexpr int kCurveLeft = 11, kCurveTop = 23, kCurveBottom = 76;

  CRateBar(int direction, int shape);
  bool Create(plat::Window* parent, int x, int y);
  void SetCurve(int shape);
  void SetStartOffset(std::uint32_t t);
  void SetEndOffset(std::uint32_t t);
  void SetStartTime(std::uint32_t t);
  void SetEndTime(std::uint32_t t);
  int GetStartHandle() const { return m_start; }
  int GetEndHandle() const { return m_end; }
  std::uint32_t GetStartTime() const { return m_startTime; }
  std::uint32_t GetEndTime() const { return m_endTime; }
  // Moves the handle of `which` (1 start, 2 end) by delta pixels within
  // its limits; false when it did not move.
  bool MoveHandle(int which, int delta);
  plat::RECT HandleRect(int which) const;
  plat::RECT ArrowRect(int index) const;  // 0 start earlier, 1 start later, 2 end earlier, 3 end later
  // The time displays stand below the handles' 16 rows, 10 rows above the
  // bar's foot (kFoot).
  static constexpr int kFoot = 104;
  plat::RECT StartTimeRect() const { return {11, kFoot - 10, 101, kFoot + 3}; }
  plat::RECT EndTimeRect() const { return {166, kFoot - 10, 256, kFoot + 3}; }
  // The keyboard focus frame around a time display (bar coordinates),
  // drawn over the bar's picture; show false removes it.
  void SetFocusFrame(bool show, const plat::RECT& rc);
  bool HasFocusFrame() const { return m_bFocus; }
  // The arrow held down (-1 none) while its press repeats.
  int GetHeldArrow() const { return m_nHeldArrow; }
  // A held arrow steps again after more than this.
  static constexpr std::uint32_t kRepeatMs = 800;

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  void Paint();
  void PostStep(plat::WPARAM w, plat::LPARAM l);
  // Whether arrow i may step now (the start cannot go before 0, the end
  // not beyond the scale).
  bool ArrowMayStep(int i) const;
  // Steps arrow i at once and again while the button is held on it.
  void HoldArrow(int i);
  void DrawArrow(plat::Dc& dc, int i, bool pressed);

  int m_dir;
  int m_shape;
  bool m_bFocus = false;
  plat::RECT m_rcFocus{};
  int m_nHeldArrow = -1;
  plat::Bitmap m_bmBack, m_bmSprites, m_bmShapes[2], m_bmArrows[4];
  int m_start, m_end;
  int m_drag = 0;
  int m_lastX = 0;
  std::uint32_t m_startTime = 0, m_endTime = 0;
  plat::Font m_font;
};

// Where the fade lies in the track: a knob along a 245-pixel groove; a drop
// posts kDragReleased (knob position, 245) to the parent.
class CStartPointBar : public plat::Window {
 public:
  static constexpr int kWidth = 273, kHeight = 36;
  explicit CStartPointBar(int direction);
  bool Create(plat::Window* parent, int x, int y);
  int GetKnob() const { return m_knob; }
  plat::RECT KnobRect() const;
  bool MoveKnob(int delta);

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  void Paint();
  int m_dir;
  int m_knob;
  plat::Bitmap m_bmBack, m_bmSprites;
  bool m_drag = false;
  int m_lastX = 0;
  plat::Font m_font;
};

class CFadeDlg : public CMdEditDlg {
 public:
  // Curve buttons: the request parameter and the shape drawn.
  static constexpr std::uint8_t kCurveCodes[3] = {2, 0, 3};

  CFadeDlg(CAppHost* host, int direction, int functionCode, plat::Window* parent);
  ~CFadeDlg() override;

  int GetDirection() const { return m_nDir; }
  std::uint32_t GetStart() const { return m_start; }
  std::uint32_t GetEnd() const { return m_end; }
  std::uint32_t GetBase() const { return m_base; }
  std::uint32_t GetTrackLength() const { return m_trackLength; }
  bool IsUnset() const { return m_bUnset; }
  int GetCurve() const { return m_nCurve; }
  // The curve button held down (-1 none).
  int GetPressedCurve() const { return m_nPressedCurve; }
  const SfEditRecord& GetRequest() const { return m_request; }
  CRateBar* GetRateBar() const { return m_pRate.get(); }
  CStartPointBar* GetPointBar() const { return m_pPoint.get(); }
  plat::RECT CurveRect(int index) const;

  void OnPointChosen(int x, int w);
  void OnRateChange(plat::WPARAM wParam, plat::LPARAM lParam);
  void ClickCurve(int index);

 protected:
  void InitControls() override;
  int OpeningCheck() override { return m_nOpening; }
  void RegisterItems() override;
  void OnItemFocused() override;
  void ActivateItem(int index) override;
  void OnOK() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  bool OnEditKey(int vk, bool repeat) override;
  bool OnEditMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT* result) override;
  void OnDeviceReport(int code, std::uint32_t param) override;
  void PaintFace(plat::Dc& dc) override;
  void DestroyControls() override;

 private:
  void SetAddress(bool startPoint, std::uint32_t t);
  std::uint32_t TimeOf(bool startPoint) const;
  void WriteSpecial();
  void WritePoints();
  void RefreshTimes();
  void PlaceHandles();

  int m_nDir;
  int m_nOpening = 0;
  std::uint32_t m_start = 0, m_end = 0, m_base = 0, m_length = 0;
  std::uint32_t m_trackLength = 0, m_deviceEnd = 0;
  int m_nMode = 0;
  SfEditRecord m_request{};
  bool m_bUnset = true;
  bool m_bBusy = false;
  int m_nCurve = 0;
  int m_nPressedCurve = -1;
  std::unique_ptr<CRateBar> m_pRate;
  std::unique_ptr<CStartPointBar> m_pPoint;
  plat::Bitmap m_bmCurves[3];
};

class CFadeInDlg : public CFadeDlg {
 public:
  static constexpr int kDialogId = 108;
  CFadeInDlg(CAppHost* host, int functionCode, plat::Window* parent) : CFadeDlg(host, 0, functionCode, parent) {}
};

class CFadeOutDlg : public CFadeDlg {
 public:
  static constexpr int kDialogId = 114;
  CFadeOutDlg(CAppHost* host, int functionCode, plat::Window* parent) : CFadeDlg(host, 1, functionCode, parent) {}
};
