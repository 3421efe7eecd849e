#pragma once
// CABEraseDlg: erases the part of the current MD track between two points.
// The deck runs it as a rehearsal in four states: 0 the A point is set
// (read from the deck, moved by the slider or the A bar), 1 A is confirmed
// and the deck searches B (fast search buttons and arrow keys, its time
// reports move the slider), 2 B is read and fine-tuned, 3 the erase runs.
// OK moves on one state; the last OK erases and ends the dialog.
//
// User-interface thread only.
#include <cstdint>
#include <memory>

#include "mdedit/md_edit_dlg.h"
#include "mdedit/point_adjust_bar.h"

// The whole track with the A and B knobs (the dialog's state is the mode:
// A moves in mode 0, B in modes 1 and 2, not below A; mode 1 does not drag).
class CAbRangeSlider : public CEditSlider {
 public:
  static constexpr int kRange = 292;

  CAbRangeSlider(CAppFrames* frames, int totalSeconds) : CEditSlider(frames, totalSeconds, kRange) {}
  bool Create(plat::Window* owner, const plat::RECT& rc, int skip);

  void SetSliderMode(int mode);
  void MoveSliderKnob(int delta);
  void SetSliderTime(int seconds);
  int GetA() const { return m_nA; }
  int GetB() const { return m_nB; }
  int GetMode() const { return m_nMode; }
  int Active() const { return m_nMode == 0 ? m_nA : m_nB; }

 protected:
  void PaintChild(plat::Dc& dc) override;
  int DragPosition() const override { return Active(); }
  void MoveKnobBy(int delta) override { MoveSliderKnob(delta); }
  bool CanDrag() const override { return m_nMode != 1; }

 private:
  int m_nMode = 0;
  int m_nA = 0;
  int m_nB = 0;
};

class CABEraseDlg : public CPointEditDlg {
 public:
  static constexpr int kDialogId = 107;
  static constexpr unsigned kKeyGateMs = 300;
  static constexpr plat::RECT kFocusA{50, 191, 140, 206};
  static constexpr plat::RECT kFocusB{217, 191, 307, 206};
  static constexpr plat::RECT kFocusNeutral{140, 230, 220, 255};

  CABEraseDlg(CAppHost* host, int functionCode, plat::Window* parent);
  ~CABEraseDlg() override;

  int GetState() const { return m_nState; }
  int GetCount() const;
  CAbRangeSlider* GetSlider() const { return m_pSlider.get(); }
  CAPointDisplay* GetADisplay() const { return m_pA.get(); }
  CBPointDisplay* GetBDisplay() const { return m_pB.get(); }

 protected:
  void BeforeEditMode() override;
  void InitControls() override;
  int OpeningCheck() override;
  void RegisterItems() override;
  void OnItemFocused() override;
  void OnOK() override;
  void CancelRehearsal() override;
  bool OnEditKey(int vk, bool repeat) override;
  bool OnEditKeyUp(int vk) override;
  void OnEditActivate(bool active) override;
  void OnDeviceReport(int code, std::uint32_t param) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void PaintFace(plat::Dc& dc) override;
  void DestroyControls() override;
  void OnSliderMoving(int seconds) override;
  void OnSliderReleased(plat::WPARAM position, plat::LPARAM range) override;
  void OnPointStep(plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnPointTimer() override;

 private:
  struct Point {
    int track = 0, cluster = 0, sector = 0, group = 0;
    bool SameSpot(const Point& o) const { return cluster == o.cluster && sector == o.sector && group == o.group; }
  };
  void SetState(int state);
  void UpdateDisplays();
  void ReadPoint(int which);
  void MovePoint(const Point& p);

  int m_nState = 0;
  int m_nSavedTrack = 0;
  Point m_point, m_last, m_previous, m_first;
  bool m_bFirstStored = false;
  int m_nChangeKind = 0;
  bool m_bStepBack = false;
  std::uint32_t m_nLastKey = 0;
  std::unique_ptr<CAbRangeSlider> m_pSlider;
  std::unique_ptr<CAPointDisplay> m_pA;
  std::unique_ptr<CBPointDisplay> m_pB;
};
