#pragma once
// A progress bar control: a range (PBM_SETRANGE, low and high word), a
// position (PBM_SETPOS) and a step (PBM_SETSTEP, PBM_STEPIT; stepping past
// the end starts again at the low end). Each returns the previous position
// (the range message the previous range). Drawn as a sunken well filled
// from the left in the highlight colour.
#include "platform/ui/controls.h"

namespace plat {

constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_GETPOS = WM_USER + 8;

class ProgressBar : public Control {
 public:
  bool Create(DWORD style, const RECT& rc, HWND parent, UINT id);
  void SetRange(int low, int high) { SendMessage(this, PBM_SETRANGE, 0, MAKELPARAM(low, high)); }
  int SetPos(int pos) { return static_cast<int>(SendMessage(this, PBM_SETPOS, static_cast<WPARAM>(pos), 0)); }
  int SetStep(int step) { return static_cast<int>(SendMessage(this, PBM_SETSTEP, static_cast<WPARAM>(step), 0)); }
  int StepIt() { return static_cast<int>(SendMessage(this, PBM_STEPIT, 0, 0)); }
  int GetPos() const { return pos_; }
  int GetLow() const { return low_; }
  int GetHigh() const { return high_; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  int Move(int pos);
  void Paint();
  int low_ = 0;
  int high_ = 100;
  int pos_ = 0;
  int step_ = 10;
};

}  // namespace plat
