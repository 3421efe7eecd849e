#pragma once
// CSourcePanel: the window-less panel that shows one source inside a disc
// pane. It owns the source's lists (the track list, or the MD's group-mode
// list while the deck is in group mode; the group list and its variant),
// the source label with the disc title and the time display part; for the
// sources without discs (tape, the analog and digital inputs) it draws a
// vertical strip of input icons whose click switches the stereo's input.
// The pane lays it out and forwards paint, mouse, timer and update-hint
// traffic; the panel hands each on to its children.
//
// The tuner and web-radio panels derive from it and replace some of its
// virtual operations; every operation they may replace is virtual here.
//
// User-interface thread only.
#include <cstdint>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "panes/media_base.h"
#include "panes/pane_buttons.h"
#include "panes/source_part.h"
#include "skin/key_hot_spot.h"
#include "platform/ui/gdi.h"
#include "skin/draw_element.h"
#include "skin/skin_list.h"
#include "skin/skin_part_painter.h"

class CAppHost;
class CAppObjects;
class CDiscDatabase;
class CGroupList;
class CModeButton;
class CGroupListCtrl;
class CSkinListBase;
class CSourceLabel;
class CTimeDisplayPart;
class CTrackList;
class CUpdateHint;

// Asks "Changing the function will abort recording. Continue anyway?" while
// the recording job is busy and, on OK, stops the recording (the job for a
// positive state, MD deck A or else the hard-disk unit for a negative one).
// True when the change may go on (idle, or OK; always without a host).
bool ConfirmRecordingAbort(CAppObjects* host);

// The title copy file in the program folder.
inline constexpr const char* kTitleCopyFileName = "dbcpytmp.txt";
// The text of a title copy: for each track record under the disc record,
// in tree order, the title of the given field (0 first, 1 second) and CR LF,
// followed by the first artist and CR LF when artists are asked for.
std::string ComposeTitleCopy(CDiscDatabase& db, int discRecord, int field, bool artists);
// Whether titles were copied to the file since the program started (the
// panes enable "Paste all text information" from it).
bool HaveCopiedTitles();
// The title field a copy takes from a disc database (0 first for cd.2db
// and md1.2db, 1 second for pccd.2db and vrmedia.2db), -1 when a copy
// from it writes nothing.
int TitleCopyField(int databaseIndex);
// Whether a copy of the source's titles writes anything ("Copy all text
// information" is greyed otherwise, as for the music library).
bool CanCopyTitles(CAppObjects* host, FunctionSlot sourceType);
// Whether the host's system keeps an artist per track (capability 0x20).
bool HasTrackArtists(const CAppObjects* host);

// The pane's layout record: the fourteen rectangles the pane computes for
// every size of its window, of which the panels read these by index. The
// information pane's panel places its header and its tracks in two of the
// rectangles the source panel leaves unused.
namespace panelrec {
inline constexpr int kGroupVariant = 2;
inline constexpr int kLabel = 3;
inline constexpr int kGroupList = 4;
inline constexpr int kTrackList = 5;
inline constexpr int kBand = 6;
inline constexpr int kHeader = 7;
inline constexpr int kPanel = 9;
inline constexpr int kInfoTrackList = 11;
inline constexpr int kCount = 14;
}  // namespace panelrec
using PanelRecord = std::span<const plat::RECT>;

class CSourcePanel : public CSourcePart, public CDrawElement {
 public:
  static constexpr plat::COLORREF kPaneColour = 0xAC847C;
  static constexpr plat::COLORREF kOwnRowFrame = 0x00F4F9;
  static constexpr plat::COLORREF kRowFrame = 0x9D7368;
  static constexpr int kStripIconWidth = 92;
  static constexpr int kStripIconHeight = 60;
  static constexpr int kStripRowStep = 74;
  // How far above the panel's bottom the time part's band begins in a
  // pane's record.
  static constexpr int kBandHeight = 42;
  static constexpr int kIdsAbortRecording = 63153;
  // The MD's group-mode list always shows the second titles.
  static constexpr TitleMode kGroupTitleMode = listmode::kFileName;
  // The frames' parts on the glyph atlas (408). The list background over
  // area 1 and the upper background over area 3 (8 parts each: the right,
  // top, bottom and left edges, then the top-right, bottom-right,
  // bottom-left and top-left corners); the panel frame over area 2 (5
  // parts: the left edge, the foot, the right edge and the foot's left and
  // right ends; its short form 3: the foot, then the two edges over its
  // ends); the list frame (3
  // parts: the edge above the list, the left and the right edge).
  static constexpr SkinPart kListBackParts[8] = {
      {408, 0, 1, CSkinPartPainter::kTileDown, 3669, 63, 1, 4},   {408, 0, 0, CSkinPartPainter::kTileAcross, 3663, 60, 4, 1},
      {408, 1, 0, CSkinPartPainter::kTileAcross, 3663, 69, 4, 1}, {408, 0, 0, CSkinPartPainter::kTileDown, 3660, 63, 1, 4},
      {408, 0, 1, CSkinPartPainter::kCopy, 3667, 60, 3, 3},       {408, 1, 1, CSkinPartPainter::kCopy, 3667, 67, 3, 3},
      {408, 1, 0, CSkinPartPainter::kCopy, 3660, 67, 3, 3},       {408, 0, 0, CSkinPartPainter::kCopy, 3660, 60, 3, 3}};
  static constexpr SkinPart kUpperBackParts[8] = {
      {408, 0, 1, CSkinPartPainter::kTileDown, 3681, 63, 1, 4},   {408, 0, 0, CSkinPartPainter::kTileAcross, 3675, 60, 4, 2},
      {408, 1, 0, CSkinPartPainter::kTileAcross, 3675, 69, 4, 1}, {408, 0, 0, CSkinPartPainter::kTileDown, 3672, 63, 2, 4},
      {408, 0, 1, CSkinPartPainter::kCopy, 3679, 60, 3, 3},       {408, 1, 1, CSkinPartPainter::kCopy, 3679, 67, 3, 3},
      {408, 1, 0, CSkinPartPainter::kCopy, 3672, 67, 3, 3},       {408, 0, 0, CSkinPartPainter::kCopy, 3672, 60, 3, 3}};
  static constexpr SkinPart kPanelFrameParts[5] = {
      {408, 0, 0, CSkinPartPainter::kTileDown, 3684, 60, 1, 4}, {408, 1, 0, CSkinPartPainter::kTileAcross, 3687, 64, 4, 6},
      {408, 0, 1, CSkinPartPainter::kTileDown, 3693, 60, 1, 4}, {408, 1, 0, CSkinPartPainter::kCopy, 3684, 64, 3, 6},
      {408, 1, 1, CSkinPartPainter::kCopy, 3691, 64, 3, 6}};
  static constexpr SkinPart kPanelFrameShortParts[3] = {kPanelFrameParts[1], kPanelFrameParts[0], kPanelFrameParts[2]};
  static constexpr SkinPart kListFrameParts[3] = {{408, 0, 0, CSkinPartPainter::kTileAcross, 3697, 60, 3, 1},
                                                  {408, 0, 0, CSkinPartPainter::kTileDown, 3696, 60, 1, 3},
                                                  {408, 0, 1, CSkinPartPainter::kTileDown, 3700, 60, 1, 3}};
  // What the pane's areas leave room for: the panel frame's foot, the list
  // background's right edge, the list frame's edge above the list.
  static constexpr int kFrameBottomHeight = kPanelFrameParts[1].nHeight;
  static constexpr int kListEdgeWidth = kListBackParts[0].nWidth;
  static constexpr int kListFrameHeight = kListFrameParts[0].nHeight;
  // The places along the top of area 1: the title-column mode button
  // (from area 1's right and top), the mode area left of it with the
  // name of the mode, caption part 2 left of that; the last column
  // caption from area 3's right.
  static constexpr int kModeButtonFromRight = 20;
  static constexpr int kModeButtonRightInset = 9;
  static constexpr int kModeButtonTop = 8;
  static constexpr int kModeButtonBottom = 18;
  static constexpr int kModeAreaTop = 7;
  static constexpr int kModeAreaGap = 2;
  static constexpr int kPart2Top = 8;
  static constexpr int kTimeCaptionFromRight = 59;
  // The mode area is 55 pixels wide at least (caption part 2 then ends
  // 77 pixels left of area 1's right side). The names of the modes in
  // the program's font need up to 104: a wider panel gives the area that
  // much, as far as the two captions at the left leave room.
  static constexpr int kModeAreaMinWidth = 55;
  static constexpr int kModeAreaWidth = 104;
  static constexpr int kCaptionsWidth = 178;
  // The time part stands 5 pixels inside area 1 on either side; the
  // hard-disk unit's keeps 20 pixels above area 1's bottom.
  static constexpr int kTimeInset = 5;
  static constexpr int kTimeBottomGap = 3;
  static constexpr int kHdTimeHeight = 20;
  // The first input-strip row from area 1's top-left corner.
  static constexpr int kStripLeft = 15;
  static constexpr int kStripTop = 20;
  static constexpr plat::COLORREF kUpperColour = 0xBC8C80;
  // The caption parts on the glyph atlas (408), and the places they stand
  // at: 0 and 1 in the caption row from its left, 2 left of the mode area,
  // 3, 4 and 5 in the upper background (the last from its right).
  static constexpr int kCaptionParts = 15;
  static const SkinPart kCaptionTable[kCaptionParts];
  // The information pane's captions: the first 13 parts of the table.
  static constexpr int kInfoCaptionParts = 13;
  static constexpr int kCaptionPlaces = 6;
  // The input strip's row corners on the atlas (the own row's, the
  // others'; top-left, top-right, bottom-left, bottom-right) and its two
  // arrows of the dubbing window's source side.
  static constexpr int kCornerSize = 6;
  static constexpr plat::RECT kStripCorners[2][4] = {
      {{3720, 28, 3726, 34}, {3726, 28, 3732, 34}, {3732, 28, 3738, 34}, {3738, 28, 3744, 34}},
      {{3720, 36, 3726, 42}, {3726, 36, 3732, 42}, {3732, 36, 3738, 42}, {3738, 36, 3744, 42}}};
  static constexpr plat::RECT kStripArrows[2] = {{3720, 44, 3768, 53}, {3770, 44, 3818, 53}};
  // List modes.
  static constexpr int kListTracks = 0;
  static constexpr int kListVariant = 1;
  static constexpr int kListGroups = 2;
  // Hit-test answers: the label, the list (and in the group variant's mode
  // the label's place), the time part, the ERASE or Delete registration
  // button of a button panel, elsewhere in the panel, and nothing (a panel
  // without its label, track list or time part).
  static constexpr int kHitNothing = -1;
  static constexpr int kHitLabel = 1;
  static constexpr int kHitList = 2;
  static constexpr int kHitTime = 3;
  static constexpr int kHitEraseButtons = 9;
  static constexpr int kHitElsewhere = 2048;

  CSourcePanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);
  // Paint phases (TileSkinBitmap bounds its tiles by the phase's area).
  static constexpr int kPhaseList = 0;
  static constexpr int kPhasePanel = 1;
  static constexpr int kPhaseUpper = 2;
  ~CSourcePanel() override;
  // The whole host: the panel makes the edit buttons of the registered maker, which are handed it.
  CAppHost* Host() const { return m_pHost; }

  virtual void Create(TitleMode titleMode, int listMode);
  virtual void OnLButtonDown(plat::UINT flags, int x, int y);
  virtual void OnMouseMove(plat::UINT flags, int x, int y);
  virtual void OnLButtonUp(plat::UINT flags, int x, int y);
  // Lays the panel out from the pane's layout record (panelrec): the
  // lists and the label in their rectangles, the time part in the band
  // below the lists, the captions and the title-column mode button along
  // the top; the sources without discs their input strip.
  virtual void Layout(PanelRecord record);
  // After a layout that moved only the right side of the panel from where
  // `was` had it: adds the rectangles whose picture that changed to
  // `changed`. False when the panel cannot tell: all of it may have.
  virtual bool AddWidthChanges(const plat::RECT& was, std::vector<plat::RECT>* changed);
  // The mode area's left side in a panel over rc.
  static int ModeAreaLeft(const plat::RECT& rc);
  virtual int HitTest(plat::POINT pt);
  virtual void OnUpdate(void* sender, int kind, const CUpdateHint& hint);
  virtual void SetSourceType(FunctionSlot sourceType);
  virtual void SetListMode(int mode);
  virtual void SetTitleColumnMode(int a, int b, int c, bool notify);
  virtual void SetTitleColumnModeEx(int a, int b, int c, bool notify);
  virtual void SetMediaSelection(int node, int kind, int position);
  virtual void OnLButtonDblClk(plat::UINT flags, int x, int y);
  virtual int GetCurrentRow();
  virtual void DrawDecorations(plat::Dc& dc);
  virtual void DrawModeButtonArea(plat::Dc& dc);
  virtual void DrawCaption(plat::Dc& dc);
  virtual CSkinListBase* GetShownList();
  void Paint(plat::Dc& dc) override;
  // Keyboard hot spots the view builds its focus table from; each returns
  // the next free index of the table.
  virtual int AddKeyHotSpots(KeyHotSpot* table, int index, bool reset);
  virtual int AddFileEditHotSpots(KeyHotSpot* table, int index);
  virtual int AddMdEditHotSpots(KeyHotSpot* table, int index);
  // One part by kind: 7 the mode button, 8 the label, 9 the shown list (or
  // the strip rows), 11 the time part's mode button, 12 and 13 the
  // file-edit and MD edit panels' buttons.
  virtual int AddPartHotSpot(KeyHotSpot* table, int index, int kind, bool reset);
  // One of the five areas of a pane rectangle (1 to 5); others leave out
  // unchanged.
  virtual void GetAreaRect(int left, int top, int right, int bottom, plat::RECT* out, int area);
  // The title-column mode button shows the track list's mode.
  virtual void UpdateModeButton();
  virtual DisplayMode GetPanelDisplayMode() { return GetDisplayMode(); }
  // The backgrounds behind the lists (area 1) and above them (area 3),
  // and the binding of their painters.
  virtual void DrawListBackground(plat::Dc& dc);
  virtual void InitListBackground();
  virtual void DrawUpperBackground(plat::Dc& dc, bool keep);
  virtual void InitUpperBackground();
  // Binds the panel's painters to the glyph atlas.
  virtual void InitSkins();
  // Binds the caption painter to the first `parts` parts of the caption
  // table, for a panel that binds no other art of the panel.
  void BindCaptionParts(int parts);
  // An empty hook for the derived panels.
  virtual void OnPanelHook() {}
  // The panel frame over area 2 (its short form in the source window, and
  // for a dubbing target of no display mode) and the frame of the list.
  virtual void DrawBackground(plat::Dc& dc);
  virtual void DrawListFrame(plat::Dc& dc);
  // Copies a piece of a bitmap, moved by (x, y) from `src`: once (mode 3),
  // or repeated downwards (1) or rightwards (2) while its bottom or right
  // edge stays inside the bounding area: area 1 in phase 0, area 2 in phase
  // 1, in phase 2 area 3, 4 or 5 for the frame-area values 0, 2 and 3 (other
  // values tile nothing).
  void TileSkinBitmap(plat::Dc& dc, const plat::Bitmap& bitmap, const plat::RECT& src, int y, int x, int mode);
  // Where caption place n (0 to 5) lies for a part of the given width.
  plat::RECT GetPartRect(int place, int width) const;
  // A caption part at a place; the rest of the place (as wide as the part
  // that normally stands there) is filled with the panel's colour.
  void DrawCaptionPart(plat::Dc& dc, int part, int place);
  void FillGap(plat::Dc& dc, int place, int drawnWidth);
  // One of the five areas (1 to 5) as the panel laid them out.
  plat::RECT GetArea(int n) const { return n >= 1 && n <= 5 ? m_rcArea[n] : plat::RECT{}; }
  int GetPaintPhase() const { return m_nPaintPhase; }
  // Makes the title-column mode button anew (CD, PC CD, DVD, MD, the PC
  // music files, the music library and the hard-disk unit).
  virtual void CreateModeButton();

  void SetCurrentDisc(int item, int ignored = 0);
  int SetMediaRows(const MediaRowEntry* entries, int count);
  // A click on the input strip; 1 when a row was hit.
  int SelectInputFunction(int x, int y);
  // MD only, and only on a change: swaps the track list for the group-mode
  // list (1) or back (0). True when it changed anything.
  bool SetGroupMode(int on);
  virtual void OnTimer(plat::UINT_PTR id);
  void EndListEdits();
  void ClickOutside();
  int GetCreateOption() const { return m_nListMode; }
  int GetListMode() const { return m_nListMode; }
  bool IsGroupMode() const { return m_bGroupMode; }
  // Copies every title of the current disc or album to the copy file and
  // the clipboard; pastes the copy file's lines onto the shown disc.
  virtual void CopyTitles();
  virtual void PasteTitles();
  // Resolves a drag: *from comes in holding the shown list's first visible
  // row at the start of the drag; both results are -1 for nothing, 0 for
  // the label and a row of the shown list otherwise.
  void DropOnLists(int sx, int sy, int ex, int ey, int* from, int* to);
  // 1 with the rectangle of the row or the label under the point.
  int GetDropRect(int x, int y, plat::RECT* rc);
  void TrackDragOver(int x, int y);
  // A drag that started on the label or a row and ended on the file-edit
  // panel's ERASE (or Delete registration) button erases the disc or the
  // selected tracks, while the disc is writable, the list's edits are on
  // and no recording runs. flag: the scroll origin, and for the sources
  // without a fixed button whether ERASE counts.
  void DropOnEraseButton(int sx, int sy, int ex, int ey, int flag);
  // The shown list's edit-state flag (0 without a list).
  int IsTrackEditActive();
  // The pane's layout rectangles for the two button panels.
  void LayoutButtons(std::span<const plat::RECT> rects, bool redraw);
  CPaneButtons* GetFileEditPanel() const { return m_pFileEditPanel.get(); }
  CPaneButtons* GetMdEditPanel() const { return m_pMdEditPanel.get(); }
  int GetTrackCount();
  int GetSelectedTrackCount();
  int GetGroupSelectionCount();
  // The message id that forbids registering the source's tracks (all of
  // the album's with all set, else the selected ones), 0 when they may be
  // registered.
  int CheckTracksForRegistration(int all);
  // Relays a mouse message to the tool tips of the panel's buttons.
  int NotifyButtonPanels(const plat::MSG& msg);
  // The text of a tool of the panel's buttons; false when none of them owns its id.
  bool GetButtonToolTipText(plat::ToolTipText* request);
  // The mode button made anew, then the time part's.
  void RebuildTimeModeButton();
  // Menu 429's position for the track list's mode word (3 when none).
  int GetTitleModePosition();
  CModeButton* GetModeButton() const { return m_pModeButton.get(); }
  // Pass-throughs for the panes and views: a time-menu command for the
  // time part, the edit boxes closed or their edits ended (a, b as
  // CSkinListBase::EndEdit), the shown list's top row, selected rows,
  // rectangle and focus row, a mouse event inside the shown list, the
  // group list option (list mode 2: its loaded-discs bit; list mode 1:
  // the whole value to the variant), and the label's pressed look.
  void SetTimeDisplayMode(plat::UINT command);
  void CloseEditBoxes();
  void CommitEdit(int a, int b);
  int GetTrackListTopRow();
  int GetSelectedTracks(std::vector<int>* rows);
  void GetListArea(plat::RECT* rc);
  void ShowFocusRow();
  void ListMouseEvent(plat::UINT message, plat::UINT flags, int x, int y);
  void SetGroupListOption(int value);
  bool IsLabelPressed() const;
  // The time part's display mode (1, the total, without a time part).
  int GetTimePartState() const;
  // The status strip's state as the file-edit panel's More page.
  void SetFuncPanelFlag(int value);
  // Hard-disk unit: albums run 1 to the album count, play lists above it.
  // An album on the other side of that line than the current item becomes
  // both button panels' current item.
  void SetHdAlbum(int album);
  // Asks the view to rebuild its keyboard hot spots (source category,
  // 140, -16, 0, display flags); the view draws with its own context.
  void RequestHotSpotRefresh();
  // MD group mode only: the group of every track (returns the track
  // count), the kind of the row under a point, the group-mode list's
  // current group, and selecting a track's row.
  int GetGroupMap(std::vector<std::uint8_t>* groups);
  int GetGroupRowKind(int x, int y);
  int GetGroupListValue();
  void SelectTrackRow(int track);

  // The strip's rows: the media entries shown (from the first with item 0).
  int GetStripRowCount() const { return m_nStripRows; }
  plat::RECT GetStripRowRect(int row) const;
  // Whether the point lies on a row of the input-function strip.
  bool IsOnStripRow(plat::POINT pt) const;
  // The icon index of a strip row's source type, -1 for none.
  int StripIconOf(FunctionSlot sourceType) const;

  CTrackList* GetTrackList() const { return m_pTrackList.get(); }
  CGroupList* GetGroupList() const { return m_pGroupList.get(); }
  CSourceLabel* GetLabel() const { return m_pLabel.get(); }
  CTimeDisplayPart* GetTimePart() const { return m_pTimePart.get(); }
  plat::RECT GetListRect() const { return m_rcList; }
  plat::RECT GetModeButtonRect() const { return m_rcModeButton; }
  plat::RECT GetModeArea() const { return m_rcModeArea; }
  plat::RECT GetTimeRect() const { return m_rcTime; }

 protected:
  void MakeTrackList(TitleMode titleMode);
  // The lists whose edits EndListEdits and CommitEdit end as the track
  // list's and the group variant's: a panel that keeps lists of its own in
  // their roles (the tuner's presets and bands) names them.
  virtual CSkinListBase* EditedTrackList();
  virtual CSkinListBase* EditedGroupVariant();
  // Where a list stands: its rectangle of the record, without height
  // while another list is shown.
  plat::RECT ListPlace(const CSkinListBase* list);
  void PlaceLists();
  // Writes a title copy to the copy file and the clipboard; the
  // copied-titles flag is set once the file is saved.
  void StoreTitleCopy(const std::string& text);
  // Whether the mode button shows and takes presses: MD, the hard-disk
  // unit, the music library, and the PC music files in list mode 0.
  bool HasModeButtonShown() const;
  void DrawMediaStrip(plat::Dc& dc);
  bool HasStrip() const;
  bool ChildrenReady() const;
  void TellList(const CUpdateHint& hint);
  void Repaint();
  void RepaintCaptions();
  void RedrawModeButtonArea();
  // Both button panels take the group selection count as their selection
  // flag.
  void TellPanelsSelectionFlag();

  // Both button panels that exist, for the forwards.
  template <class Fn>
  void ForPanels(Fn fn) {
    for (CPaneButtons* p : {m_pFileEditPanel.get(), m_pMdEditPanel.get()})
      if (p != nullptr) fn(*p);
  }
  void RefreshPanels();

  std::unique_ptr<CPaneButtons> m_pFileEditPanel;
  std::unique_ptr<CPaneButtons> m_pMdEditPanel;
  std::unique_ptr<CTrackList> m_pTrackList;
  std::unique_ptr<CSourceLabel> m_pLabel;
  std::unique_ptr<CTimeDisplayPart> m_pTimePart;
  std::unique_ptr<CGroupList> m_pGroupList;
  std::unique_ptr<CGroupList> m_pGroupVariant;
  std::unique_ptr<CModeButton> m_pModeButton;
  int m_nGroupListOption = 0;
  plat::RECT m_rcModeButton{};
  plat::RECT m_rcModeArea{};
  plat::RECT m_rcArea[6]{};       // areas 1 to 5 (index 0 unused)
  int m_nPaintPhase = kPhaseList;
  int m_nFrameArea = 0;
  CSkinPartPainter m_caption;
  CSkinPartPainter m_listBack;
  CSkinPartPainter m_upperBack;
  CSkinPartPainter m_panelFrame;
  CSkinPartPainter m_panelFrameShort;
  CSkinPartPainter m_listFrame;
  plat::Bitmap m_atlas;
  plat::RECT m_rcPane{};
  // The pane's layout record as last given.
  std::array<plat::RECT, panelrec::kCount> m_record{};
  // Keeps the pane's layout record, the rectangles it lacks left empty.
  void KeepRecord(PanelRecord record);
  plat::RECT m_rcLabel{};
  plat::RECT m_rcTime{};
  plat::RECT m_rcList{};
  plat::RECT m_rcStripRow{};
  std::vector<MediaRowEntry> m_rows;
  int m_nFirstStrip = -1;
  int m_nStripRows = 0;
  int m_nListMode = kListTracks;
  int m_nRememberedDisc = 0;
  int m_nRememberedPresence = -1;
  int m_selection[3] = {0, 0, 0};
  TitleMode m_titleMode = listmode::kTitle;
  bool m_bGroupMode = false;
  plat::Font m_font;

 private:
  CAppHost* m_pHost;
};
