#pragma once
// The transport panels of a source: reload, eject, play, pause, stop,
// previous, next, fast reverse, fast forward; the easy view's variant adds
// REC. Previous and Next repeat every 500 ms while held; fast wind searches
// from the press until the release (or the view's key-up hint).
#include "sourcewin/func_panel.h"
#include "units/update_hint.h"

class CPlayTransportPanel : public CFuncPanel {
 public:
  enum : int { kReload, kEject, kPlay, kPause, kStop, kPrevious, kNext, kFastReverse, kFastForward, kRec };
  static constexpr int kToolIdBase = 28;
  static constexpr std::uint32_t kRepeatMs = 500;
  static constexpr std::uint32_t kTunerSettleMs = 500;
  // Hint codes the panel sends and takes.
  static constexpr HintCode kHintReloading = HintCode::kReload;
  static constexpr HintCode kHintReloaded = HintCode::kTextsChanged;
  static constexpr HintCode kHintSearchEnded = HintCode::kPressEnded;
  static constexpr HintCode kHintStartSearch = HintCode::kHoldBegins;
  static constexpr HintCode kHintEndSearch = HintCode::kHoldEnds;
  static constexpr HintCode kHintEasyRecord = HintCode::kEasyRec;
  static constexpr int kRightArrow = 39;

  CPlayTransportPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);

  void Layout(std::span<const plat::RECT> rects, bool redraw) override;
  void OnLButtonDown(unsigned keyFlags, plat::POINT pt) override;
  void OnUpdate(plat::CView* sender, std::intptr_t kind, const CUpdateHint* hint) override;
  void UpdateButtons() override;
  bool IsButtonShown(int button) override;
  bool IsButtonEnabled(int button) override;
  void RestoreTunerStation() override;

  int GetSearchDirection() const { return m_nSearchDir; }

 protected:
  CPlayTransportPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer,
                      std::span<const FuncButtonRow> rows, int toolIdBase);
  int ItemAsDisc(int item) const override;
  // The state code of a button from the idle, recording and pause tables.
  int TableCode(int button, int recState, PlayState playState) const;
  virtual int FilterByDisc(int code);
  // The action at the press; false when the panel was deleted meanwhile.
  virtual bool PressAction(int button);
  virtual void ReleaseAction(int button);
  void StartSearch(int button);
  virtual void EndSearch(int button);
  // Reload with its question; false when the panel was deleted meanwhile.
  bool Reload(bool withEarlyEnd);
  bool TunerHasSavedStation() const;
  // Mutes the effect sounds on the target side while a registration runs.
  void MuteForTarget();

  int m_nSearchDir = 0;
  int m_nSearchPressed = 0;
  // Source types whose recording table is the plain / the MD form.
  std::span<const FunctionSlot> m_recTableTypes;
  std::span<const FunctionSlot> m_mdFormTypes;
};

// The easy view's transport with REC; it has no selection rules and rebinds
// itself when the view's source changes.
class CDiscTransportPanel : public CPlayTransportPanel {
 public:
  static constexpr int kToolIdBase = 63;
  CDiscTransportPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);

  void Layout(std::span<const plat::RECT> rects, bool redraw) override;
  void OnUpdate(plat::CView* sender, std::intptr_t kind, const CUpdateHint* hint) override;
  void UpdateButtons() override;
  bool IsButtonShown(int button) override;
  bool IsButtonEnabled(int /*button*/) override { return true; }

 protected:
  int ItemAsDisc(int item) const override { return item; }
  int FilterByDisc(int code) override;
  bool PressAction(int button) override;
  void ReleaseAction(int button) override;
};
