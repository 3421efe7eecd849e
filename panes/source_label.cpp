/*
 * Draws the name and title strip of a source pane and lets the title be edited in place. A click
 * runs from OnLButtonDown through OnClickTitle to BeginTitleEdit, which lays a box over the title;
 * EndTitleEdit takes the text back, has WriteEditedTitle store it and reports the outcome. The
 * title mode decides what GetTitleTexts draws, GetEditText loads and WriteEditedTitle stores, so
 * the three have to agree on it. Paint places the name before the title, because a wide name
 * pushes the title to the right.
 */
#include "panes/source_label.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/api/hd_unit.h"
#include "app/api/pc_sources.h"
#include "app/edit_notice_dlg.h"
#include "app/error_message.h"
#include "app/api/app_host.h"
#include "panes/hit_rect.h"
#include "panes/source_list.h"
#include "platform/ui/msgbox.h"
#include "skin/skin_list.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

constexpr int kNameLeft = 8;
constexpr int kNameRight = 41;
// The title starts 40 pixels into the label, or 60 in the information display mode; a wide name
// can move it further.
constexpr int kTitleLeft = 40;
constexpr int kTitleLeftInfo = 60;
// Pixels at the label's right end that belong to neither title nor edit box; Paint fills them.
constexpr int kRightStrip = 16;
// Line 2 of a two-line title: the last 17 pixels of the title area.
constexpr int kSecondLine = 17;

// Formats one number, so 7 with "%03d" gives "007". snprintf cuts a longer result to the buffer
// instead of writing past it.
std::string NumberText(const char* format, int value) {
  char buf[24];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

}  // namespace

// ------------------------------------------------------------------ element

void CSourceLabel::Element::BlitRect(RECT rc) {
  // While an edit box is open, the picture is copied around the box and not over it, so that the
  // drawn strip never covers the text being typed.
  const RECT edit = m_label.m_rcEdit;
  if (!m_label.m_pEdit || IsRectEmpty(edit)) {
    CDrawElement::BlitRect(rc);
    return;
  }
  // The four bands around the box that lie inside rc.
  const RECT bands[] = {{rc.left, rc.top, rc.right, std::min(rc.bottom, edit.top)},
                        {rc.left, std::max(rc.top, edit.bottom), rc.right, rc.bottom},
                        {rc.left, std::max(rc.top, edit.top), std::min(rc.right, edit.left), std::min(rc.bottom, edit.bottom)},
                        {std::max(rc.left, edit.right), std::max(rc.top, edit.top), rc.right, std::min(rc.bottom, edit.bottom)}};
  // With rc (0,0,100,20) and a box (40,9,84,13) the bands are (0,0,100,9), (0,13,100,20),
  // (0,9,40,13) and (84,9,100,13). Where the box touches or lies outside an edge of rc, a band
  // comes out empty or inverted and is skipped here.
  for (const RECT& b : bands)
    if (b.right > b.left && b.bottom > b.top) CDrawElement::BlitRect(b);
}

// With a box open, the whole copy goes through BlitRect, which spares the box. Without an owner
// window the rectangle stays empty and nothing is copied.
void CSourceLabel::Element::BlitAll() {
  if (!m_label.m_pEdit) {
    CDrawElement::BlitAll();
    return;
  }
  RECT client{};
  if (HWND hwnd = OwnerHwnd()) GetClientRect(hwnd, &client);
  BlitRect(client);
}

// ------------------------------------------------------------ construction

CSourceLabel::CSourceLabel(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view, std::uint32_t flags,
                           Dc* backBuffer)
    : CSourcePart(objects, frames, sourceType, view, flags), m_draw(*this, view, backBuffer),
      m_font(Font::Create(14, FW_NORMAL, "Arial")) {}

CSourceLabel::~CSourceLabel() = default;

int CSourceLabel::SetCurrentItem(int item) {
  CSourcePart::SetCurrentItem(item);
  EndTitleEdit(true, false);
  // The arguments 1, 0, 0 select listmode::kTitle, so an audio-file source returns to its title
  // with a new item unless it shows file names.
  if (m_nSourceType == slot::kAudioFile && m_titleMode != listmode::kFileName) SetNameMode(1, 0, 0);
  return item;
}

// Returns the x from which the label must be painted again after its right side moved from
// wasRight. A left-aligned title that fits looks the same at both widths, so painting can start
// behind it; one that is cut short changes its ellipsis and is painted from its start.
int CSourceLabel::WidthChangeLeft(int wasRight) {
  const int titleLeft = m_rc.left + std::min(kTitleLeft, kTitleLeftInfo) - 1;
  if (m_pEdit) return titleLeft;
  // The title's line in the narrower label, as DrawTitle places it.
  const int lineRight = std::min<int>(wasRight, m_rc.right) - kRightStrip - 2;
  // The information mode's wider margin is used in either mode. The room is thus measured a little
  // too small rather than too large, and a doubtful title is painted again.
  const int lineLeft = std::max(m_rc.left + kTitleLeftInfo, static_cast<int>(m_rcTitle.left)) + 4;
  Dc dc = Dc::CreateCompatible();
  dc.SelectFont(m_font);
  std::string first, second;
  GetTitleTexts(&first, &second);
  for (const std::string* text : {&first, IsTwoLine() ? &second : nullptr}) {
    if (text != nullptr && dc.GetTextExtent(*text).cx >= lineRight - lineLeft) return titleLeft;
  }
  // For a label at 0 narrowed from 300 to 260, lineRight is 242 and the text has 178 pixels from
  // 64 on. A shorter text gives 243, one pixel before the right strip at 244; a longer one gives
  // 39.
  return lineRight + 2 - 1;
}

void CSourceLabel::SetRect(int left, int top, int right, int bottom) {
  m_rc = RECT{left, top, right, bottom};
  m_rcNameBox = RECT{left + kNameLeft, top, left + kNameRight, bottom};
  // A first placing only: Paint moves the left side when the name needs more than its usual box.
  m_rcTitle = RECT{left + (GetDisplayMode() == dispmode::kInfo ? kTitleLeftInfo : kTitleLeft), top, right - kRightStrip, bottom};
  // An open box follows the label's left and right sides and keeps its top and height.
  if (m_pEdit) {
    const int x = left + kTitleLeft;
    MoveWindow(m_pEdit->GetSafeHwnd(), x, m_rcEdit.top, right - kRightStrip - x, m_rcEdit.bottom - m_rcEdit.top);
    m_rcEdit.left = x;
    m_rcEdit.right = right - kRightStrip;
  }
}

// Chooses a one-line mode from three flags: 1,0,0 is the title and 0,1,0 the file name, while a c
// other than 0 picks kTitleWithThird or kThird. Other combinations change nothing.
void CSourceLabel::SetNameMode(int a, int b, int c) {
  std::optional<TitleMode> mode;
  if (a == 1 && b == 0) mode = c == 0 ? listmode::kTitle : listmode::kTitleWithThird;
  else if (a == 0 && b == 1) mode = c == 0 ? listmode::kFileName : listmode::kThird;
  if (!mode || *mode == m_titleMode) return;
  // The edit ends while the old mode still holds, because WriteEditedTitle picks the text to store
  // by m_titleMode. Asking for the mode already set returns earlier and leaves an open box alone.
  EndTitleEdit(true, false);
  m_titleMode = *mode;
}

// The counterpart of SetNameMode for the two-line modes. The same flags can mean different modes
// in the two: 1,0,1 is kTitleOverThird here and kTitleWithThird there.
void CSourceLabel::SetNameModeEx(int a, int b, int c) {
  std::optional<TitleMode> mode;
  if (a == 1 && b == 1 && c == 0) mode = listmode::kTitleOverFile;
  else if (a == 1 && b == 0 && c == 1) mode = listmode::kTitleOverThird;
  else if (a == 0 && b == 1 && c == 1) mode = listmode::kFileOverThird;
  else if (a == 0 && b == 0 && c == 1) mode = listmode::kThirdTwoLines;
  if (!mode || *mode == m_titleMode) return;
  EndTitleEdit(true, false);
  m_titleMode = *mode;
}

void CSourceLabel::SetSource(FunctionSlot sourceType) {
  // Must come before BindSource, so that a text still in the box goes to the source it was read
  // from.
  EndTitleEdit(true, false);
  m_bPressed = false;
  BindSource(sourceType);
}

bool CSourceLabel::IsTwoLine() const {
  // GetTitleTexts fills only the first text for audio files and the music library, so these keep
  // one line in every mode.
  return ::IsTwoLine(m_titleMode) && m_nSourceType != slot::kAudioFile &&
         m_nSourceType != slot::kMusicLibrary;
}

// Without a box this is the pressed look. With one it tells whether the text can be written, which
// for an MD also depends on the disc.
bool CSourceLabel::IsHighlighted() {
  if (!m_pEdit) return m_bPressed;
  if (!m_bWriteBack) return false;
  if (CMdDeck* md = sourcelist::AsMd(m_pDevice); md != nullptr && IsMd()) return md->IsDiscWritable(m_nCurrentItem) == 1;
  return true;
}

// Reaches two pixels past the label on three sides; on the right it ends 14 pixels inside, leaving
// most of the right strip out.
RECT CSourceLabel::GetHitRect() const {
  return RECT{m_rc.left - 2, m_rc.top - 2, m_rc.right - kRightStrip + 2, m_rc.bottom + 2};
}

// ------------------------------------------------------------------- texts

std::string CSourceLabel::GetSourceName() {
  const int n = m_nCurrentItem;
  // Without a device one slot is assumed, so a source numbered only when it has several slots
  // shows its bare prefix.
  const int slots = m_pDevice != nullptr ? m_pDevice->GetDiscSlotCount() : 1;
  const SourceRow* row = SourceRowOfSlot(m_nSourceType);
  if (row == nullptr || row->panes.labelPrefix == nullptr) return std::string();
  const std::string prefix = row->panes.labelPrefix;
  switch (row->panes.labelNumber) {
    case pane::LabelNumber::kNone: return prefix;
    case pane::LabelNumber::kWhenSlots: return slots > 1 ? prefix + NumberText("%01d", n) : prefix;
    case pane::LabelNumber::kAlways: return prefix + NumberText("%01d", n);
    // Item 12 adds "012" to the prefix; 0 and the negative list headers add nothing.
    case pane::LabelNumber::kThreeDigitsWhenSet: return n > 0 ? prefix + NumberText("%03d", n) : prefix;
    case pane::LabelNumber::kDvdTitleOrSlots:
      // A title folder shows its folder number alone.
      if (n >= CDvdDeck::kTitleStep) return NumberText("%02d", CDvdDeck::TitlePart(n));
      return slots > 1 ? prefix + NumberText("%01d", n) : prefix;
  }
  return prefix;
}

void CSourceLabel::GetDiscTitleVariant(int variant, std::string* text) {
  text->clear();
  if (m_pDevice != nullptr) m_pDevice->GetShownDiscTitle(variant, text, m_nCurrentItem);
}

// In group mode an MD gives the group's name in place of the disc's. WriteVariant makes the same
// choice, so a text goes back to where it was read.
void CSourceLabel::ReadVariant(int variant, std::string* out) {
  out->clear();
  CMdDeck* md = sourcelist::AsMd(m_pDevice);
  if (IsMd() && m_bGroupMode && md != nullptr) md->Groups().GetGroupName(variant, out, m_nCurrentItem, 0);
  else GetDiscTitleVariant(variant, out);
}

// The album artist of the hard-disk unit's album (text variant 1); other
// sources keep none.
void CSourceLabel::ReadAlbumArtist(std::string* out) {
  out->clear();
  if (auto* hd = m_nSourceType == slot::kHd ? dynamic_cast<CHdUnitApi*>(m_pDevice) : nullptr)
    hd->GetAlbumArtist(kTextFirst, out, m_nCurrentItem);
}

int CSourceLabel::WriteAlbumArtist(const std::string& text) {
  auto* hd = m_nSourceType == slot::kHd ? dynamic_cast<CHdUnitApi*>(m_pDevice) : nullptr;
  return hd != nullptr ? hd->SetAlbumArtist(kTextFirst, text, m_nCurrentItem) : 0;
}

int CSourceLabel::WriteVariant(int variant, const std::string& text) {
  CMdDeck* md = sourcelist::AsMd(m_pDevice);
  if (IsMd() && m_bGroupMode && md != nullptr) return md->Groups().BuildGroupTitle(variant, text, m_nCurrentItem, 0);
  if (m_pDevice == nullptr) return 0;
  // Leaves a check for EndTitleEdit to hand to ShowDeckError if the write fails. Deck, variant and
  // item are captured by value, so the check still asks about this title after the label has moved
  // to another item.
  m_writeFailed = sourcelist::StillReads([deck = m_pDevice, variant, item = m_nCurrentItem](std::string* out) {
    deck->GetShownDiscTitle(variant, out, item);
  });
  return m_pDevice->SetShownDiscTitle(variant, text, m_nCurrentItem);
}

// Fetches what DrawTitle shows; both texts start empty, and second is filled only for the two-line
// modes and the list headers.
void CSourceLabel::GetTitleTexts(std::string* first, std::string* second) {
  first->clear();
  second->clear();
  // The hard-disk unit's list headers name themselves.
  if (m_nSourceType == slot::kHd && (m_nCurrentItem == -2 || m_nCurrentItem == -3)) {
    *first = *second = m_nCurrentItem == -2 ? "ALBUM" : "PLAY LIST";
    return;
  }
  if (const SourceRow* row = SourceRowOfSlot(m_nSourceType); row != nullptr && row->discUnit) {
    // The artist modes (kThird, kFileOverThird) belong to the hard-disk unit's
    // own panes.
    switch (m_titleMode) {
      case listmode::kTitle: ReadVariant(0, first); break;
      case listmode::kFileName: ReadVariant(1, first); break;
      case listmode::kTitleOverFile:
        ReadVariant(0, first);
        ReadVariant(1, second);
        break;
      case listmode::kFileOverThird:
        ReadVariant(1, first);
        ReadAlbumArtist(second);
        break;
      case listmode::kThird: ReadAlbumArtist(first); break;
      // A mode without a case here leaves both texts empty.
      default: break;
    }
    return;
  }
  // The audio files show their folder's name; the music library the
  // function's name.
  if (m_nSourceType == slot::kAudioFile) {
    // The record the files' tree has chosen, or the source's state text.
    if (auto* files = dynamic_cast<CFileMediaApi*>(m_pDevice)) files->GetDiscText(0, first, m_fileContext[0]);
  } else if (m_nSourceType == slot::kMusicLibrary) {
    // The name is asked of the main unit through the device; if either is null the title stays
    // empty.
    if (m_pDevice != nullptr && m_pDevice->GetMainUnit() != nullptr)
      m_pDevice->GetMainUnit()->GetFunctionName(slot::kMusicLibrary, first);
  } else {
    *first = "####";
  }
}

// Loads the box with the text of one line: 0 stands for a one-line title, 1 for the upper and 2
// for the lower line. The cases match those of WriteEditedTitle, so the text is stored under the
// variant it came from.
void CSourceLabel::GetEditText(std::string* text, int line) {
  text->clear();
  if (m_nSourceType == slot::kAudioFile) {
    GetDiscTitleVariant(0, text);
    return;
  }
  switch (m_titleMode) {
    case listmode::kTitleOverFile: ReadVariant(line <= 1 ? 0 : 1, text); break;
    case listmode::kFileOverThird:
      if (line <= 1) ReadVariant(1, text);
      else ReadAlbumArtist(text);
      break;
    case listmode::kThird: ReadAlbumArtist(text); break;
    case listmode::kFileName: ReadVariant(1, text); break;
    case listmode::kTitle: ReadVariant(0, text); break;
    default: break;
  }
}

int CSourceLabel::EditLimit() const {
  if (m_nSourceType == slot::kMd) return kLimitMd;
  if (m_nSourceType == slot::kHd) return kLimitHd;
  return kLimitOther;
}

// ----------------------------------------------------------------- drawing

void CSourceLabel::Paint(Dc& dc) {
  if (m_rc.bottom <= m_rc.top) return;  // a label without height shows nothing
  const bool info = GetDisplayMode() == dispmode::kInfo;
  // Outside the information mode a label without a device paints nothing at all.
  if (!info && m_pDevice == nullptr) return;
  const Font old = dc.SelectFont(m_font);
  // Measures with the font selected in dc, so the label's font has to be in place first.
  PlaceNameBox(dc);
  dc.SelectFont(old);
  // The usual box ends at 41, and 41 - 1 is just kTitleLeft, so an ordinary name leaves the title
  // at 40. Only a box pushed further right moves it.
  const int titleLeft = std::max(m_rc.left + (info ? kTitleLeftInfo : kTitleLeft), m_rcNameBox.right - 1);
  m_rcTitle = RECT{titleLeft, m_rc.top, m_rc.right - kRightStrip, m_rc.bottom};
  // The right strip keeps its resting colour even while the rest of the label is highlighted.
  dc.FillSolidRect(RECT{m_rc.right - kRightStrip, m_rc.top, m_rc.right, m_rc.bottom}, kColours[info ? 2 : 0].back);
  DrawNow(dc);
}

// Draws name and title at the places already set. It neither moves the title nor fills the right
// strip; Paint does both before calling it.
void CSourceLabel::DrawNow(Dc& dc) {
  if (m_rc.bottom <= m_rc.top) return;
  if (m_pDevice == nullptr && GetDisplayMode() != dispmode::kInfo) return;
  const Font old = dc.SelectFont(m_font);
  // The name goes first: its background reaches one pixel into a title that starts at 40, and the
  // title's own fill then covers that pixel.
  DrawSourceName(dc);
  DrawTitle(dc);
  dc.SelectFont(old);
}

void CSourceLabel::PlaceNameBox(const Dc& dc) {
  // The name's place, from 8 to 41 pixels into the label, holds "CD3" or
  // "MD"; a wider name ("PCCD", "HD012") takes the margin at its left and,
  // when that is not enough, pushes the title to the right. In the label's
  // font "HD007" needs 39 pixels, so a 33-pixel box would cut three pixels
  // off each end of the hard disk's name, and "PCCD" would run into the
  // drawing left of the box (SourceLabel.EveryNameFitsItsBox shows it).
  m_rcNameBox = RECT{m_rc.left + kNameLeft, m_rc.top, m_rc.left + kNameRight, m_rc.bottom};
  const int need = dc.GetTextExtent(GetSourceName()).cx + 2;
  if (need <= m_rcNameBox.right - m_rcNameBox.left) return;
  // The box first grows to the left, down to one pixel inside the label, and only then to the
  // right. In a label at 0, a text 39 pixels wide needs 41: left becomes 1, right 42, and Paint
  // starts the title at 41.
  m_rcNameBox.left = std::max(m_rc.left + 1, m_rcNameBox.right - need);
  m_rcNameBox.right = std::max(m_rcNameBox.right, m_rcNameBox.left + need);
}

void CSourceLabel::DrawSourceName(Dc& dc) {
  const Colours& c = kColours[IsHighlighted() ? 1 : 0];
  PlaceNameBox(dc);
  // Fills from the label's edge and not just the box, so nothing of an earlier, wider name stays
  // behind.
  dc.FillSolidRect(RECT{m_rc.left, m_rc.top, std::max(m_rc.left + kNameRight, m_rcNameBox.right), m_rc.bottom}, c.back);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(c.text);
  const std::string name = GetSourceName();
  RECT r = m_rcNameBox;
  // A name wider than its box (the hard disk's "HD001" in the label font)
  // takes the whole coloured strip left of the title, so that it shows
  // whole instead of being cut at both ends.
  if (dc.GetTextExtent(name).cx > r.right - r.left) r.left = m_rc.left + 1;
  dc.DrawText(name, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CSourceLabel::DrawTitle(Dc& dc) {
  const Colours& c = kColours[IsHighlighted() ? 1 : 0];
  const RECT t = m_rcTitle;
  // Which line the box covers: -1 none, 0 the single line, 1 the upper and 2 the lower. That
  // line's text is not drawn, or it would show around the box.
  const int edited = !m_pEdit ? -1 : m_titleMode == listmode::kTitle ? 0 : m_nEditLine;
  std::string first, second;
  GetTitleTexts(&first, &second);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(c.text);
  const UINT flags = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (IsTwoLine()) {
    const int mid = t.top + (t.bottom - t.top) / 2;
    // Under an edited line only two pixels along the middle are filled; the box covers the rest.
    if (edited == 1) dc.FillSolidRect(RECT{t.left, mid - 2, t.right, mid}, c.back);
    else dc.FillSolidRect(RECT{t.left, t.top, t.right, mid}, c.back);
    if (edited == 2) dc.FillSolidRect(RECT{t.left, mid, t.right, mid + 2}, c.back);
    else dc.FillSolidRect(RECT{t.left, mid, t.right, t.bottom}, c.back);
    RECT upper{t.left + 2, t.top, t.right, mid};
    RECT lower{t.left + 2, mid, t.right, t.bottom};
    if (edited != 1) dc.DrawText(first, &upper, flags);
    if (edited != 2) dc.DrawText(second, &lower, flags);
    return;
  }
  if (edited == 0) {
    // BeginTitleEdit sets the box 9 pixels below the top and 7 above the bottom. In a title 30
    // high it spans 9 to 23, and these fills, 0 to 10 and 20 to 30, close the margins with a small
    // overlap.
    dc.FillSolidRect(RECT{t.left, t.top, t.right, t.top + 10}, c.back);
    dc.FillSolidRect(RECT{t.left, t.bottom - 10, t.right, t.bottom}, c.back);
    return;
  }
  dc.FillSolidRect(t, c.back);
  // The title's glyphs may use the whole coloured strip: an accented capital
  // ("Ü") rises a pixel over the title's place and an underscore sits a
  // pixel under it, and both stay whole.
  RECT line{t.left + 2 + 2, t.top + 1, t.right - 2, t.bottom - 1};
  // DT_NOCLIP lets glyphs rise above the line's rectangle, so the clip region takes over the
  // sideways limit. Saving and restoring the DC keeps that clip from cutting whatever is drawn
  // next.
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(RECT{line.left, t.top, line.right, t.bottom});
  dc.DrawText(first, &line, flags | DT_NOCLIP);
  dc.RestoreDC(saved);
}

void CSourceLabel::Redraw() {
  Dc* dc = m_draw.GetDrawDC();
  if (dc == nullptr) return;
  Paint(*dc);
  m_draw.EndDrawRect(dc, m_rc);
}

// Commits an open edit and drops the pressed look before painting, unlike Redraw, which leaves
// both as they are.
void CSourceLabel::RedrawNow() {
  EndTitleEdit(true, false);
  m_bPressed = false;
  Redraw();
}

// Marks the label while the dragged point is over it. A call with a point outside draws the
// label's and the title's own frames again, which takes the mark away.
void CSourceLabel::DrawDragFrame(int x, int y) {
  Dc* dc = m_draw.GetDrawDC();
  if (dc == nullptr) return;
  if (InRect(m_rc, x, y)) {
    dc->FrameRect(m_rc, Brush::Solid(kDragFrameColour));
  } else {
    dc->FrameRect(m_rc, Brush::Solid(kFrameColour));
    dc->FrameRect(m_rcTitle, Brush::Solid(kTitleFrameColour));
  }
  m_draw.EndDrawRect(dc, m_rc);
}

// ----------------------------------------------------------------- editing

void CSourceLabel::SetBusy(int flag) {
  // EndTitleEdit sends 1 before it writes and 0 when it is done, also when it gives up early.
  sourcelist::Send(Objects(),
      CUpdateHint(GetSourceFunctionCode(m_nSourceType), hintdata::TitleWriting{.writing = flag, .flags = static_cast<int>(m_dwFlags)}));
}

void CSourceLabel::OnLButtonDown(UINT, int x, int y) {
  if (m_pDevice == nullptr) return;
  if (InRect(GetHitRect(), x, y)) {
    m_ptPress = POINT{x, y};
    // Kept for OnClickTitle, which opens the box for the item that was pressed.
    m_nPressItem = m_nCurrentItem;
    // A press on the name starts a drag. The command is posted, not sent, so this handler finishes
    // before the drag begins.
    if (InRect(m_rcNameBox, x, y) && m_pView != nullptr)
      PostMessage(m_pView->GetSafeHwnd(), WM_COMMAND, kCmdStartDrag, 0);
    if (!m_pEdit) {
      m_bPressed = true;
      Redraw();
    }
  } else {
    m_ptPress = POINT{0, 0};
    // Item 0 is one BeginTitleEdit refuses, so a press outside leaves nothing to edit.
    m_nPressItem = 0;
  }
  OnClickTitle(x, y);
}

void CSourceLabel::OnClickTitle(int x, int y) {
  if (!InRect(m_rcTitle, x, y) || m_pDevice == nullptr || !sourcelist::IsDiscReady(m_pDevice, m_nCurrentItem)) return;
  // A box still open is committed before a new one can be opened for this click.
  EndTitleEdit(true, false);
  if (m_pDevice->GetDiscState(m_nCurrentItem) != discstate::kLoaded) return;
  int line = 0;
  if (IsTwoLine()) line = y < m_rcTitle.bottom - kSecondLine ? 1 : 2;
  CMdDeck* md = sourcelist::AsMd(m_pDevice);
  if (IsMd() && md != nullptr) {
    // On an MD only the current disc's title can be edited; for another one the user is told so.
    if (m_nCurrentItem != md->GetCurrentDisc()) {
      CStackMarker().ShowErrorMessage(kIdsDiscNotLoaded, MB_OK | MB_ICONWARNING);
      return;
    }
    // Names on a disc with groups carry the group notation: warn first,
    // unless group mode edits the names apart from it.
    if (md->Groups().NeedsNameEditNotice()) {
      CEditNoticeDlg notice(Objects(), m_pView);
      if (notice.DoModal() != IDOK) return;
    }
  }
  if (m_nSourceType == slot::kAudioFile && m_nCurrentItem == 0) return;
  if (auto* dvd = dynamic_cast<CDvdDeck*>(m_pDevice); dvd != nullptr && dvd->GetDiscKind(m_nCurrentItem) == 3) return;
  // A title that may not be written can still open its box; BeginTitleEdit passes the flag on and
  // then leaves the text unselected.
  const bool editable = m_bWriteBack && (!IsMd() || md == nullptr || md->IsDiscWritable(m_nCurrentItem) == 1);
  BeginTitleEdit(m_nPressItem, line, editable);
}

bool CSourceLabel::TakesTitleWrites(int item) const {
  // The information pane takes edits without asking the deck; elsewhere CanWriteTitles decides for
  // the item.
  if (GetDisplayMode() == dispmode::kInfo) return true;
  return m_pDevice != nullptr && m_pDevice->CanWriteTitles(item) != 0;
}

void CSourceLabel::BeginTitleEdit(int item, int line, bool editable) {
  // Refuses item 0 and the list headers -2 and -3, which have no title of their own to edit.
  if (item <= 0 || line < 0 || m_pView == nullptr) return;
  // A deck that cannot take a title now (a CD whose record is still being
  // read, a source whose titles are edited in its information pane) gets
  // no box: what was typed there would be lost.
  if (!TakesTitleWrites(item)) return;
  // Sent before this label has a box, so the request to end edits cannot hit the one about to
  // open.
  sourcelist::Send(Objects(), CUpdateHint(hint::kCategoryAll, srchint::kEndEdits));
  m_nEditItem = item;
  m_nEditLine = line;
  RECT r = m_rcTitle;
  // A title from 0 to 34 gives the box 0 to 17 for the upper line and 17 to 34 for the lower, the
  // same split OnClickTitle uses.
  if (line == 0) {
    r.top += 9;
    r.bottom -= 7;
  } else if (line == 1) {
    r.bottom -= kSecondLine;
  } else {
    r.top += kSecondLine;
  }
  m_pEdit = std::make_unique<CTitleEdit>(GetDisplayMode() == dispmode::kInfo ? 4 : 1);
  m_rcEdit = r;
  // m_pEdit is already set here, so DrawTitle leaves out the edited text before the box appears
  // over it.
  Redraw();
  if (!m_pEdit->CreateBox(r, m_pView, nullptr, editable, kEditControlId)) {
    m_pEdit.reset();
    m_rcEdit = RECT{};
    return;
  }
  // The text as loaded is kept: WriteEditedTitle compares with it and skips a disc title that was
  // not changed.
  GetEditText(&m_strOriginal, line);
  m_pEdit->SetText(m_strOriginal);
  m_pEdit->LimitText(EditLimit());
  if (editable) m_pEdit->SelectAll();
  m_pEdit->SetFont(m_font);
  SetFocus(m_pEdit->GetSafeHwnd());
  // When the upper title is edited while the second text is empty, WriteEditedTitle is told to
  // store that empty text again ahead of the new title.
  if (m_titleMode == listmode::kTitleOverFile && line == 1) {
    std::string second;
    GetDiscTitleVariant(1, &second);
    if (second.empty()) {
      m_bKeepSecond = true;
      m_strSecond.clear();
    }
  }
}

// Destroys the box and resets its item to 0 and its line to -1; a caller that still needs the
// text, item or line must copy them first.
void CSourceLabel::DropEditBox() {
  m_pEdit.reset();
  m_rcEdit = RECT{};
  m_nEditItem = 0;
  m_nEditLine = -1;
}

// Closes the box without writing and draws the stored title again.
void CSourceLabel::CancelTitleEdit() {
  DropEditBox();
  Redraw();
}

void CSourceLabel::SendListChanged() {
  const bool files = GetDisplayMode() == dispmode::kFiles;
  // The files display sends no single record; -1 stands for that and for a missing device.
  const int record = files || m_pDevice == nullptr ? -1 : m_pDevice->GetDiscRecord(m_nCurrentItem, 0);
  sourcelist::Send(Objects(), CUpdateHint(hint::kCategoryAll, hintdata::StructureChanged{.kind = files ? 1 : 3, .scope = m_nSourceType,
                                                                                        .row = record}));
}

// Stores the text by title mode and returns the deck's result. 0 also means that there was nothing
// to write, and EndTitleEdit goes on as after a success.
int CSourceLabel::WriteEditedTitle(const std::string& text, int line) {
  if (m_bKeepSecond && m_pDevice != nullptr) m_pDevice->SetDiscTitle(1, m_strSecond, m_nCurrentItem);
  int result = 0;
  if (m_nSourceType == slot::kAudioFile) {
    if (m_pDevice != nullptr) {
      m_pDevice->SetDiscTitle(0, text, m_nCurrentItem);
      result = m_pDevice->SetDiscTitle(1, text, m_nCurrentItem);
    }
    SendListChanged();
  } else if (Facts(m_nSourceType).discUnit && text != m_strOriginal) {
    switch (m_titleMode) {
      case listmode::kFileName:
        result = WriteVariant(1, text);
        SendListChanged();
        break;
      case listmode::kTitle: result = WriteVariant(0, text); break;
      case listmode::kTitleOverFile:
        result = WriteVariant(line <= 1 ? 0 : 1, text);
        if (line == 2) SendListChanged();
        break;
      case listmode::kFileOverThird:
        if (line <= 1) {
          result = WriteVariant(1, text);
        } else {
          result = WriteAlbumArtist(text);
          SendListChanged();
        }
        break;
      case listmode::kThird: result = WriteAlbumArtist(text); break;
      default: break;
    }
  }
  return result;
}

// Commits the box. With close false a two-line title carries on in its other line, and backward
// says in which direction.
void CSourceLabel::EndTitleEdit(bool close, bool backward) {
  // The hints and message boxes below can lead back here through OnUpdate; the nested call must
  // not write the same box twice.
  if (m_bEnding) return;
  if (!m_pEdit || !m_bWriteBack) {
    // Without write-back the box stays open until it is cancelled.
    SetBusy(0);
    return;
  }
  // Text and input loss are read now because DropEditBox destroys the box further down.
  const std::string text = m_pEdit->GetText();
  const TitleInputLoss loss = m_pEdit->InputLoss();
  m_bEnding = true;
  // Clears the flag on every way out, including the early return for a write-protected MD.
  struct Ended {
    bool& flag;
    ~Ended() { flag = false; }
  } ended{m_bEnding};
  SetBusy(1);
  CMdDeck* md = sourcelist::AsMd(m_pDevice);
  if (IsMd() && md != nullptr && md->IsDiscWritable(m_nCurrentItem) == 0) {
    CancelTitleEdit();
    SetBusy(0);
    return;
  }
  const int line = m_nEditLine;
  // The same conditions under which WriteEditedTitle writes, so that closing an unchanged title on
  // a deck that takes no writes raises no error.
  const bool due = m_nSourceType == slot::kAudioFile || (Facts(m_nSourceType).discUnit && text != m_strOriginal);
  // The deck may have stopped taking titles while the box was open (the
  // disc went, or its record is read again): then nothing is written, and
  // the edit says so instead of reporting the title saved.
  m_writeFailed = nullptr;
  const int result = due && !TakesTitleWrites(m_nCurrentItem) ? deckres::kNotLoaded : WriteEditedTitle(text, line);
  m_bKeepSecond = false;
  // DropEditBox sets the item to 0, which BeginTitleEdit would refuse when the other line is
  // opened below.
  const int item = m_nEditItem;
  // The box goes before any message is shown, so a message box never stands over a live edit.
  DropEditBox();
  if (result != 0) {
    // A disc title the stereo's silence cut short: told after the lost
    // link's box when the deck, read again, still holds the old title.
    sourcelist::ShowDeckError(m_pDevice, result, std::move(m_writeFailed));
  } else {
    sourcelist::Send(Objects(), CUpdateHint(hint::kCategoryTitleWrite, listhint::kTitleWritten, 0));
    // Stored, but not as it was typed: said once, as it is committed.
    TellTitleInputLoss(loss);
    if (!close && IsTwoLine()) {
      if (!backward && line == 1) BeginTitleEdit(item, 2, true);
      else if (backward && line == 2) BeginTitleEdit(item, 1, true);
    }
  }
  Redraw();
  SetBusy(0);
}

// ------------------------------------------------------------------- hints

void CSourceLabel::OnUpdate(const CUpdateHint& hint) {
  switch (hint.m_nCode) {
    case HintCode::kCurrentDisc: case HintCode::kItemSelected:
      SetCurrentItem(*hintdata::CurrentItem(hint));
      [[fallthrough]];
    case HintCode::kDiscContents: case HintCode::kDiscGone: case HintCode::kPressEnded: case HintCode::kFunctionChanged: case HintCode::kTracksRebuilt:
      EndTitleEdit(true, false);
      // A hint that redraws the label ends its pressed look.
      m_bPressed = false;
      Redraw();
      break;
    // Only the flag changes. If it goes off while a box is open, EndTitleEdit leaves that box
    // standing.
    case listhint::kEditWriteFlag: m_bWriteBack = hint.As<hintdata::TitleWrites>()->allowed; break;
    case listhint::kDisplayMode: SetDisplayMode(hint.As<hintdata::DisplayModeRequest>()->mode); break;
    default:
      // Any other hint ends the pressed look and repaints, but an open box and its text stay.
      m_bPressed = false;
      Redraw();
      break;
  }
}
