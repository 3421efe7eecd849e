#pragma once
// CTunerPanel: the function buttons of a tuner pane. Reload re-reads the
// presets from the tuner and reconciles them with the program's (F5), BAND
// steps the tuner to its next band (Ctrl+B), the preset buttons step down
// (Ctrl+Down Arrow) and up (Ctrl+Up Arrow), Edit opens the preset memory
// dialog, URL opens the current preset's web page (http and https only),
// the search button the disc search, the More pair grows or shrinks the
// source window, and on the DVD-equipped systems BGMD switches the
// background-music mode. Every button but URL, More and BGMD switches the
// stereo to the tuner first when another function is current.
//
// Which buttons show depends on where the pane stands (the layout kind: 0
// source side of the tuner or a plain input, 2 source side of another
// source, 8 the dubbing target side); while the dubbing target records,
// the buttons that would disturb it are disabled.
//
// User-interface thread only.
#include "sourcewin/func_panel.h"
#include "units/play_state.h"
#include "units/update_hint.h"

class CAppHost;

class CTunerPanel : public CFuncPanel {
 public:
  enum : int { kReload, kBand, kPresetDown, kPresetUp, kEdit, kUrl, kSearch, kMoreFirst, kMoreSecond, kBgmd };
  static constexpr int kToolIdBase = 47;
  static constexpr std::uint32_t kFunctionSettleMs = 100;
  // Hints: the panes' title edits end (109), the window grows or shrinks
  // (133), the tuner's presets changed (category 6, code 23).
  static constexpr HintCode kHintEndEdits = HintCode::kEndEdits;
  static constexpr HintCode kHintMore = HintCode::kMore;
  static constexpr HintCode kHintPresets = HintCode::kTunerStation;
  // Layout kinds.
  static constexpr int kKindTuner = 0;
  static constexpr int kKindOther = 2;
  static constexpr int kKindTarget = 8;

  // The host opens the preset memory dialog and the disc search (null:
  // neither opens through it).
  CTunerPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);

  // Creates and refreshes at once.
  void Create() override;
  void Layout(std::span<const plat::RECT> rects, bool redraw) override;
  void OnLButtonDown(unsigned keyFlags, plat::POINT pt) override;
  void OnUpdate(plat::CView* sender, std::intptr_t kind, const CUpdateHint* hint) override;
  void UpdateButtons() override;
  bool IsButtonShown(int button) override;
  void Paint(plat::Dc& dc) override;

  int LayoutKind() const;
  // 0 normal; on the dubbing source side the target's play state decides:
  // 3 while it records (21, 27, 28), 4 in its state 22.
  int StateMode() const;
  static int StateModeOf(PlayState targetPlayState);
  // A shown button's state code (funcstate) in a mode, with or without an
  // address on the current preset.
  static int ButtonCode(int button, int mode, bool hasUrl);
  // Whether the button is shown for a layout kind (the table alone).
  static bool ShownInKind(int button, int kind);
  // The shown buttons as focus stops: 0-4, then 7-9, then 5-6.
  int AddFocusStops(KeyHotSpot* table, int first, int group);

 private:
  void SetStepButtonsEnabled(bool on);
  void Reload();
  std::string CurrentUrl() const;
};
