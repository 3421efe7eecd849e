#pragma once
// CDivideDlg: divides the current track of the MD deck (or of the hard-disk
// unit) at a point the user chooses. The deck holds the point in a
// rehearsal while the dialog is open; the position slider moves it over the
// whole track (on release), the divide point bar in single sound groups and
// knob drags; OK divides at the rehearsal point.
//
// The deck reports every point it takes (0xB846 / 0xB946, the unit 0x802B);
// a step back the deck does not answer within a second is undone by moving
// the point back to the previous reported one (timer 16).
//
// User-interface thread only.
#include <cstdint>
#include <memory>

#include "link/program_messages.h"
#include "mdedit/md_edit_dlg.h"
#include "mdedit/point_adjust_bar.h"

// The slider over the whole track.
class CDividePosSlider : public CEditSlider {
 public:
  static constexpr int kRange = 259;

  CDividePosSlider(CAppFrames* frames, int totalSeconds) : CEditSlider(frames, totalSeconds, kRange) {}
  bool Create(plat::Window* owner, const plat::RECT& rc, int skip);

  void MovePosKnob(int delta);
  void SetPosTime(int seconds);
  int GetPosition() const { return m_nPosition; }

 protected:
  void PaintChild(plat::Dc& dc) override;
  int DragPosition() const override { return m_nPosition; }
  void MoveKnobBy(int delta) override { MovePosKnob(delta); }

 private:
  int m_nPosition = 0;
};

class CDivideDlg : public CPointEditDlg {
 public:
  static constexpr int kDialogId = 842;
  static constexpr int kReportPointA = 0xB846, kReportPointB = 0xB946;
  static constexpr plat::UINT kHdPointMessage = appmsg::hd::kReport46;
  static constexpr plat::RECT kPointFigure{107, 170, 212, 185};

  CDivideDlg(CAppHost* host, int functionCode, plat::Window* parent);
  ~CDivideDlg() override;

  // The point the dialog holds: as a sound-group count (MD) or the unit's
  // position.
  int GetCount() const;
  CDividePointWnd* GetPointBar() const { return m_pPoint.get(); }
  CDividePosSlider* GetSlider() const { return m_pSlider.get(); }

 protected:
  void BeforeEditMode() override;
  void InitControls() override;
  int OpeningCheck() override;
  void RegisterItems() override;
  void OnItemFocused() override;
  void OnOK() override;
  void CancelRehearsal() override;
  bool OnEditKey(int vk, bool repeat) override;
  void OnDeviceReport(int code, std::uint32_t param) override;
  bool OnEditMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT* result) override;
  void DestroyControls() override;
  void OnSliderMoving(int seconds) override;
  void OnSliderReleased(plat::WPARAM position, plat::LPARAM range) override;
  void OnPointStep(plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnPointTimer() override;

 private:
  struct Point {
    int cluster = 0, sector = 0, group = 0;
    bool operator==(const Point&) const = default;
  };
  void UpdateDisplays();
  void MovePoint();
  void TakeReportedPoint(const Point& p);
  void TakeReportedPosition(std::uint32_t position);

  int m_nSavedTrack = 0;
  Point m_point, m_last, m_previous, m_first;
  std::uint32_t m_position = 0, m_lastPos = 0, m_previousPos = 0, m_firstPos = 0;
  bool m_bFirstStored = false;
  int m_nChangeKind = 0;  // 0 slider or report, 1 step, 2 knob drop
  bool m_bStepBack = false;
  std::unique_ptr<CDividePosSlider> m_pSlider;
  std::unique_ptr<CDividePointWnd> m_pPoint;
};
