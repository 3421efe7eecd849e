#pragma once
// The two list bases of the source windows: a window-less skinned list
// bound to one source through CSourcePart. Both add the keyboard-focus
// protocol of the source windows (hints 134 to 146) and the length limit
// of titles typed in place (127 bytes on the hard-disk unit, 256 on every
// other source). CSourceList carries the group-oriented operations (item
// commands, selected items, the item index, the group filter) and ignores
// clicks its derived list does not take; CSourceListEx carries the
// track-oriented ones (title copy and paste, the playing-row animation)
// and hands clicks to the scroll bar.
//
// Colours are 0x00BBGGRR values. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/deck_error.h"
#include "panes/source_part.h"
#include "units/title_mode.h"
#include "panes/title_lines.h"
#include "skin/skin_list.h"

class CAppFrames;
class CAppObjects;
class CDiscDatabase;
class CMdDeck;
class CAnimeBitmap;

// The background the source panel gives its lists.
inline constexpr plat::COLORREF kSourceListBackground = 0xAC847C;
// The scroll tag of the source panel's lists.
inline constexpr int kSourceListScrollTag = 0x200;

// Hint codes the source lists send and take (category: the source's
// function code, or 20 for every window).

// Commands a list posts to its owner view (WM_COMMAND).
inline constexpr int kCmdStartDrag = 33;
inline constexpr int kCmdDragScrollStop = 40;
// Timers of the owner view while a drag scrolls the list.
inline constexpr plat::UINT_PTR kTimerDragUp = 4096;
inline constexpr plat::UINT_PTR kTimerDragDown = 8192;
inline constexpr plat::UINT kDragScrollMs = 500;
// The colour of the drop marker line.
inline constexpr plat::COLORREF kDropMarkerColour = 0x4080FF;

// Messages of the lists (string table).
inline constexpr int kIdsCurrentAlbumErase = 63159;
inline constexpr int kIdsMyAlbumErase = 63160;
inline constexpr int kIdsStopRegistration = 61336;
inline constexpr int kIdsOverwriteTexts = 63173;
inline constexpr int kIdsDiscNotLoaded = 61247;

// Helpers both bases and their derived lists share.
namespace sourcelist {
// Sends a hint to every view of the host's document (without a document, to
// the skin's listeners).
void Send(const CAppObjects* host, const CUpdateHint& hint);
// 127 for the hard-disk unit, 256 for every other source.
int TitleLimit(FunctionSlot sourceType);
// The keyboard hints 134 to 146: an empty list asked for the focus (136,
// first value -3) passes it on with (function code, 135 or 134, 1, flags).
void HandleFocusHint(CSkinListBase& list, const CSourcePart& part, const CUpdateHint& hint);
// Whether the source's disc is ready for titles: the MD deck's own ready
// state, else a loaded disc.
bool IsDiscReady(CDiscDeck* deck, int disc);
CMdDeck* AsMd(CDiscDeck* deck);
// The deck's error text of a code in the program's error box, by the
// shared rules of app/deck_error.h (the lost link's box, the save notice).
void ShowDeckError(CDiscDeck* deck, int code, StillFailed stillFailed = {});
// For a title write's error: whether `read` still reads what it read before
// the write (the text the deck held then), so the title was not taken.
StillFailed StillReads(std::function<void(std::string*)> read);
// The scroll range set to the row count, every visible row drawn with the
// row font, and the bar.
void PaintPage(CSkinListBase& list, plat::Dc& dc);
// The playing row's animation: whether a list of these display flags stops
// it (a source window, or either side of the dubbing window); its end
// (stopped, its slot freed, deleted; slot back to -1); and the hint that
// tells the panes (function code of the source, 113, value: the frame
// count when it starts, 0xFFFF when it stops, source type, flags).
bool StopsPlayAnimation(std::uint32_t flags);
void EndAnimation(std::unique_ptr<CAnimeBitmap>& anim, int* slot);
void SendAnimationHint(const CAppObjects* host, FunctionSlot sourceType, std::uint32_t flags, int value);
// A question of the string table; true for Yes or OK.
bool Ask(int stringId, plat::UINT style);
// The two lines of a row by the mode word: title variant 0 ("TitleName"),
// variant 1 ("FileName"), both, the artist, or variant 1 over the artist.
// Unknown modes leave both lines empty.
void TextsByMode(TitleMode mode, const std::function<void(int variant, std::string*)>& title,
                 const std::function<void(std::string*)>& artist, std::string* first, std::string* second);
// The edit box's starting text of a line by the same table.
void CellTextByMode(TitleMode mode, int line, const std::function<void(int variant, std::string*)>& title,
                    const std::function<void(std::string*)>& artist, std::string* text);
}  // namespace sourcelist

class CSourceList : public CSkinListBase, public CSourcePart {
 public:
  CSourceList(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
              plat::COLORREF background, plat::Dc* backBuffer);
  ~CSourceList() override = default;

  // A derived list that reacts to presses takes them itself.
  void OnLButtonDown(plat::UINT, int, int) override {}
  void ClickOutside() override {}
  void OnListEvent(const CUpdateHint& hint, int arg1, int arg2) override;
  int GetItemLimit() override { return sourcelist::TitleLimit(m_nSourceType); }

  virtual int HitTestChecked(int /*x*/, int /*y*/) { return 0; }
  virtual int SetSource(FunctionSlot /*sourceType*/) { return 0; }
  virtual void RunItemCommand(int /*command*/) {}
  virtual void SetSelection(int first, int second, int third);
  virtual void RebuildItemIndex() {}
  virtual void DeleteSelectedItems() {}
  virtual void SetGroupFilter(int value, int flag);
  virtual void OnLButtonDblClk(plat::UINT /*flags*/, int /*x*/, int /*y*/) {}

  int GetSelectionNode() const { return m_selection[0]; }
  int GetSelectionKind() const { return m_selection[1]; }
  int GetGroupFilter() const { return m_nGroupFilter; }

 protected:
  int m_selection[3] = {0, 0, 0};
  int m_nGroupFilter = 0;
};

class CSourceListEx : public CSkinListBase, public CSourcePart {
 public:
  CSourceListEx(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                plat::COLORREF background, plat::Dc* backBuffer);
  ~CSourceListEx() override = default;

  // Only the scroll bar takes a press; no row is selected.
  void OnLButtonDown(plat::UINT flags, int x, int y) override { CScrollList::OnLButtonDown(flags, x, y); }
  void OnListEvent(const CUpdateHint& hint, int arg1, int arg2) override;
  int GetItemLimit() override { return sourcelist::TitleLimit(m_nSourceType); }

  virtual void SetListRectEx(int left, int top, int right, int bottom) { SetListRect(left, top, right, bottom); }
  virtual int HitTestChecked(int /*x*/, int /*y*/) { return 0; }
  virtual void ApplyDatabaseTitles(CDiscDatabase* /*db*/, int /*record*/) {}
  virtual bool PasteTitles(const std::string& /*text*/) { return false; }
  virtual int SetSource(FunctionSlot /*sourceType*/) { return 0; }
  virtual void StopPlayAnimation() {}
  virtual void CancelRowEdit(int /*row*/) {}
  virtual void SetSelection(int /*first*/, int /*second*/, int /*third*/) {}
  virtual bool PasteTitlesHd(const std::string& /*text*/) { return true; }
  virtual void CopyTitlesHd(std::string* /*out*/) {}
  virtual void OnLButtonDblClk(plat::UINT /*flags*/, int /*x*/, int /*y*/) {}
};
