/*
 * Shows a source's time reading, its mode button and, for an MD source, a bar of the disc's usage.
 * The time mode is the state they share: a request sets it through ChangeTimeMode(), which also
 * tells the deck, while DrawTime() may itself move it to the mode the deck reports and take the
 * button along. Hints arrive in OnUpdate(): a time report redraws the reading alone, other redraws
 * cover the whole part and the bar. Layout() derives the rectangles from the part's right edge and
 * has to run before the button is created or anything is drawn.
 */
#include "panes/source_draw_part.h"

#include <algorithm>
#include <cstdio>

#include "skin/focus_highlight.h"
#include "skin/mode_button.h"
#include "skin/skin_context.h"
#include "skin/skin_list.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

CSourceDrawPart::CSourceDrawPart(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view,
                                 std::uint32_t flags, Dc* backBuffer)
    : CSourcePart(objects, frames, sourceType, view, flags), m_draw(*this, view, backBuffer),
      m_font(Font::Create(14, FW_NORMAL, "Arial")) {}

CSourceDrawPart::~CSourceDrawPart() = default;

// --------------------------------------------------------------- the tables

static_assert([] {
  // kModes is indexed directly by the mode elsewhere, so a row out of place would give a mode
  // another one's command and kind; this stops the build instead.
  for (int i = 0; i < CTimeDisplayPart::kModeCount; ++i)
    if (CTimeDisplayPart::kModes[i].mode != i) return false;
  return true;
}(), "the mode rows stand in mode order");

// The first row with the kind wins. The kModeRecRemain row is passed over, so a deck's report
// never selects that mode; -1 means no row fits and the caller keeps its mode.
int CTimeDisplayPart::ModeOfReportedKind(int kind) {
  for (const ModeRow& r : kModes)
    if (r.askedKind == kind && r.mode != kModeRecRemain) return r.mode;
  return -1;
}

int CTimeDisplayPart::ModeOfCommand(UINT command) {
  for (const ModeRow& r : kModes)
    if (r.command == command) return r.mode;
  return -1;
}

// A percentage comes in hundredths: 1234 gives "12.34%". It is tested first, so that 0 reads
// "0.00%" and not as a time. Seconds below 0 give dashes. 754 seconds give " 12'34\"", or "
// -12'34\"" in a remaining mode; the padding keeps the length equal up to 999 minutes.
std::string CTimeDisplayPart::FormatTime(int mode, int s, bool hdPercent) {
  char buf[32];
  if (hdPercent) {
    std::snprintf(buf, sizeof buf, "%d.%02d%%", s / 100, s % 100);
    return buf;
  }
  if (s < 0) return "--'--\"";
  if (s == 0) return "  0'00\"";
  // The range check guards the table access; an unknown mode is formatted without the minus sign.
  const bool remaining = mode >= 0 && mode < kModeCount && kModes[mode].remaining;
  const int m = s / 60;
  const char* form = m < 10 ? (remaining ? "  -%d'%02d\"" : "  %d'%02d\"")
                     : m < 100 ? (remaining ? " -%2d'%02d\"" : " %2d'%02d\"")
                               : (remaining ? "-%3d'%02d\"" : "%3d'%02d\"");
  std::snprintf(buf, sizeof buf, form, m, s % 60);
  return buf;
}

// Splits the width into used, recording and free parts that add up to it again. Without a total
// the whole width is free.
CTimeDisplayPart::BarParts CTimeDisplayPart::SplitBar(int width, int total, int used, int end) {
  if (total <= 0 || width <= 0) return {0, 0, std::max(width, 0)};
  auto at = [&](int figure) {
    // The product is formed in 64 bits so that it cannot overflow, and the clamp keeps figures
    // below 0 or above the total inside the bar.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(width) * figure / total, 0, width));
  };
  const int u = at(used);
  // An end at or before the used figure gives a recording part of width 0, never a negative one.
  const int e = end > used ? std::max(at(end), u) : u;
  return {u, e - u, width - e};
}

// ---------------------------------------------------------------- the part

CTimeDisplayPart::CTimeDisplayPart(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view,
                                   std::uint32_t flags, Dc* backBuffer)
    : CSourceDrawPart(objects, frames, sourceType, view, flags, backBuffer) {}

CTimeDisplayPart::~CTimeDisplayPart() = default;

COLORREF CTimeDisplayPart::Background() const {
  return CSkinListBase::kColours[m_nStyle == kStylePcAudio ? 17 : 0].frame;
}

COLORREF CTimeDisplayPart::TextColour() const {
  return m_nStyle == kStylePcAudio ? 0xA0FFFF : CSkinListBase::kColours[0].text;
}

void CTimeDisplayPart::SetRect(int left, int top, int right, int bottom) {
  m_rc = RECT{left, top, right, bottom};
  Layout();
}

// The button's left edge, counted from the part's right edge; the DVD changer's button is 20
// pixels wider.
int CTimeDisplayPart::ModeButtonFromRight() const { return m_nSourceType == slot::kDvdChanger ? 172 : 152; }

// Uses the smaller of the two right edges, which gives the leftmost place the button has at either
// width: 400 and 500 give 400 - 152 = 248.
int CTimeDisplayPart::WidthChangeLeft(int wasRight) const {
  return std::min<int>(wasRight, m_rc.right) - ModeButtonFromRight();
}

void CTimeDisplayPart::Layout() {
  const RECT r = m_rc;
  const int buttonLeft = r.right - ModeButtonFromRight();
  m_rcModeButton = RECT{buttonLeft, r.top + 3, r.right - 27, r.top + 19};
  m_rcTime = RECT{r.right - 76, r.top + 3, r.right - 14, r.top + 19};
  // A part lower than kBarMinHeight gets an empty bar rectangle, which DrawExtra() takes as no
  // bar.
  m_rcBar = r.bottom >= r.top + kBarMinHeight ? RECT{r.left + 3, r.top + 20, r.right - 17, r.top + 27} : RECT{};
  if (!IsRectEmpty(m_rcBar) && m_pView != nullptr) InvalidateRect(m_pView->GetSafeHwnd(), &m_rcBar, false);
  if (m_pModeButton) m_pModeButton->Move(RECT{m_rcModeButton.left + 1, m_rcModeButton.top, m_rcModeButton.right - 1,
                                              m_rcModeButton.bottom});
}

void CTimeDisplayPart::GetArrowRect(RECT* rc) {
  *rc = RECT{m_rcTime.right + 3, m_rcTime.top + 3, m_rcTime.right + 14, m_rcTime.top + 13};
}

RECT CTimeDisplayPart::GetModeButtonRect() const {
  return RECT{m_rcModeButton.left + 2, m_rcModeButton.top + 2, m_rcModeButton.right - 2, m_rcModeButton.bottom - 2};
}

// Without a DVD deck the changer's disc kind counts as 0 and gives type 11. kFixed is a flag added
// to the type, so code comparing types has to mask it off first.
int CTimeDisplayPart::ButtonType() const {
  int type = 1;
  if (m_nSourceType == slot::kDvdChanger) {
    auto* dvd = dynamic_cast<CDvdDeck*>(m_pDevice);
    const int kind = dvd != nullptr ? dvd->GetDiscKind(m_nCurrentItem) : 0;
    type = kind == 2 ? 12 : kind == 3 ? 10 : 11;
  }
  return m_nStyle == kStylePcAudio ? type | CModeButton::kFixed : type;
}

// The old button goes first, so without a view the part is left with none. The new one starts at
// the total mode whatever m_nTimeMode holds; the caller has to set the mode afterwards, as
// OnUpdate() does.
void CTimeDisplayPart::CreateModeButton() {
  m_pModeButton.reset();
  if (m_pView == nullptr) return;
  m_pModeButton = NewModeButton(Objects(), m_pView, ButtonType(), m_nSourceType);
  RECT arrow;
  GetArrowRect(&arrow);
  m_pModeButton->Place(RECT{m_rcModeButton.left + 1, m_rcModeButton.top, m_rcModeButton.right - 1,
                            m_rcModeButton.bottom},
                       arrow);
  m_pModeButton->SetMode(kModeTotal);
}

void CTimeDisplayPart::ShowModeOnButton() {
  if (!m_pModeButton) return;
  // The DVD and CD types take the time-mode commands' numbers (1 to 8);
  // the plain type takes the menu position.
  const int type = m_pModeButton->GetModeType() & ~CModeButton::kFixed;
  if (type >= 10 && type <= 12) m_pModeButton->SetMode(m_nTimeMode);
  else m_pModeButton->SetMode(std::max(0, m_pModeButton->CommandToPosition(kModes[m_nTimeMode].command)));
}

// Changes the mode and the button only: unlike ChangeTimeMode() it neither tells the deck nor
// redraws, so DrawTime() can call it while drawing.
void CTimeDisplayPart::SetTimeMode(int mode) {
  if (mode < 0 || mode >= kModeCount) return;
  m_nTimeMode = mode;
  ShowModeOnButton();
}

void CTimeDisplayPart::OnModeButtonDown(int x, int y) {
  if (m_pModeButton) m_pModeButton->OnLButtonDown(POINT{x, y});
}

void CTimeDisplayPart::OnModeButtonMove(UINT, int x, int y) {
  if (m_pModeButton) m_pModeButton->OnMouseMove(POINT{x, y});
}

int CTimeDisplayPart::RelayToolTip(const MSG& msg) {
  if (m_pModeButton) m_pModeButton->RelayEvent(msg);
  return 1;
}

void CTimeDisplayPart::ChangeTimeMode(int mode) {
  if (mode < 0 || mode >= kModeCount) return;
  const int kind = kModes[mode].askedKind;
  // The deck is asked only for modes that have a kind of their own, and for kModeRecRemain only on
  // the hard disk; otherwise the mode changes on the display alone.
  if (m_pDevice != nullptr && kind >= 0 && (mode != kModeRecRemain || m_nSourceType == slot::kHd))
    m_pDevice->SetTimeMode(kind);
  m_nTimeMode = mode;
  ShowModeOnButton();
  DrawAll(false);
  CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  // The focus frame is repainted after DrawAll(), which has just drawn over the part.
  if (focus.GetId() == kFocusId && m_pView != nullptr) focus.Repaint(m_pView->GetSafeHwnd());
  OnUpdate(CUpdateHint(hint::kCategoryAll, hintdata::TimeReport{}));
}

namespace {

// Fills `rc` but for the part of it that `kept` covers.
void FillAround(Dc& dc, const RECT& rc, const RECT& kept, COLORREF colour) {
  // The saved state undoes the clip exclusion, which would otherwise also cut off later drawing
  // into the same Dc.
  const int saved = dc.SaveDC();
  dc.ExcludeClipRect(kept.left, kept.top, kept.right, kept.bottom);
  dc.FillSolidRect(rc, colour);
  dc.RestoreDC(saved);
}

}  // namespace

// A full redraw fills the background and draws the button and the time; a report refreshes the
// time and touches the button only if the mode changed.
void CTimeDisplayPart::DrawTime(Dc& dc, bool fromReport) {
  const COLORREF back = Background();
  if (!fromReport) {
    FillAround(dc, m_rc, m_rcKept, back);
  } else if (m_nTimeMode == kModeRecRemain || m_nTimeMode == kModeTotal) {
    const bool sourceSide = (m_dwFlags & (dispflag::kSourceWindow | dispflag::kDubbingSource)) != 0;
    // A recording shows the elapsed time on the target, and it stays so.
    if (sourceSide || GetRecordingState() < 2) return;
    SetTimeMode(kModeElapsed);
  }
  CDiscDeck* deck = m_pDevice;
  // Without a deck a full redraw ends with the filled background.
  if (deck == nullptr) return;
  const int before = m_nTimeMode;
  int s = 0;
  bool percent = false;
  if (m_nTimeMode == kModeTotal) {
    s = deck->GetDiscTime(m_nCurrentItem, 0);
  } else if (m_nTimeMode == kModeRecRemain) {
    if (m_nSourceType == slot::kMd) {
      s = deck->GetDiscTime(m_nCurrentItem, 1);
    } else if (m_nSourceType == slot::kHd) {
      // The hard disk's figure is hundredths of a percent and not seconds, so FormatTime() must be
      // told.
      percent = true;
      s = deck->GetTimeMode() == 16 ? deck->GetDiscTime(m_nCurrentItem, 1) : fromReport ? 1 : 0;
    } else {
      // Other sources have no such figure here: the mode falls back to the total, and the
      // comparison below brings the button into line.
      m_nTimeMode = kModeTotal;
      s = deck->GetDiscTime(m_nCurrentItem, 0);
    }
  } else {
    if (m_nSourceType == slot::kAudioFile) s = deck->GetDiscTime(m_nCurrentItem, m_nTimeMode == kModeElapsed ? 3 : 4);
    else s = deck->GetDisplaySeconds();
    const int reported = ModeOfReportedKind(deck->GetTimeMode());
    // The deck's own mode wins over the one shown, so the button follows a mode changed on the
    // unit; an unknown kind leaves the mode alone.
    if (reported >= 0) m_nTimeMode = reported;
  }
  const bool changed = m_nTimeMode != before;
  if (changed) ShowModeOnButton();
  m_strShown = IsDiscSource(m_nSourceType) ? FormatTime(m_nTimeMode, s, percent) : std::string();
  // Drawn before the time, because the two rectangles overlap: the button's ends 27 pixels from
  // the right edge, the time's begins 76 from it.
  if (m_pModeButton && (!fromReport || changed)) m_pModeButton->Draw(dc, -1);
  // The old digits are wiped first, since the text is drawn transparently. A source that is not a
  // disc source has an empty text and ends up with a blank field.
  dc.FillSolidRect(RECT{m_rcTime.left + 1, m_rcTime.top, m_rcTime.right - 1, m_rcTime.bottom - 2}, back);
  const Font old = dc.SelectFont(m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(TextColour());
  RECT text = m_rcTime;
  dc.DrawText(m_strShown, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  dc.SelectFont(old);
}

void CTimeDisplayPart::DrawExtra(Dc& dc, CDiscDeck* deck) {
  if (m_rcBar.bottom <= m_rcBar.top) return;
  if (m_nSourceType != slot::kMd) {
    dc.FillSolidRect(m_rcBar, kPaneColour);
    return;
  }
  auto* md = dynamic_cast<CMdDeck*>(deck);
  // Also covers a null deck, for which the cast gives null.
  if (md == nullptr) return;
  // The deck's figures are the recorded time, the remainder and the
  // capacity: the bar spans the capacity, the used part the recorded time,
  // and the recording part runs on to where the remainder begins.
  int recorded = 0, remain = 0, capacity = 0;
  md->GetTimeFigures(&recorded, &remain, &capacity, m_nCurrentItem);
  m_nBarTotal = capacity;
  m_nBarUsed = recorded;
  // With 4800 capacity, 1200 recorded and 3000 remaining the end is 1800; a bar 200 wide then
  // splits into 50 used, 25 recording and 125 free.
  m_nBarEnd = capacity - remain;
  const BarParts parts = SplitBar(m_rcBar.right - m_rcBar.left, m_nBarTotal, m_nBarUsed, m_nBarEnd);
  const int l = m_rcBar.left;
  // The whole bar is filled first; what the two parts below leave uncovered is the free part.
  dc.FillSolidRect(m_rcBar, kBarBack);
  dc.FillSolidRect(RECT{l, m_rcBar.top, l + parts.used, m_rcBar.bottom}, kBarUsed);
  dc.FillSolidRect(RECT{l + parts.used, m_rcBar.top, l + parts.used + parts.recording, m_rcBar.bottom}, kBarRecording);
}

// The time comes first, as its background fill would wipe out the bar.
void CTimeDisplayPart::PaintPart(Dc& dc) {
  DrawTime(dc, false);
  DrawExtra(dc, m_pDevice);
}

void CTimeDisplayPart::DrawAll(bool fromReport) {
  Dc* dc = m_draw.GetDrawDC();
  if (dc == nullptr) return;
  DrawTime(*dc, fromReport);
  // A redraw that is not a report fills the whole part, the usage bar's
  // place with it: the bar is drawn again.
  if (!fromReport) DrawExtra(*dc, m_pDevice);
  // Closes the drawing begun by GetDrawDC(), so it comes after everything is drawn.
  m_draw.EndDrawRect(dc, m_rc);
}

void CTimeDisplayPart::OnUpdate(const CUpdateHint& hint) {
  CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  auto withFrame = [&] {
    DrawAll(false);
    if (focus.GetId() == kFocusId && m_pView != nullptr) focus.Repaint(m_pView->GetSafeHwnd());
  };
  switch (hint.m_nCode) {
    case HintCode::kTime: DrawAll(true); break;
    case HintCode::kGroupMode: DrawAll(false); break;
    case HintCode::kCurrentDisc: case HintCode::kItemSelected: case HintCode::kRowDoubleClick:
      // The item is set before the redraw, because the deck's figures are asked for by item.
      SetCurrentItem(*hintdata::CurrentItem(hint));
      withFrame();
      break;
    case HintCode::kTimeRefresh: case HintCode::kDiscContents: case HintCode::kDiscGone: case HintCode::kPressEnded: case HintCode::kTracksRefreshed: case HintCode::kTracksRebuilt: withFrame(); break;
    case HintCode::kUnitState:
      switch (hint.As<hintdata::UnitState>()->state) {
        // Only these states redraw the part; others change nothing here.
        case PlayState::kStop: case PlayState::kTrayOpen: case PlayState::kRecordStandby: withFrame(); break;
        default: break;
      }
      break;
    case HintCode::kFunctionChanged:
      // The button's offset depends on the source type, so the rectangles are worked out again
      // before the disc kind is looked at.
      Layout();
      [[fallthrough]];
    case HintCode::kDiscKind: {
      auto* dvd = dynamic_cast<CDvdDeck*>(m_pDevice);
      if (m_nSourceType == slot::kDvdChanger && dvd != nullptr) {
        const int kind = dvd->GetDiscKind(m_nCurrentItem);
        // The button type and time mode are reset only when the disc kind really changes, so a
        // repeated hint keeps the user's mode.
        if (kind != m_nDiscKind) {
          m_nDiscKind = kind;
          int mode = kModeTotal;
          if (m_pModeButton) {
            // The type is set before ChangeTimeMode(), which reads it to choose what to show on
            // the button.
            m_pModeButton->SetModeType(ButtonType());
            // A total display stays total. Any other mode restarts at elapsed, or at scene elapsed
            // for a disc of kind 2 on a deck with a fixed time mode.
            if (m_nTimeMode != kModeTotal) mode = kind == 2 && dvd->HasFixedTimeMode() ? kModeSceneElapsed : kModeElapsed;
          } else {
            CreateModeButton();
          }
          ChangeTimeMode(mode);
        }
      }
      withFrame();
      break;
    }
    case HintCode::kDisplayModeRequest: SetDisplayMode(hint.As<hintdata::DisplayModeRequest>()->mode); break;
    case kHintShowMenu:
      if (hint.As<hintdata::Activate>()->key == kKeyT && m_pModeButton) m_pModeButton->PopupMenu();
      break;
    default: break;
  }
}
