#pragma once
// The recording panel of the dubbing window's target side (an MD deck or
// the hard-disk unit): REC, Add and Undo registration of a synchro dub,
// Fader, Synchro and Manual, High Speed or Normal Speed, the recording
// level and the recording options. It starts nothing itself: the dubbing
// window and the recording job learn of each press through hints and the
// job's speed setting.
#include "sourcewin/func_panel.h"
#include "units/update_hint.h"

class CRecFuncPanel : public CFuncPanel {
 public:
  enum : int { kRec, kAdd, kUndo, kFader, kSynchro, kManual, kHighSpeed, kNormalSpeed, kLevel, kSetup };
  static constexpr int kToolIdBase = 37;
  // Hint codes the panel sends.
  static constexpr HintCode kHintRecord = HintCode::kRecReleased;
  static constexpr HintCode kHintUndo = HintCode::kUndoRegistration;
  static constexpr HintCode kHintAdd = HintCode::kAddRegistration;
  static constexpr HintCode kHintSynchro = HintCode::kSynchroMode;
  static constexpr HintCode kHintRegistered = HintCode::kTextsChanged;
  // The recording job's state once a track is registered for a synchro dub.
  static constexpr int kJobRegistered = 1;

  CRecFuncPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);

  void Layout(std::span<const plat::RECT> rects, bool redraw) override;
  void OnLButtonDown(unsigned keyFlags, plat::POINT pt) override;
  void RunCommand(int button) override;
  void UpdateButtons() override;
  bool IsButtonShown(int button) override;

  int GetSynchroMode() const { return m_nSynchro; }
  // Stores the mode, tells the dubbing window (hint 41) and refreshes.
  void SetSynchroMode(int mode);
  // With high on, High Speed shows and Normal Speed hides; off the reverse.
  void ShowSpeedButton(bool high);

 protected:
  // A table code refined by the live rules of each button.
  int ResolveButtonState(int button, int code, PlayState playState);
  // The dubbing source, or the stereo's function outside the dubbing window.
  FunctionSlot DubbingSource() const;
  bool SpeedPossible() const;
  bool JobHighSpeed() const;
  // The hard-disk unit's album that the job's registered tracks wait for:
  // the unit selects only an album that holds tracks, so an empty album
  // they were registered for stays another than its current one until the
  // recording makes it.
  bool HoldsRegistration() const;

  int m_nSynchro = 1;
};
