#pragma once
// The media tree of a pane's display mode 0: the functions of the connected
// main unit with their discs, MD groups, DVD titles, tuner bands and
// hard-disk albums. A click switches the unit's function or selects a disc
// or band, a double click plays a disc; the row of the current source and
// item is lit, the disc being played carries an animated play mark (stopped
// by the owner's timer 14 after 30 s), and during a recording the MD discs
// that receive it show in the recording colour.
//
// Beside the node store it keeps one row entry (source type, item) per
// node, in node order, that the track area hands to the source panel.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "panes/media_base.h"

class CAnimeBitmap;
class CAppFrames;
class CAppObjects;

// Items of the row entries beside disc numbers.
namespace mediaitem {
inline constexpr int kSourceRow = -1;
inline constexpr int kAlbumHeader = -2;
inline constexpr int kPlayListHeader = -3;
inline constexpr int kPerGroup = 1000;  // disc + 1000 x group (MD), disc + 1000 x title (DVD)
}  // namespace mediaitem

// The row state bits.
inline constexpr std::uint16_t kRowCurrent = 0x1;
inline constexpr std::uint16_t kRowRecording = 0x4;

class CDeviceMedia : public CMediaBase {
 public:
  static constexpr int kMaxEntries = 533;
  static constexpr plat::UINT_PTR kPlayMarkStopTimer = 14;
  static constexpr plat::UINT kPlayMarkStopMs = 30000;
  static constexpr plat::UINT kPlayMarkFrameMs = 55;
  // A row's figure: the glyph column 13 pixels into its icon area, the
  // glyphs 7 pixels wide (one level of the tree), the icons and the play
  // mark 16 pixels square.
  static constexpr int kGlyphInset = 13;
  static constexpr int kLevelStep = 7;
  static constexpr int kIconSide = 16;

  // View flags.
  static constexpr std::uint32_t kHidePlayLists = 0x3;
  // The disc view shows the BGMD pane beside the tree.
  static constexpr std::uint32_t kBesideBgmdPane = 0x1;
  static constexpr std::uint32_t kViewGroups = 0x4;
  static constexpr std::uint32_t kRecordedAlbumsOnly = 0x10;

  struct Band {
    int code;
    std::string name;
  };

  CDeviceMedia(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
               plat::Dc* backBuffer);
  ~CDeviceMedia() override;

  void DrawRow(int row, plat::Dc& dc, plat::RECT rowRect) override;
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  void OnLButtonUp(plat::UINT flags, int x, int y) override;
  void Build() override;
  void SetListRect(int left, int top, int right, int bottom, bool redraw) override;
  void RefreshRowStates(int flag) override;
  void OnListEvent(void* sender, HintCode code, const CUpdateHint& hint) override;
  void GetSourceLabel(FunctionSlot sourceType, std::string* out) override;
  void SwitchSource(FunctionSlot sourceType) override;
  void SelectItem(int item, int ignored) override;
  void OnLButtonDblClk(int x, int y, plat::UINT flags) override;
  void ActivateRow(int node) override;
  void UpdateVideoRows() override;
  void TogglePlayMark() override;
  int FindEntryByType(FunctionSlot sourceType) override;
  int IsRowUsable(FunctionSlot sourceType) override { return FindEntryByType(sourceType) != 0 ? 1 : 0; }
  bool IsPlayMarkRunning() override { return m_nPlayMarkSlot >= 0 && m_nMarkedItem >= 1; }
  int IsSourceEnabled(FunctionSlot sourceType) override;
  bool IsItemExpanded(FunctionSlot sourceType, int item) override;
  int GetRecordType(int record) override;
  int GetCurrentLevel() override;
  int GetCurrentRecord() override;
  void OnPlayMarkTimer(plat::UINT_PTR id) override;
  int GetRowColourIndex(int node) override;
  void SetViewFlags(std::uint32_t flags) override;
  std::uint32_t GetViewFlags() override { return m_dwViewFlags; }
  bool IsPlayMarkTimer(plat::UINT_PTR id) override;
  int GetHoverItem() override;
  int SetCurrentItem(int item) override;

  // The text of a row (source type, item).
  std::string GetRowText(FunctionSlot sourceType, int item) const;
  MediaRowEntry GetEntry(int i) const { return i >= 0 && i < m_nEntries ? m_entries[i] : MediaRowEntry{}; }
  std::uint16_t GetRowState(int i) const { return i >= 0 && i < m_nEntries ? m_states[i] : 0; }
  int GetMarkedItem() const { return m_nMarkedItem; }
  bool IsPlayMarkShown() const { return m_nPlayMarkSlot >= 0; }
  // Where the shown play mark stands (empty while none is shown).
  plat::RECT GetPlayMarkRect();
  const std::array<Band, 3>& GetBands() const { return m_bands; }
  int GetBandCount() const { return m_nBandCount; }

 private:
  // A disc the changer holds but the program has not read yet is read now,
  // so that its titles and tracks show (the device asks nothing otherwise).
  void ReadIfUnloaded(int disc);
  // The disc the changer holds is shown at once, as a click on it shows it:
  // the start leaves it unread when the stereo played another source and
  // the database had no record of it (never seen, or lost with a damaged
  // file).
  void ReadHeldDisc();
  void RefreshBands();
  void BuildEntries();
  bool AddEntry(FunctionSlot type, int item);
  void AddDiscUnitEntries(FunctionSlot type);
  void BuildNodes();
  // The entry of a node (nodes and entries run in step), or null.
  const MediaRowEntry* EntryOf(int node) const;
  int CurrentEntry() const;
  void DrawSourceIcon(plat::Dc& dc, FunctionSlot type, int node, plat::RECT rc);
  void StartPlayMark(plat::RECT rc, FunctionSlot sourceType, int colourIndex);
  void StopPlayMark();
  std::unique_ptr<CAnimeBitmap>& AnimationOf(FunctionSlot sourceType);
  void SelectTunerRow(FunctionSlot type, int item);
  // True when the user agreed to end a recording (or none runs).
  // The nodes between the row and the tree's own source row.
  bool IsOwnDisc(const MediaRowEntry& e) const;
  int MdRecordingMask() const;
  FunctionSlot AppFunction() const;

  int m_nBandCount = 0;
  std::uint32_t m_dwViewFlags = 0;
  CSkinPartPainter m_dvdKinds;
  std::array<std::unique_ptr<CAnimeBitmap>, 3> m_anim;
  std::array<plat::UINT_PTR, 3> m_animTimer{0xFFFF, 0xFFFF, 0xFFFF};
  int m_nMarkedItem = 0;
  int m_nPlayMarkSlot = -1;
  int m_nPlayMarkFirst = 0;
  int m_nPlayMarkNode = 0;
  int m_nReplace = 0;
  int m_nPlayMarkRunning = 0;
  FunctionSlot m_nPlayMarkType = slot::kCd;
  std::array<MediaRowEntry, kMaxEntries> m_entries{};
  std::array<std::uint16_t, kMaxEntries> m_states{};
  int m_nEntries = 0;
  std::array<Band, 3> m_bands{Band{1, "AM"}, Band{0, "FM"}, Band{0, ""}};
};
