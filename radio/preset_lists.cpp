/*
 * Shows a source panel's presets as list rows and turns presses on them into tuning, selecting,
 * renaming or dragging. Painting counts the rows first and then draws each one from the texts and
 * state word that virtual accessors fetch, so the web radio list reuses the tuner list's drawing
 * and replaces mainly where the data comes from. A press is noted, handed to the base list and may
 * then be followed by a request to start a drag. The mark of the playing preset lives in the
 * device's state words, so moving it means writing the words back and redrawing the rows
 * concerned.
 */
#include "radio/preset_lists.h"

#include <algorithm>
#include <cstdio>

#include "app/api/app_host.h"
#include "app/error_message.h"
#include "app/quenday_doc.h"
#include "platform/ui/msgbox.h"
#include "radio/station_database.h"
#include "radio/web_radio_deck.h"
#include "skin/anime_bitmap.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/update_hint.h"

using plat::RECT;

// FM 8755 gives "87.5" for region 1, as the last digit is cut off and not rounded, and "87.55" for
// region 2. On band 4, 6055 gives "6.055"; the zero padding keeps the digits in their places.
std::string FormatPresetFrequency(int band, int value, int regionCode) {
  char buf[24];
  if (value == 0) return band == CTuner::kBandFm ? "--- " : "---";
  if (band == CTuner::kBandFm) {
    if (regionCode == 0 || regionCode == 1 || regionCode == 7)
      std::snprintf(buf, sizeof buf, "%d.%d", value / 100, (value % 100) / 10);
    else
      std::snprintf(buf, sizeof buf, "%d.%02d", value / 100, value % 100);
  } else if (band == 4) {
    std::snprintf(buf, sizeof buf, "%d.%03d", value / 1000, value % 1000);
  } else {
    std::snprintf(buf, sizeof buf, "%d", value);
  }
  return buf;
}

// Both sides of a gap give the same row. Dragging row 5, the lower half of row 3 and the upper
// half of row 4 both give 4, while the upper half of row 7 gives 6. Over the dragged row itself
// neither branch applies, so it stays where it is.
int PresetDropRow(int under, bool lowerHalf, int dragged, int count) {
  // With no rows the limits below would be 1 and 0, and std::clamp needs its lower limit not to
  // exceed the upper one.
  if (count <= 0) return 0;
  int row = under;
  if (lowerHalf && under < dragged) ++row;
  else if (!lowerHalf && under > dragged) --row;
  return std::clamp(row, 1, count);
}

// ------------------------------------------------------------------ tuner

CTunerPresetList::CTunerPresetList(CAppObjects* objects, CAppFrames* frames, const CAppSettings* settings,
                                   FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::COLORREF background,
                                   plat::Dc* backBuffer)
    : CSourceListEx(objects, frames, sourceType, view, flags, background, backBuffer) {
  SetListKind(kListKind);
  // Without settings the region stays at kRegionUnread, which shows FM with one decimal.
  if (settings != nullptr) m_nRegion = settings->TunerArea();
}

void CTunerPresetList::Paint(plat::Dc& dc) {
  // The count can change with the tuner's band, so it is taken afresh before every paint. The call
  // is virtual and counts stations in the web radio list.
  CountRows();
  sourcelist::PaintPage(*this, dc);
}

void CTunerPresetList::RedrawList() {
  plat::Dc* dc = GetDrawDC();
  // Without a drawing context there is nothing to release either; one that was obtained must go
  // back through EndDraw.
  if (dc == nullptr) return;
  Paint(*dc);
  EndDraw(dc);
}

void CTunerPresetList::Initialize() {
  SetModeWord(listmode::kTitle);
  CSourceListEx::Initialize();
  m_glyphs[0].PlaceGlyph(kGlyphFree, RECT{0, 0, 16, 16});
  m_glyphs[1].PlaceGlyph(kGlyphChosen, RECT{0, 0, 16, 16});
}

void CTunerPresetList::DrawRowMark(plat::Dc& dc, int row, RECT rowRect, int) {
  const int state = GetRowState(row);
  const bool chosen = IsSelectedState(state);
  // Glyph and lighting are chosen apart: a preset that plays but is not selected gets the free
  // glyph, lit.
  const bool lit = chosen || (state & kMarkBits) != 0;
  RECT icon;
  GetIconRect(&icon, rowRect);
  // Centres the 16-pixel glyph in height: a 20-pixel cell moves it down by 2, and a cell lower
  // than 16 keeps it at the top edge.
  const int top = icon.top + std::max(0, (icon.Height() - 16) / 2);
  m_glyphs[chosen ? 1 : 0].DrawSharedRow(dc, lit ? 2 : 0, RECT{icon.left, top, icon.left + 16, top + 16});
}

RECT CTunerPresetList::DoubleClickArea(RECT client, std::uint32_t flags) {
  // In a client area 600 wide and 400 high, the right edge is 258 in a dubbing window and 576
  // otherwise; the bottom edge is 333 in both.
  const int right = (flags & dispflag::kDubbingWindow) != 0 ? client.right / 2 - 42 : client.right - 24;
  return RECT{client.left + 105, client.top + 61, right, client.bottom - 67};
}

RECT CTunerPresetList::GetDoubleClickArea() const {
  RECT client{0, 0, 0, 0};
  // With no view the client rectangle stays empty, and the area computed from it ends before it
  // begins, so no point lies inside.
  if (m_pView != nullptr) plat::GetClientRect(m_pView->GetSafeHwnd(), &client);
  return DoubleClickArea(client, m_dwFlags);
}

void CTunerPresetList::DrawRow(int row, plat::Dc& dc, RECT rowRect) {
  const plat::Font old = dc.SelectFont(m_fontRow);
  DrawRowFrame(dc, row, rowRect);
  // Rows past the last preset get their frame alone, because they have no state, name or frequency
  // to read.
  if (row >= 1 && row <= m_nRowCount) {
    DrawIconCell(dc, row, rowRect);
    DrawTitleLines(dc, row, rowRect);
    DrawTimeCell(dc, row, rowRect);
  }
  dc.SelectFont(old);
}

bool CTunerPresetList::OnTitle(int x, int y, int row) {
  RECT r, title;
  GetRowRect(row, &r);
  GetTitleRect(&title, r);
  return x >= title.left && x < title.right && y >= title.top && y <= title.bottom;
}

// The press position is valid just while the base handler runs, which lets OnRowClicked tell a
// press on the title from one elsewhere. The row's state is read before that call because the base
// handler may change the selection.
void CTunerPresetList::OnLButtonDown(plat::UINT flags, int x, int y) {
  m_nPressX = x;
  m_nPressY = y;
  const int pressed = HitTest(x, y);
  m_nPressState = pressed >= 1 && pressed <= m_nRowCount ? GetRowState(pressed) : 0;
  CSkinListBase::OnLButtonDown(flags, x, y);
  m_nPressX = m_nPressY = -1;
  const int row = HitTest(x, y);
  // A plain press on the title belongs to marking and renaming, so a drag from there needs Ctrl.
  if (row < 1 || row > m_nRowCount || (OnTitle(x, y, row) && !CtrlHeld())) return;
  if (x >= GetRowArea().right - CScrollList::kBarWidth || m_pView == nullptr) return;
  // A title being edited is written to its own preset now: once presets
  // move, the editor's row would hold another station, which its text
  // would then overwrite.
  EndEdit(1, 0);
  // Posted and not sent, so this handler has returned before the owner begins the drag.
  plat::PostMessage(m_pView->GetSafeHwnd(), plat::WM_COMMAND, kCmdStartDrag, 0);
}

bool CTunerPresetList::IsSelectClick(int, int, int) { return true; }

bool CTunerPresetList::IsEditClick(int x, int y, int row) { return OnTitle(x, y, row) && !CtrlHeld(); }

// Gives 2 just when the database is the type SetRowName writes to, so the answer and the ability
// to store a name rest on the same test.
int CTunerPresetList::GetEditKind(int, int) {
  SetEditStyle(2);
  return dynamic_cast<CStationDatabase*>(GetStationDatabase()) != nullptr ? 2 : 0;
}

int CTunerPresetList::GetClickEditKind(int row, int line) { return GetEditKind(row, line); }

void CTunerPresetList::OnTimer(plat::UINT_PTR id) {
  // The drop marker is asked first and takes its own timers; the others go on to the base list.
  if (!m_drop.OnTimer(*this, id)) CSourceListEx::OnTimer(id);
}

void CTunerPresetList::DrawDropLine(int x, int y) { m_drop.Draw(*this, x, y); }

void CTunerPresetList::OnListEvent(const CUpdateHint& hint, int arg1, int arg2) {
  // The set-up has to be renewed before the redraw below, which would otherwise still use the old
  // one.
  if (hint.m_nCode == HintCode::kTunerStation) Initialize();
  if (hint.m_nCode == HintCode::kFunctionChanged || hint.m_nCode == HintCode::kTunerStation) RedrawList();
  CSourceListEx::OnListEvent(hint, arg1, arg2);
}

void CTunerPresetList::MarkRow(int n) {
  if (n < 1 || n > m_nRowCount) return;
  SelectOnly(n);
  m_nAnchor = n;
}

// A list whose source is not the tuner has no rows, and a negative count becomes 0, so the checks
// for 1..m_nRowCount reject every row in both cases.
void CTunerPresetList::CountRows() {
  m_nRowCount = m_nSourceType == slot::kTuner && m_pTuner != nullptr
                    ? std::max(0, m_pTuner->GetPresetCount(m_pTuner->GetBand()))
                    : 0;
}

int CTunerPresetList::GetRowState(int row) { return m_pTuner != nullptr ? m_pTuner->GetPresetValue(row) : 0; }

void CTunerPresetList::SetRowState(int row, int state) {
  if (m_pTuner != nullptr) m_pTuner->SetPresetValue(row, state);
}

void CTunerPresetList::GetNumberText(int row, std::string* text) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", row);
  *text = buf;
}

void CTunerPresetList::GetRowTexts(int row, std::string* first, std::string* second) {
  second->clear();
  CStationDatabaseApi* db = GetStationDatabase();
  *first = db != nullptr && m_pTuner != nullptr ? db->GetPresetName(row, m_pTuner->GetBand()) : std::string();
}

void CTunerPresetList::GetEditText(int row, int, std::string* text) {
  std::string second;
  GetRowTexts(row, text, &second);
}

int CTunerPresetList::SetRowName(int, int row, const std::string& text, int) {
  auto* db = dynamic_cast<CStationDatabase*>(GetStationDatabase());
  if (db == nullptr || m_pTuner == nullptr) return 0;
  db->SetPresetName(row, m_pTuner->GetBand(), text);
  return 0;
}

// The frequency stored on the PC wins. When it is 0 the tuner's own value is used, and if that is
// not above 0 either, the cell shows dashes.
std::string CTunerPresetList::FrequencyText(int row) const {
  if (m_pTuner == nullptr) return "---";
  const int band = m_pTuner->GetBand();
  int value = 0;
  if (auto* db = dynamic_cast<CStationDatabase*>(GetStationDatabase()))
    value = static_cast<int>(db->GetPresetFrequency(row, band));
  if (value == 0) {
    const int unit = m_pTuner->GetPresetFrequency(band, row);
    value = unit > 0 ? unit : 0;
  }
  return FormatPresetFrequency(band, value, m_nRegion);
}

// The number's cell runs from the glyph's edge to 40 pixels in; the glyph
// fills its 16 pixels, so the number starts two pixels into its cell.
void CTunerPresetList::GetNumberRect(RECT* rc, RECT rowRect) {
  *rc = RECT{rowRect.left + 18, rowRect.top, rowRect.left + 40, rowRect.bottom};
}

// A cell 36 pixels wide: with the row's right edge at 300 it runs from 257 to 293.
void CTunerPresetList::GetMarkRect(RECT* rc, RECT rowRect) {
  *rc = RECT{rowRect.right - 43, rowRect.top, rowRect.right - 7, rowRect.bottom};
}

void CTunerPresetList::DrawTimeCell(plat::Dc& dc, int row, RECT rowRect) {
  const ListColours& c = Colours(GetColourIndex(StateOf(row)));
  RECT cell;
  GetMarkRect(&cell, rowRect);
  // The fill wipes the previous frequency, since the text is then drawn with a transparent
  // background and would otherwise lie over the old digits.
  dc.FillSolidRect(cell, c.frame);
  RECT text = cell;
  plat::OffsetRect(&text, 0, 2);
  dc.SetBkMode(plat::TRANSPARENT);
  dc.SetTextColor(c.text);
  dc.DrawText(FrequencyText(row), &text, plat::DT_CENTER | plat::DT_TOP | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

// A press on the title marks the row without tuning. With no press under way m_nPressX is -1, so a
// call from elsewhere goes straight to ActivatePreset.
int CTunerPresetList::OnRowClicked(int row) {
  if (m_nPressX >= 0 && OnTitle(m_nPressX, m_nPressY, row)) {
    MarkRow(row);
    return 0;
  }
  ActivatePreset(row);
  return 0;
}

int CTunerPresetList::ActivatePreset(int n) {
  if (m_pTuner == nullptr || n < 1 || n > m_nRowCount) return -1;
  // While the recording job sets up a recording onto the MD deck this
  // window dubs to, the tuner stays where it is.
  if ((m_dwFlags & dispflag::kModeDevice) != 0 && GetDubbingDestType() == slot::kMd &&
      GetRecordingState() == kJobSettingUp)
    return -1;
  // Read before any function switch, so the preset is selected in the band the list shows,
  // whatever the switch does to the tuner.
  const int band = m_pTuner->GetBand();
  CAppObjects* app = Objects();
  CSystemUnit* unit = app != nullptr && app->Document() != nullptr ? app->Document()->GetMainUnit() : nullptr;
  if (unit == nullptr) return -1;
  if (unit->GetCurrentSlot() == slot::kTuner) {
    CTuner::Station station;
    m_pTuner->GetCurrentStation(&station);
    // Bits 5 and 6 of the flags hold the mode: 0x40 gives 2, preset mode, while 0x20 gives 1 and
    // 0x60 gives 3, which are not.
    const bool presetMode = ((station.flags >> 5) & 3) == 2;
    // The preset already playing in preset mode: nothing to send.
    if (presetMode && m_pTuner->GetPresetNo() == n) return 0;
    // A tuner in another mode is sent the band key first, and the preset is selected after it.
    if (!presetMode) m_pTuner->SendBandKey(2);
    m_pTuner->SelectPreset(band, n);
  } else {
    // The order matters: the tuner must be the current function before it is given the band, and
    // the preset number counts within that band.
    unit->SelectFunction(slot::kTuner);
    m_pTuner->SelectBand(band);
    m_pTuner->SelectPreset(band, n);
  }
  // Takes the mark off the other rows and redraws just those that had it. Clearing only kMarkBits
  // leaves the rest of the state word, such as the selection, as it was.
  for (int row = 1; row <= m_nRowCount; ++row) {
    const int state = GetRowState(row);
    if (row != n && (state & kMarkBits) != 0) {
      SetRowState(row, state & ~kMarkBits);
      RedrawRow(row);
    }
  }
  SetRowState(n, GetRowState(n) | kMarkBits);
  RedrawRow(n);
  return 0;
}

int CTunerPresetList::GetDropRow(int x, int y, int, int limit) {
  const int under = HitTest(x, y);
  // A point the hit test answers with 0 drops on the last row, or on row 1 in an empty list; a
  // negative answer means no drop row.
  if (under <= 0) return under < 0 ? -1 : std::max(1, m_nRowCount);
  RECT r;
  GetRowRect(under, &r);
  // The middle line counts as the lower half: in a row from 40 to 60, y = 50 is lower. The limit
  // passed on below is the dragged row's number.
  const bool lower = y >= (r.top + r.bottom) / 2;
  return PresetDropRow(under, lower, limit, m_nRowCount);
}

// -------------------------------------------------------------- web radio

CWebRadioPresetList::CWebRadioPresetList(CAppObjects* objects, CAppFrames* frames, const CAppSettings* settings,
                                         FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                                         plat::COLORREF background, plat::Dc* backBuffer)
    : CTunerPresetList(objects, frames, settings, sourceType, view, flags, background, backBuffer) {}

// The panes get no hint here, as the list is going away.
CWebRadioPresetList::~CWebRadioPresetList() { DeleteAnimation(false); }

void CWebRadioPresetList::CountRows() {
  CWebRadioDeck* deck = dynamic_cast<CWebRadioDeck*>(GetDevice());
  m_nRowCount = deck != nullptr ? std::max(0, deck->GetTrackCount(0)) : 0;
}

int CWebRadioPresetList::GetRowState(int row) {
  CDiscDeck* deck = GetDevice();
  // The state is the low 16 bits of the track flags; without a deck every row reads as 0.
  return deck != nullptr ? deck->GetTrackFlags(row, 0) & 0xFFFF : 0;
}

void CWebRadioPresetList::SetRowState(int row, int state) {
  if (CDiscDeck* deck = GetDevice()) deck->SetTrackFlags(row, state, 0);
}

void CWebRadioPresetList::GetRowTexts(int row, std::string* first, std::string* second) {
  second->clear();
  first->clear();
  if (CWebRadioDeck* deck = dynamic_cast<CWebRadioDeck*>(GetDevice())) deck->GetPresetName(row, first);
}

int CWebRadioPresetList::SetRowName(int, int row, const std::string& text, int) {
  CWebRadioDeck* deck = dynamic_cast<CWebRadioDeck*>(GetDevice());
  if (deck == nullptr) return 0;
  const int rc = deck->SetPresetName(row, text);
  // A failed rename shows the deck's own error text and sends no hint, so the panes hear only of
  // names that were stored.
  if (rc != 0) CStackMarker().ShowErrorMessage(plat::Utf8{deck->GetErrorTextUtf8(rc)}, plat::MB_OK);
  else sourcelist::Send(Objects(), CUpdateHint(hint::kCategoryTitleWrite, kHintRenamed, 0));
  return rc;
}

int CWebRadioPresetList::ActivatePreset(int n) {
  if (n < 1 || n > m_nRowCount) return -1;
  SelectOnly(n);
  return 0;
}

int CWebRadioPresetList::PlayStation(int n) {
  CDiscDeck* deck = GetDevice();
  if (deck == nullptr || n < 1 || n > m_nRowCount) return -1;
  // Stations are the tracks of disc 0, the same disc CountRows counts.
  return deck->PlayDisc(0, n);
}

void CWebRadioPresetList::OnLButtonDblClk(plat::UINT, int x, int y) {
  const int row = HitTest(x, y);
  // The upper bound is left to PlayStation, which refuses rows past the last station.
  if (row >= 1) PlayStation(row);
}

void CWebRadioPresetList::DrawRowMark(plat::Dc& dc, int row, RECT rowRect, int mark) {
  const int state = GetRowState(row);
  // The selection is masked out, so a playing station is recognised whether or not its row is
  // selected.
  const int low = state & ~kRowSelected & 0xFFFF;
  if (low != kMarkBits && low != 0x12) {
    CSkinListBase::DrawRowMark(dc, row, rowRect, mark);
    if (row == m_nAnimRow) DeleteAnimation(true);
    return;
  }
  RECT icon;
  GetIconRect(&icon, rowRect);
  const RECT cell{icon.left, icon.top, icon.left + 15, icon.top + 15};
  // The running animation is kept only while row, whole state word and first visible row are
  // unchanged. The state includes the selection, which decides the strip, so selecting the playing
  // row loads the other one.
  if (m_pAnim && row == m_nAnimRow && state == m_nAnimState && m_nAnimTop == GetFirstVisible()) {
    // The same station drawn again in place: the mark only follows the row;
    // after a scroll it starts anew.
    if (m_nAnimSlot >= 0) m_pAnim->SetSlotRect(m_nAnimSlot, cell);
    else m_nAnimSlot = m_pAnim->AddSlot(cell);
    return;
  }
  // The old animation ends without a hint, because one with the new frame count follows once the
  // new strip has started.
  DeleteAnimation(false);
  auto anim = std::make_unique<CAnimeBitmap>();
  const int strip = IsSelectedState(state) ? kStripPlayingSelected : kStripPlaying;
  if (anim->Load(strip, RECT{0, 0, 15, 15}, m_pView, kAnimationMs) == 0) return;
  m_pAnim = std::move(anim);
  m_nAnimSlot = m_pAnim->AddSlot(cell);
  m_pAnim->Start();
  // These three values are what the next draw compares to decide whether the animation can go on.
  m_nAnimRow = row;
  m_nAnimState = state;
  m_nAnimTop = GetFirstVisible();
  sourcelist::SendAnimationHint(Objects(), m_nSourceType, m_dwFlags, m_pAnim->GetFrameCount());
}

void CWebRadioPresetList::DeleteAnimation(bool hint) {
  // Returning early keeps a second call from sending the end hint again.
  if (!m_pAnim) return;
  sourcelist::EndAnimation(m_pAnim, &m_nAnimSlot);
  m_nAnimRow = 0;
  if (hint) sourcelist::SendAnimationHint(Objects(), m_nSourceType, m_dwFlags, 0xFFFF);
}

void CWebRadioPresetList::Paint(plat::Dc& dc) {
  CTunerPresetList::Paint(dc);
  if (!m_pAnim) return;
  // The base paint has just recounted the rows, so a mark whose station no longer exists is found
  // here.
  if (m_nAnimRow > m_nRowCount) {
    DeleteAnimation(true);
  } else if (!IsRowVisible(m_nAnimRow) && m_nAnimSlot >= 0) {
    // Scrolled out of view: the frames stop being drawn until it comes back.
    m_pAnim->RemoveSlot(m_nAnimSlot);
    // With -1, DrawRowMark adds a fresh slot if the row is drawn again under the same first
    // visible row; under another one it loads the strip anew.
    m_nAnimSlot = -1;
  }
}

void CWebRadioPresetList::OnTimer(plat::UINT_PTR id) {
  // The animation's timer is handled here; the others go on to the tuner list, whose drop marker
  // needs its own.
  if (m_pAnim && id == m_pAnim->GetTimerId()) {
    m_pAnim->OnTimer(id);
    return;
  }
  CTunerPresetList::OnTimer(id);
}

void CWebRadioPresetList::OnListEvent(const CUpdateHint& hint, int arg1, int arg2) {
  switch (hint.m_nCode) {
    case HintCode::kPressEnded: case HintCode::kTunerStation: Initialize(); RedrawList(); break;
    case HintCode::kUnitState: case HintCode::kCurrentTrack: case HintCode::kTextsChanged: case HintCode::kFunctionChanged: RedrawList(); break;
    default: break;
  }
  // Passes over the tuner list's handler, which would set up and redraw a second time for the same
  // codes.
  CSourceListEx::OnListEvent(hint, arg1, arg2);
}

void CWebRadioPresetList::StopPlayAnimation() {
  if (sourcelist::StopsPlayAnimation(m_dwFlags)) DeleteAnimation(true);
}

bool CWebRadioPresetList::IsEditClick(int x, int y, int row) {
  return CTunerPresetList::IsEditClick(x, y, row) && IsSelectedState(m_nPressState);
}

int CWebRadioPresetList::GetEditKind(int, int) {
  SetEditStyle(2);
  return dynamic_cast<CWebRadioDeck*>(GetDevice()) != nullptr ? 2 : 0;
}
