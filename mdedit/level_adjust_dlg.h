#pragma once
// The recording-level dialogs: the recording input level of a recorder set
// with a vertical slider (or its up, down and Default (0dB) buttons, held
// up and down repeating every 200 ms) while its level meter runs. Every
// change goes to the recorder at once; OK keeps it, Cancel puts back the
// level read at opening.
//
// CLevelAdjustDlg acts on MD-A over one of its level scales (see
// level_scale.h), chosen by the connected model and the deck's input; the
// deck's answer to a level is the level shown. CRecLevelAdjustDlg acts on
// the hard-disk unit over the linear steps the unit defines; the knob
// moves when the unit confirms a step.
//
// Neither is an MD edit: the recorder is not put into its edit mode.
//
// User-interface thread only.
#include <cstdint>

#include "mdedit/level_meter.h"
#include "mdedit/level_scale.h"
#include "mdedit/md_edit_dlg.h"
#include "platform/ui/gdi.h"

class CLevelAdjustDlg : public CMdEditDlg {
 public:
  static constexpr int kDialogId = 850;
  static constexpr plat::UINT_PTR kRepeatTimer = 1;
  static constexpr unsigned kRepeatMs = 200;
  // The slider track (client pixels) and the knob's height.
  static constexpr plat::RECT kTrack{220, 56, 234, 163};
  static constexpr int kKnobHeight = 5;
  static constexpr plat::RECT kUpRect{220, 39, 234, 53};
  static constexpr plat::RECT kDownRect{220, 171, 234, 185};
  static constexpr plat::RECT kResetRect{25, 175, 126, 200};
  static constexpr plat::RECT kLevelTextRect{165, 38, 209, 53};
  // Press states.
  enum Press { kNone = 0, kUp = 1, kDown = 2, kReset = 3 };

  CLevelAdjustDlg(CAppHost* host, plat::Window* parent);
  ~CLevelAdjustDlg() override;

  int GetLevel() const { return m_nLevel; }
  int GetOpeningLevel() const { return m_nOpeningLevel; }
  const reclevel::Scale& GetScale() const { return m_scale; }
  // The knob's top, counted from the track's top.
  int GetKnobOffset() const { return m_rcKnob.top - kTrack.top; }
  plat::RECT GetKnobRect() const { return m_rcKnob; }
  int GetPressState() const { return m_nPress; }
  bool IsSending() const { return m_bSending; }
  const CLevelMeter& GetMeter() const { return m_meter; }

  // The user's steps (virtual: the hard-disk dialog steps the unit's steps).
  virtual void StepUp();
  virtual void StepDown();
  virtual void ResetLevel();
  int NextLevel(bool up) const { return reclevel::NextLevel(m_scale, m_nLevel, up); }
  void SetLevel(int v);

  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  CLevelAdjustDlg(CAppHost* host, int dialogId, int functionCode, plat::Window* parent);

  // The recorder's side: levels and meter on at opening, off at closing,
  // the level read at opening put back on Cancel.
  virtual void OpenRecorder();
  virtual void CloseRecorder();
  virtual void RestoreOpeningLevel();
  // The knob dragged to `top` (client y).
  virtual void OnKnobDragged(int top);
  // Space on the up or down item.
  virtual void KeyStep(bool up);
  // The knob's top for the current level.
  virtual int KnobTop() const;
  // Feeds one five-byte report to the meter and redraws it.
  void FeedMeter(const std::uint8_t* bytes);
  void PlaceKnob(int top);
  void Redraw();
  void StopRepeat();
  bool HasControls() const { return m_bControls; }
  bool OnEditMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT* result) override;

  int m_nLevel = 0;
  int m_nOpeningLevel = 0;
  bool m_bSending = false;
  int m_nMaximum = 0;
  // Set by OpenRecorder when the recorder answered: the controls exist.
  bool m_bControls = false;

 private:
  void InitControls() override;
  void RegisterItems() override;
  void ActivateItem(int index) override;
  void OnCancel() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void OnDeviceReport(int code, std::uint32_t param) override;
  void PaintBackground(plat::Dc& dc) override;
  void PaintFace(plat::Dc& dc) override;
  void DestroyControls() override;
  void SendLevel();
  void DrawLevelText(plat::Dc& dc);
  void DrawKnob(plat::Dc& dc);
  void PressPart(CSkinButton& part, int press);

  reclevel::Scale m_scale = reclevel::kScaleL;
  int m_nPress = kNone;
  bool m_bDragging = false;
  plat::RECT m_rcKnob{};
  CLevelMeter m_meter;
  CSkinButton m_up, m_down, m_reset;
  plat::Bitmap m_bmTrack, m_bmKnob;
  plat::Font m_unitFont;
};

class CRecLevelAdjustDlg : public CLevelAdjustDlg {
 public:
  static constexpr int kDialogId = 1021;

  CRecLevelAdjustDlg(CAppHost* host, plat::Window* parent);

  int GetStep() const { return m_nStep; }
  int GetOpeningStep() const { return m_nOpeningStep; }
  int GetStepCount() const { return m_nSteps; }
  int GetResetStep() const { return m_nResetStep; }

  void StepUp() override;
  void StepDown() override;
  void ResetLevel() override;

  // Knob top for a step, and the step of a knob top (client y), rounded to
  // the nearest pixel or step with exact halves down.
  int StepToKnob(int step) const;
  int KnobToStep(int top) const;

 protected:
  void OpenRecorder() override;
  void CloseRecorder() override;
  void RestoreOpeningLevel() override;
  void OnKnobDragged(int top) override;
  void KeyStep(bool up) override;
  int KnobTop() const override { return StepToKnob(m_nStep); }

 private:
  bool OnEditMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT* result) override;
  void SendStep(int step);
  void ReadUnit();

  int m_nSteps = 0;
  int m_nStep = 0;
  int m_nOpeningStep = 0;
  int m_nResetStep = 0;
};
