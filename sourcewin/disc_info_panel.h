#pragma once
// The two small panels beside a disc pane's transport: disc information
// (the clip editor of the selected track, the URL of the disc, track or
// tuner preset, the CD-information lookup, the disc search and the disc
// properties) and print (the label print and the MD deck's seamless
// switch).
#include <string>

#include "app/desktop_open.h"
#include "sourcewin/func_panel.h"
#include "units/update_hint.h"

class CDiscDatabase;

class CDiscInfoPanel : public CFuncPanel {
 public:
  enum : int { kClipEditor, kUrl, kCddb, kSearch, kProperties };
  static constexpr int kToolIdBase = 0;
  static constexpr HintCode kHintClipOpened = HintCode::kClipEditorOpened;
  static constexpr HintCode kHintDatabaseIndex = HintCode::kInfoRecordChosen;
  static constexpr int kMsgRefusedUrl = desktop::kMsgNotWebAddress;
  static constexpr int kMsgNoBrowser = desktop::kMsgNoBrowser;
  // Hint (20, 106): a record's properties were written.
  static constexpr HintCode kHintPropertiesChanged = HintCode::kRecordChanged;
  // The document's client number with the CD-information manager.
  static constexpr int kLookupClient = 4;

  CDiscInfoPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);

  void Layout(std::span<const plat::RECT> rects, bool redraw) override;
  void OnLButtonDown(unsigned keyFlags, plat::POINT pt) override;
  void OnUpdate(plat::CView* sender, std::intptr_t kind, const CUpdateHint* hint) override;
  void RunCommand(int button) override;
  void UpdateButtons() override;
  bool IsButtonShown(int button) override;

  void SetDatabaseIndex(int index) { m_nDbIndex = index; }
  // Takes the document's disc database of the index.
  void SetDatabase(int index);
  // The URL the URL button opens now; empty for none.
  std::string UrlText();

 private:
  int FilterByDiscState(int code);
  void LookUpDatabaseDisc();
  // The track the clip editor opens: the one selected, or the current one
  // without a selection; 0 for none.
  int ClipTrack();
  // The clip's track is one the editor can take: not a data track of the
  // PC CD, not a music file that has gone.
  bool ClipTrackUsable();
  // The hard-disk unit's track a CD-information lookup may start for (one
  // chosen track of an album of the unit), 0 for none.
  int HdLookupTrack();

  int m_nDbIndex = 1;
  CDiscDatabase* m_pDatabase = nullptr;
};

class CPrintPanel : public CFuncPanel {
 public:
  enum : int { kPrint, kSeamlessOn, kSeamlessOff };
  static constexpr int kToolIdBase = 5;
  static constexpr HintCode kHintPrint = HintCode::kPrint;
  static constexpr int kSeamlessBit = 2;

  CPrintPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);

  void Layout(std::span<const plat::RECT> rects, bool redraw) override;
  void OnLButtonDown(unsigned keyFlags, plat::POINT pt) override;
  void OnUpdate(plat::CView* sender, std::intptr_t kind, const CUpdateHint* hint) override;
  void UpdateButtons() override;
  bool IsButtonShown(int button) override;

  bool IsSeamlessOn() const;
  void SetSeamless(bool on);
  void SetDatabaseIndex(int index) { m_nDbIndex = index; }

 private:
  // Shows the seamless button of the deck's setting, hides the other.
  void ShowSeamlessButton();
  bool LabelProgramReady() const;

  int m_nDbIndex = 0;
};
