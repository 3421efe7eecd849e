/*
 * Runs the timer window: it keeps local copies of the timer unit's state, programs and clock, and
 * paints the frame, clock line and headings around two list views. Data arrives two ways: the Read
 * functions ask the unit through the window's command object, and OnDeviceEvent takes reports the
 * unit sends by itself; both fill the same members, and the views are then told or invalidated.
 * The state must be read before the programs, since its stored bits choose which programs to ask
 * for, and the unit info before the clock, since it supplies two clock flag bits. Mouse clicks act
 * directly, while many keys are turned into posted clicks so that both take the same path. The set
 * dialogs are modal and open only while no program runs.
 */
#include "timer/timer_win.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/api/app_host.h"
#include "app/api/radio.h"
#include "app/error_message.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "link/comm_driver.h"
#include "platform/core/clock.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/winmsg.h"
#include "timer/timer_set_dlgs.h"
#include "timer/timer_views.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

constexpr char kRectSection[] = "K704VT\\SubWindow\\Position";
constexpr char kRectEntry[] = "Timer";
constexpr int kTitleBitmap = 519;
constexpr int kPlayCaptionBitmap = 636;
constexpr int kRecCaptionBitmap = 634;
constexpr int kSetButtonBitmap = 563;
// Glyph and button sizes must agree: this cell is 12 x 12 in the shared atlas, the next one 32 x
// 32 in the set button's own bitmap, and OnCreate places the buttons with just these sizes.
constexpr RECT kCloseGlyph{1587, 0, 1599, 12};
constexpr RECT kSetGlyph{38, 0, 70, 32};
constexpr COLORREF kClockColour = 0x997371;
constexpr COLORREF kClockBack = 0xCDCDCD;
constexpr COLORREF kFrameColour = 0xCCCCCC;
constexpr int kFrameStyle = 2;  // the grey translucent frame
constexpr UINT_PTR kCloseTool = 1;
constexpr UINT_PTR kSetTool = 2;
// Second address byte that gets a report filter; it is the high byte of the four report codes
// below.
constexpr int kAddressReport = 0xCA;

// Event codes of the timer's reports.
constexpr unsigned kReportClock = 0xCA63;
constexpr unsigned kReportDate = 0xCAD0;
constexpr unsigned kReportState = 0xCAD2;
constexpr unsigned kReportProgram = 0xCAD3;

// Null when there is no application object or it has no link; callers test the result and then run
// without a unit.
CCommDriver* Link(const CAppObjects* objects) { return objects != nullptr ? objects->GetLink() : nullptr; }

}  // namespace

// The three pointers are borrowed and must outlive the window. The main unit's capabilities are
// read once, here; if there is no document or the read fails, m_caps keeps its default.
CTimerWin::CTimerWin(CAppObjects* objects, CAppModal* modal, CAppFrames* frames)
    : m_pObjects(objects), m_pModal(modal), m_pFrames(frames) {
  if (CQuendayDoc* doc = DocumentOf(m_pObjects)) m_pMainUnit = doc->GetMainUnit();
  if (m_pMainUnit != nullptr) {
    UnitInfo info{};
    if (m_pMainUnit->ReadCapabilities(&info) == 0)
      for (std::size_t i = 0; i < m_caps.bytes.size(); ++i) m_caps.bytes[i] = info.bytes[i];
  }
}

CTimerWin::~CTimerWin() = default;

// ================================================================ the unit

int CTimerWin::ReadTimerState() {
  if (!m_pCommand) return -1;
  std::uint8_t b[4] = {};
  const int rc = m_pCommand->GetD2(b);
  if (rc != 0) return rc;
  m_state = TimerState{b[0], b[1], b[2]};
  // m_reversed mirrors m_state with the bit order turned round (0x03 becomes 0xC0), so the two
  // must be updated together, as the state report in OnDeviceEvent also does.
  for (int i = 0; i < 3; ++i) m_reversed[static_cast<std::size_t>(i)] = ReverseBits(b[i]);
  return 0;
}

// Relies on m_state being fresh, so ReadTimerState has to run first. Programs that are not stored,
// or whose request fails, are passed over and their slots keep what they held.
void CTimerWin::ReadStoredPrograms() {
  if (!m_pCommand) return;
  for (int n = 1; n <= timer::kLastProgram; ++n) {
    if (!m_state.IsStored(n)) continue;
    TimerProgramRecord record{};
    // The record serves as both request and reply: its first byte names the wanted program, and
    // the call fills in the rest.
    record.v[0] = static_cast<std::uint8_t>(n);
    if (m_pCommand->GetTimerProgram(&record) != 0) continue;
    StoredTimerProgram program = StoredTimerProgram::FromReply(record);
    // The number asked for decides the slot, whatever the reply holds in that place.
    program.number = n;
    TakeProgram(program);
  }
}

// Splits the program numbers over two arrays, each indexed from 0: number 1 goes to m_play[0],
// number kFirstRecordProgram to m_record[0]. A number outside both ranges is dropped silently.
void CTimerWin::TakeProgram(const StoredTimerProgram& program) {
  const int n = program.number;
  if (n >= 1 && n <= timer::kPlaySlots) m_play[static_cast<std::size_t>(n - 1)] = program;
  else if (n >= timer::kFirstRecordProgram && n <= timer::kLastProgram)
    m_record[static_cast<std::size_t>(n - timer::kFirstRecordProgram)] = program;
}

// Reads the clock and the display mode independently: when one request fails the other is still
// taken, and the first error is the one returned.
int CTimerWin::ReadTimerStatus() {
  if (!m_pCommand) return -1;
  ClockRecord clock{};
  int rc = m_pCommand->GetClock(&clock);
  if (rc == 0) {
    // Rebuilds the byte layout of a clock report, year high byte first (2024 = 0x07E8 gives 0x07,
    // 0xE8), so that replies and reports go through the same TakeClockBytes.
    const std::uint8_t b[9] = {clock.flag,       static_cast<std::uint8_t>(clock.year >> 8),
                               static_cast<std::uint8_t>(clock.year), clock.month, clock.day, clock.hour,
                               clock.minute,     clock.p7, clock.p8};
    m_clock.TakeClockBytes(std::span<const std::uint8_t, 9>(b, 9));
  }
  int mode = 0;
  const int rcMode = m_pCommand->Get23(&mode);
  if (rcMode == 0) m_clock.SetDisplayMode(mode & 0x0F);
  // The low two flag bits come from the unit info, not from the clock reply. They are put back
  // after each read, and m_info must already be filled for them to be right.
  m_clock.flags = static_cast<std::uint8_t>((m_clock.flags & ~0x03) | m_info.ClockKindBits());
  return rc != 0 ? rc : rcMode;
}

void CTimerWin::GetClockRecord(TimerClockRecord* out) const {
  out->flags = m_clock.flags;
  out->weekday = m_clock.weekday;
  out->hour = m_clock.hour;
  out->minute = m_clock.minute;
}

// The caller's record is read before it is overwritten, so its flags must be initialised. With
// 0x80 in the caller's flags and 0x02 in the window's, the result is 0x82.
void CTimerWin::GetClockSetting(CClockSetting* out) const {
  const std::uint8_t kept = out->flags & 0x80;
  *out = m_clock;
  out->flags = static_cast<std::uint8_t>((m_clock.flags & 0x7F) | kept);
}

// Sends the clock without touching m_clock; the window's copy changes with the next clock read or
// report. The weekday travels in p8 and the spare byte in p7. Returns -1 before the command object
// exists.
int CTimerWin::SetClock(const CClockSetting& clock) {
  if (!m_pCommand) return -1;
  ClockRecord r{};
  r.year = static_cast<std::uint16_t>(clock.year);
  r.month = clock.month;
  r.day = clock.day;
  r.hour = clock.hour;
  r.minute = clock.minute;
  r.p7 = clock.spare;
  r.p8 = clock.weekday;
  return m_pCommand->SetClock(r);
}

int CTimerWin::SendProgram(const CTimerProgram& program) {
  return m_pCommand ? m_pCommand->SetTimerProgram(std::span<const int, 12>(program.v)) : -1;
}

int CTimerWin::SendOnOff(int onBits) { return m_pCommand ? m_pCommand->SendD5(onBits & 0xFF) : -1; }

std::uint8_t CTimerWin::GetStateBits(int index) const {
  return index >= 0 && index < 3 ? m_reversed[static_cast<std::size_t>(index)] : 0;
}

// True means the number is in range, not that the unit has such a program stored; the stored bits
// tell that. For any other number the result is false and *out is left alone.
bool CTimerWin::GetStoredProgram(int number, StoredTimerProgram* out) const {
  if (number >= 1 && number <= timer::kPlaySlots) {
    *out = m_play[static_cast<std::size_t>(number - 1)];
    return true;
  }
  if (number >= timer::kFirstRecordProgram && number <= timer::kLastProgram) {
    *out = m_record[static_cast<std::size_t>(number - timer::kFirstRecordProgram)];
    return true;
  }
  return false;
}

void CTimerWin::GetCapabilities(std::uint8_t out[5]) const {
  for (std::size_t i = 0; i < m_caps.bytes.size(); ++i) out[i] = m_caps.bytes[i];
}

// Without a document the context keeps its defaults, except for the second MD deck flag, which
// comes from the capabilities read in the constructor.
timer::TextContext CTimerWin::GetTextContext() const {
  timer::TextContext ctx;
  CQuendayDoc* doc = DocumentOf(m_pObjects);
  if (doc != nullptr) {
    ctx.stations = doc->GetStationDatabase();
    if (CMdDeck* md = doc->GetMdA()) ctx.mdDiscSlots = md->GetDiscSlotCount();
  }
  ctx.secondMdDeck = m_caps.HasSecondMdDeck();
  return ctx;
}

bool CTimerWin::OnDeviceEvent(unsigned code, std::uint32_t param) {
  // The mask ignores bit 0x0800, so both address bytes pass: 0xC263 and 0xCA63 each give 0xC200.
  // Of those, only the four 0xCA codes below are handled; the others return false.
  if ((code & 0xF700) != 0xC200) return false;
  CCommDriver* link = Link(m_pObjects);
  std::uint8_t p[64] = {};
  // For clock, date and program reports the low 16 bits of param identify data held by the link,
  // which is copied to p. Without a link, or when that fails, the report counts as handled but
  // changes nothing.
  auto take = [&] { return link != nullptr && link->TakeDeviceEvent(static_cast<std::uint16_t>(param), p) >= 0; };
  switch (code) {
    case kReportClock:
      if (take() && m_clock.TakeClockBytes(std::span<const std::uint8_t, 9>(p, 9))) RedrawClock();
      return true;
    case kReportDate:
      if (take() && m_clock.TakeDateBytes(std::span<const std::uint8_t, 5>(p, 5))) RedrawClock();
      return true;
    case kReportState:
      // This report carries its data in param itself, lowest byte first: 0x00000301 means on bits
      // 0x01, stored bits 0x03, nothing running.
      m_state = TimerState{static_cast<std::uint8_t>(param), static_cast<std::uint8_t>(param >> 8),
                           static_cast<std::uint8_t>(param >> 16)};
      for (int i = 0; i < 3; ++i)
        m_reversed[static_cast<std::size_t>(i)] = ReverseBits(static_cast<std::uint8_t>(param >> (8 * i)));
      TellViews();
      return true;
    case kReportProgram:
      if (take()) {
        // The report fills the slot's first twelve fields; the rest stay
        // as the last program reply left them.
        StoredTimerProgram program;
        if (GetStoredProgram(p[0], &program)) {
          program.TakeReport(std::span<const std::uint8_t, 12>(p, 12));
          TakeProgram(program);
          TellViews();
        }
      }
      return true;
    default: return false;
  }
}

// A hidden window skips the traffic, because OnShow reads everything again when it is next shown.
void CTimerWin::ReadUnitAgain() {
  if (!IsWindowVisible(GetSafeHwnd())) return;
  OnShow();
  TellViews();
}

// With a document attached, the hint goes through it with no sender, so no view is left out.
// Otherwise the two lists are called directly, which keeps them up to date when the program runs
// without a document.
void CTimerWin::TellViews() {
  const CUpdateHint hint(kHintCategory, kHintCode);
  if (CQuendayDoc* doc = DocumentOf(m_pObjects);
      doc != nullptr && m_pPlayView != nullptr && m_pPlayView->GetDocument() != nullptr) {
    doc->UpdateAllViews(nullptr, kHintNumber, &hint);
    return;
  }
  for (CTimerListView* v : {static_cast<CTimerListView*>(m_pRecView), static_cast<CTimerListView*>(m_pPlayView)})
    if (v != nullptr) v->OnUpdate(nullptr, kHintNumber, &hint);
}

// ============================================================= the dialogs

bool CTimerWin::CheckNotRunning() {
  ReadTimerState();
  if (m_state.running == 0) return true;
  CStackMarker().ShowErrorMessage(kIdsTimerRunning, MB_ICONERROR);
  return false;
}

// Uses the state as last read, so callers that need a fresh answer call CheckNotRunning first. The
// open flag is set before the modal loop starts, because messages handled inside that loop could
// otherwise open a second dialog.
void CTimerWin::OpenSetDialog() {
  if (m_state.running != 0 || m_bSetDialogOpen != 0 || m_pPlayView == nullptr || m_pRecView == nullptr) return;
  m_bSetDialogOpen = 1;
  const int rec = m_pRecView->GetSelectedRow();
  const bool record = rec >= 1 && rec <= timer::kRecordSlots;
  // A selected record row wins over the play list, and record rows are numbered after the play
  // slots: row 1 is program kPlaySlots + 1. With nothing selected in either list the number is
  // below 1 and no dialog opens.
  const int program = record ? rec + timer::kPlaySlots : m_pPlayView->GetSelectedRow();
  m_nDialogProgram = program;
  if (program >= 1) {
    std::unique_ptr<CTimerProgramDlg> dlg;
    if (record) dlg = std::make_unique<CTimerRecDlg>(m_pObjects, m_pModal, m_pFrames, this);
    else dlg = std::make_unique<CTimerPlayDlg>(m_pObjects, m_pModal, m_pFrames, this);
    dlg->SetProgram(program);
    dlg->DoModal();
  }
  m_bSetDialogOpen = 0;
}

// ================================================================= window

bool CTimerWin::RefusesSize(int cx, int cy, const RECT& work) {
  return (cx >= work.Width() && cy >= work.Height()) || (cy >= 1 && cy <= 30);
}

// Runs before the window exists, and so before OnCreate makes m_pCommand; hence the temporary
// command object. Without an answer both program counts stay 0, and ChooseWindowRect works with
// that.
void CTimerWin::LoadWindowRect() {
  CDeviceCommand ask(unit::kTimer, Link(m_pObjects));
  std::uint8_t b[6] = {};
  int play = 0, record = 0;
  if (Link(m_pObjects) != nullptr && ask.GetTimerUnitInfo(b) == 0) {
    play = b[2];
    record = b[4];
  }
  const std::string stored = GetProfileString(kRectSection, kRectEntry, timer::kDefaultRectText);
  const SIZE screen = GetScreenSize();
  m_rect = timer::ChooseWindowRect(stored.c_str(), play, record, screen.cx, screen.cy);
}

void CTimerWin::SaveWindowRect() {
  RECT rc;
  if (!GetWindowRect(GetSafeHwnd(), &rc)) return;
  // Four integers of at most 11 characters, three commas and the terminator need 48 bytes, so the
  // text cannot be cut off.
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", static_cast<int>(rc.left), static_cast<int>(rc.top),
                static_cast<int>(rc.right), static_cast<int>(rc.bottom));
  WriteProfileString(kRectSection, kRectEntry, text);
}

// Turns the stored edges into position and size: left 100 and right 600 give a width of 500. The
// plain popup style leaves no system caption, which is why OnLButtonDown does the dragging.
bool CTimerWin::PreCreateWindow(CreateStruct& cs) {
  LoadWindowRect();
  cs.style = WS_POPUP;
  cs.exStyle = 0;
  cs.x = m_rect.left;
  cs.y = m_rect.top;
  cs.cx = m_rect.right - m_rect.left;
  cs.cy = m_rect.bottom - m_rect.top;
  return true;
}

// The order matters: buttons are placed before their rectangles are handed to the tooltip, and the
// command object exists before the first read. Programs are not read here; OnShow does that.
int CTimerWin::OnCreate() {
  SetAutoDelete(true);
  SetOwner(this);
  m_pCommand = std::make_unique<CDeviceCommand>(unit::kTimer, Link(m_pObjects));
  m_bmTitle = LoadBitmap(kTitleBitmap);
  m_bmPlayCaption = LoadBitmap(kPlayCaptionBitmap);
  m_bmRecCaption = LoadBitmap(kRecCaptionBitmap);
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  // The close cell lies beyond the atlas mask's width: its face is drawn
  // whole, the cross on its rounded plate.
  m_btnClose.Place(RECT{client.right - 24, 9, client.right - 12, 21}, kCloseGlyph, CSkinButton::kSharedAtlas,
                   CSkinButton::kNoMask);
  m_btnSet.Place(RECT{kSetButtonAt.x, kSetButtonAt.y, kSetButtonAt.x + 32, kSetButtonAt.y + 32}, kSetGlyph,
                 kSetButtonBitmap, CSkinButton::kNoMask);
  m_font12 = Font::Create(12, FW_NORMAL, "Arial");
  m_font13 = Font::Create(13, FW_NORMAL, "Arial");
  m_toolTip.Create(GetSafeHwnd());
  // Everything the window knows of the unit starts empty.
  m_info = {};
  m_state = {};
  m_reversed = {};
  m_clock = {};
  m_play = {};
  m_record = {};
  if (Link(m_pObjects) != nullptr) {
    ReadTimerState();
    std::uint8_t b[6] = {};
    // Must come before ReadTimerStatus, which takes the clock kind bits from m_info. The play and
    // record counts read here also set the layout used by Paint, RecordRowRect and the focus
    // items.
    if (m_pCommand->GetTimerUnitInfo(b) == 0) m_info = TimerUnitInfo::FromBytes(std::span<const std::uint8_t, 6>(b, 6));
    ReadTimerStatus();
  }
  m_toolTip.AddTool(kCloseTool, m_btnClose.GetRect(), LoadString(kIdsCloseTip));
  m_toolTip.AddTool(kSetTool, m_btnSet.GetRect(), LoadString(kIdsSetTip));
  if (CCommDriver* link = Link(m_pObjects)) {
    link->SetReportFilter(unit::kTimer, kFilterC2.data(), static_cast<int>(kFilterC2.size()));
    link->SetReportFilter(kAddressReport, kFilterCA.data(), static_cast<int>(kFilterCA.size()));
  }
  return 0;
}

// The views take no part in activation: the window's keyboard goes
// through its own focus items, and no command is routed through an active
// view, so none is made active.
void CTimerWin::CreateViews() {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  m_pRecView = new CTimerRecView(this);
  m_pPlayView = new CTimerPlayView(this);
  for (CTimerListView* v : {static_cast<CTimerListView*>(m_pRecView), static_cast<CTimerListView*>(m_pPlayView)}) {
    // No other code here deletes the views: they free themselves with their windows, and the
    // member pointers only refer to them.
    v->SetAutoDelete(true);
    if (!v->CreateEx(0, "", WS_CHILD, 0, 0, client.Width(), client.Height(), this, kViewId)) continue;
    // The view joins the document before its initial update, so that update can already use the
    // document.
    if (CQuendayDoc* doc = DocumentOf(m_pObjects)) doc->AddView(v);
    ShowWindow(v->GetSafeHwnd(), SW_SHOW);
    v->OnInitialUpdate();
  }
}

// Called for each WM_SHOWWINDOW, whether the window is being shown or hidden. State comes before
// programs because its stored bits select which ones are requested.
void CTimerWin::OnShow() {
  if (Link(m_pObjects) != nullptr) {
    ReadTimerState();
    ReadStoredPrograms();
    ReadTimerStatus();
  }
  m_bSetDialogOpen = 0;
  // The erase flag must be true: the window is painted while handling WM_ERASEBKGND, so without it
  // the frame, headings and clock would not be redrawn.
  InvalidateRect(GetSafeHwnd(), nullptr, true);
  for (CTimerListView* v : {static_cast<CTimerListView*>(m_pRecView), static_cast<CTimerListView*>(m_pPlayView)})
    if (v != nullptr && v->IsWindow()) InvalidateRect(v->GetSafeHwnd(), nullptr, false);
}

// Each play row pushes the record section down by 18 pixels. With two play programs the record
// caption is at y 97 + 36 = 133 and its headings at 115 + 36 = 151.
void CTimerWin::Paint(Dc& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  if (m_pFrames != nullptr) m_pFrames->PaintSkinFrame(dc, client);
  else dc.FillSolidRect(client, kClockBack);
  auto blit = [&dc](const Bitmap& bm, int x, int y) {
    // A bitmap that did not load is left out; the rest of the window still paints.
    if (bm.IsNull()) return;
    Dc mem = Dc::CreateCompatible(&dc);
    mem.SelectBitmap(bm);
    dc.BitBlt(x, y, bm.Width(), bm.Height(), &mem, 0, 0, SRCCOPY);
  };
  const int p = PlayCount();
  blit(m_bmTitle, 18, 17);
  blit(m_bmPlayCaption, 14, 48);
  blit(m_bmRecCaption, 14, 97 + 18 * p);
  m_btnClose.Draw(dc);
  m_btnSet.Draw(dc);
  Font old = dc.SelectFont(m_font12);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  struct Heading {
    int x;
    const char* text;
  };
  // "ON/OFF" starts a little left of the list's edge: the 12-pixel Arial of
  // this desktop draws it about 43 pixels wide, so from x 16 it would end
  // at x 59, where "Start" and "Mode" begin, and the two headings would
  // read as one word ("ON/OFFStart").
  constexpr int kOnOffX = 12;
  for (const Heading& h : {Heading{kOnOffX, "ON/OFF"}, Heading{59, "Start"}, Heading{147, "End"}, Heading{261, "Source"}})
    dc.TextOut(h.x, 68, h.text);
  const int recY = 115 + 18 * p;
  for (const Heading& h : {Heading{kOnOffX, "ON/OFF"}, Heading{59, "Mode"}, Heading{114, "Start"}, Heading{228, "End"},
                           Heading{334, "Source"}, Heading{413, "Rec"}, Heading{466, "Rec Mode"}})
    dc.TextOut(h.x, recY, h.text);
  dc.SelectFont(old);
  DrawClock(dc);
  // Focus items are set up at the first paint or key press, whichever comes first, because the
  // play list's rectangle depends on a view created after OnCreate. The count is the record rows
  // plus close box, play list and set button.
  if (GetCount() == 0) Init(RecordCount() + 3);
  DrawFocus(dc);
}

void CTimerWin::DrawClock(Dc& dc) {
  ++m_nClockDraws;
  Font old = dc.SelectFont(m_font13);
  // Opaque mode fills the background behind the characters, so RedrawClock can write a new time
  // over the old one without erasing the window.
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(kClockBack);
  dc.SetTextColor(kClockColour);
  dc.TextOut(kClockAt.x, kClockAt.y, timer::ClockLineText(m_clock));
  dc.SelectFont(old);
}

void CTimerWin::RedrawClock() {
  if (!IsWindow()) return;
  ClientDc dc(GetSafeHwnd());
  DrawClock(dc);
}

// The view's rectangle in this window's client coordinates, or an empty one while the view has no
// window.
RECT CTimerWin::PlayListRect() const {
  RECT rc{};
  if (m_pPlayView != nullptr && m_pPlayView->IsWindow()) {
    GetWindowRect(m_pPlayView->GetSafeHwnd(), &rc);
    POINT a{rc.left, rc.top}, b{rc.right, rc.bottom};
    ScreenToClient(GetSafeHwnd(), &a);
    ScreenToClient(GetSafeHwnd(), &b);
    rc = RECT{a.x, a.y, b.x, b.y};
  }
  return rc;
}

// Rows count from 1. The first lies 128 pixels plus one row height per play program from the top;
// this must stay in step with the offsets in Paint.
RECT CTimerWin::RecordRowRect(int row) const {
  const int top = 128 + CTimerListView::kRowHeight * PlayCount() + CTimerListView::kRowHeight * (row - 1);
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  return RECT{18, top, client.right - 16, top + CTimerListView::kRowHeight};
}

// Item numbers follow the Tab order. With three record rows, the close box is 0, the play list 1,
// the rows 2 to 4 and the set button 5, six items in all. The rows share group 2, so arrows move
// among them while Tab leaves them. Each frame lies 2 pixels outside its target.
void CTimerWin::RegisterItems() {
  const RECT play = PlayListRect();
  const RECT close = m_btnClose.GetRect();
  const RECT set = m_btnSet.GetRect();
  SetItem(0, 0, close.left - 2, close.top - 2, close.right + 2, close.bottom + 2, kFrameStyle, kFrameColour,
          FocusItem::kButton, &m_btnClose);
  SetItem(1, 1, play.left - 2, play.top - 2, play.right + 2, play.bottom + 2, kFrameStyle, kFrameColour,
          FocusItem::kArea);
  for (int r = 1; r <= RecordCount(); ++r) {
    const RECT rc = RecordRowRect(r);
    SetItem(r + 1, 2, rc.left - 2, rc.top - 2, rc.right + 2, rc.bottom + 2, kFrameStyle, kFrameColour,
            FocusItem::kArea);
  }
  SetItem(SetButtonItem(), 3, set.left - 2, set.top - 2, set.right + 2, set.bottom + 2, kFrameStyle, kFrameColour,
          FocusItem::kButton, &m_btnSet);
  SetCount(RecordCount() + 3);
}

// ================================================================== mouse

void CTimerWin::HoldPress(CSkinButton& button) {
  {
    ClientDc dc(GetSafeHwnd());
    button.SetPressed(dc, 1);
  }
  SetCapture(GetSafeHwnd());
  while (IsKeyDown(VK_LBUTTON)) PumpOneMessage(std::chrono::milliseconds(5));
  ReleaseCapture();
}

void CTimerWin::OnLButtonDown(POINT pt) {
  if (m_btnClose.HitTest(pt)) {
    HoldPress(m_btnClose);
    {
      // The face is drawn released before hiding, so the box does not appear pressed when the
      // window is shown again.
      ClientDc dc(GetSafeHwnd());
      m_btnClose.SetPressed(dc, 0);
    }
    ShowWindow(GetSafeHwnd(), SW_HIDE);
    return;
  }
  if (m_btnSet.HitTest(pt)) {
    HoldPress(m_btnSet);
    if (CheckNotRunning()) OpenSetDialog();
    if (IsWindow()) {
      ClientDc dc(GetSafeHwnd());
      m_btnSet.SetPressed(dc, 0);
    }
    return;
  }
  // Anywhere else the window moves as if its caption were dragged.
  POINT screen = pt;
  // Non-client mouse messages carry screen coordinates, so the client point has to be converted
  // first.
  ClientToScreen(GetSafeHwnd(), &screen);
  PostMessage(this, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), MAKELPARAM(screen.x, screen.y));
}

// =============================================================== keyboard

void CTimerWin::SimulateClick(HWND target, int x, int y) {
  PostMessage(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  Sleep(100);
  PostMessage(target, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Rows count from 1, and y falls 9 pixels below the row's top edge: row 3 is clicked at two row
// heights + 9.
void CTimerWin::ClickRecordRow(int row, int x) {
  if (m_pRecView == nullptr || !m_pRecView->IsWindow()) return;
  SimulateClick(m_pRecView->GetSafeHwnd(), x, CTimerListView::kRowHeight * (row - 1) + 9);
}

// Picks the first that applies: the clip window with a visible view, the visible clip viewer, then
// the main window.
void CTimerWin::ActivateNext() {
  if (m_pFrames == nullptr) return;
  CClipWinApi* clip = m_pFrames->GetClipWindow();
  CClipViewerApi* viewer = m_pFrames->GetClipViewer();
  Window* next = nullptr;
  if (clip != nullptr && clip->IsViewVisible()) next = clip->GetFrameWindow();
  else if (viewer != nullptr && viewer->GetFrameWindow() != nullptr &&
           IsWindowVisible(viewer->GetFrameWindow()->GetSafeHwnd()))
    next = viewer->GetFrameWindow();
  else next = m_pObjects != nullptr ? m_pObjects->GetMainWnd() : nullptr;
  if (next != nullptr && next->IsWindow()) SetForegroundWindow(next->GetSafeHwnd());
}

bool CTimerWin::OnKeyDown(int vk, unsigned flags) {
  const bool repeat = (flags & KF_REPEAT) != 0;
  const std::uint32_t now = GetTickCount();
  // Slows auto-repeat only; a fresh key press always passes. After a key accepted at tick 1000,
  // repeats up to 1499 are swallowed and one at 1500 is taken. Dropped repeats do not restart the
  // interval, and the unsigned subtraction stays right when the tick count wraps.
  if (repeat && m_bKeyAccepted && now - m_dwLastKey < kKeyGateMs) return true;
  m_dwLastKey = now;
  m_bKeyAccepted = true;
  const bool ctrl = IsKeyDown(VK_CONTROL);
  const bool shift = IsKeyDown(VK_SHIFT);
  if (GetCount() == 0) Init(RecordCount() + 3);
  const int recSelected = m_pRecView != nullptr ? m_pRecView->GetSelectedRow() : 0;
  const int current = GetCurrent();
  const bool onRecordRow = current >= FirstRecordItem() && current < SetButtonItem();
  auto redraw = [this] { InvalidateRect(GetSafeHwnd(), nullptr, true); };
  switch (vk) {
    case VK_TAB:
      if (ctrl) {
        ActivateNext();
      } else if (recSelected != 0 && ((!shift && current == 1) || (shift && current == SetButtonItem()))) {
        SetCurrent(FirstRecordItem() + recSelected - 1);
      } else {
        shift ? PrevGroup() : NextGroup();
      }
      redraw();
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (ctrl) return false;
      (vk == VK_LEFT || vk == VK_UP) ? MovePrevInGroup() : MoveNextInGroup();
      const int now = GetCurrent();
      // When a record row is already selected, the selection follows the focus by a simulated
      // click. With none selected, the arrows move the focus alone.
      if (now != current && recSelected != 0 && now >= FirstRecordItem() && now < SetButtonItem())
        ClickRecordRow(now - FirstRecordItem() + 1, 22);
      redraw();
      return true;
    }
    case VK_SPACE: {
      // Repeats are swallowed so that a held key cannot click again and again.
      if (ctrl || repeat) return true;
      if (current == 1 && m_pPlayView != nullptr) {
        const int x = m_pPlayView->GetSelectedRow() == 1 ? 7 : 22;
        SimulateClick(m_pPlayView->GetSafeHwnd(), x, 9);
      } else if (onRecordRow) {
        const int row = current - FirstRecordItem() + 1;
        // A row that is already selected is clicked at x 7, any other at x 22, the same x the
        // arrow keys use to move the selection.
        ClickRecordRow(row, recSelected == row ? 7 : 22);
      }
      return true;
    }
    case VK_RETURN: {
      if (ctrl || repeat) return true;
      // The buttons are clicked just inside their top left corner, so Enter runs the same code as
      // the mouse. On a list, Enter posts a double click, and only if the focused row is also the
      // selected one.
      if (current == 0 || current == SetButtonItem()) {
        const RECT b = current == 0 ? m_btnClose.GetRect() : m_btnSet.GetRect();
        SimulateClick(GetSafeHwnd(), b.left + 2, b.top + 2);
      } else if (current == 1 && m_pPlayView != nullptr && m_pPlayView->GetSelectedRow() == 1) {
        PostMessage(m_pPlayView, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(35, 9));
      } else if (onRecordRow && recSelected == current - FirstRecordItem() + 1 && m_pRecView != nullptr) {
        PostMessage(m_pRecView, WM_LBUTTONDBLCLK, MK_LBUTTON,
                    MAKELPARAM(35, CTimerListView::kRowHeight * (recSelected - 1) + 9));
      }
      return true;
    }
    default: return false;
  }
}

bool CTimerWin::PreTranslateMessage(MSG* msg) {
  // While the window is hidden, messages that come through here are consumed, so no key or tooltip
  // acts on it.
  if (!IsWindowVisible(GetSafeHwnd())) return true;
  if (msg->message == WM_MOUSEMOVE && msg->hwnd == GetSafeHwnd()) m_toolTip.RelayEvent(msg);
  if (msg->message == WM_KEYDOWN) return OnKeyDown(static_cast<int>(msg->wParam), HIWORD(msg->lParam));
  return false;
}

LRESULT CTimerWin::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      // The base class goes first, and its refusal ends creation before anything is loaded or
      // read.
      if (Window::WindowProc(msg, wParam, lParam) == -1) return -1;
      return OnCreate();
    case WM_SHOWWINDOW: {
      const LRESULT r = Window::WindowProc(msg, wParam, lParam);
      OnShow();
      return r;
    }
    case WM_ERASEBKGND:
      // The platform passes a pointer to its own Dc object in wParam. Returning 1 reports the
      // background as done.
      if (auto* dc = reinterpret_cast<Dc*>(wParam)) Paint(*dc);
      return 1;
    case WM_LBUTTONDOWN: OnLButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WindowPos*>(lParam);
      // The size fields count only when SWP_NOSIZE is clear. A refused size also cancels the
      // accompanying move, and a visible window is then asked to restore itself.
      if (pos != nullptr && (pos->flags & SWP_NOSIZE) == 0 && RefusesSize(pos->cx, pos->cy, GetWorkArea())) {
        pos->flags |= SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
        if (IsWindowVisible(GetSafeHwnd())) PostMessage(this, WM_SYSCOMMAND, SC_RESTORE, 0);
      }
      break;
    }
    case WM_ACTIVATE:
      // A hidden window that receives activation hands it on, so the keyboard does not end up in a
      // window the user cannot see.
      if (LOWORD(wParam) != WA_INACTIVE && !IsWindowVisible(GetSafeHwnd())) {
        ActivateNext();
        return 0;
      }
      OnActivate(LOWORD(wParam));
      break;
    case WM_DESTROY:
      m_toolTip.DelTool(kCloseTool);
      m_toolTip.DelTool(kSetTool);
      m_toolTip.DestroyWindow();
      // The window handle is still valid at this point, which reading the rectangle requires.
      SaveWindowRect();
      m_pCommand.reset();
      // The slot is cleared only if it still refers to this window, so one already holding another
      // window is left as it is.
      if (m_pFrames != nullptr && m_pFrames->GetFrame(WindowKind::kTimerWindow) == this)
        m_pFrames->SetFrame(WindowKind::kTimerWindow, nullptr);
      break;
    default: break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

void CTimerWin::PostNcDestroy() {}

// Returns -1 when there are no frames or no timer window can be had, otherwise the dialog's own
// result.
int RunClockDialog(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, bool withDate,
                   plat::Window* /*parent*/) {
  if (frames == nullptr) return -1;
  // The dialogs start from the clock the timer window holds, read from the
  // unit now: the copy the window read when it opened is minutes behind
  // the unit's running clock, and OK sends the time back with the date.
  if (frames->GetTimerWindow() == nullptr) frames->OpenTimerWindow();
  auto* win = dynamic_cast<CTimerWin*>(frames->GetTimerWindow());
  if (win == nullptr) return -1;
  // The result is not checked: if the unit does not answer, the dialog starts from the clock the
  // window already holds.
  win->ReadTimerStatus();
  if (withDate) return CDateTimeSetDlg(objects, modal, frames, win).DoModal();
  return CClockSetDlg(objects, modal, frames, win).DoModal();
}

// The factories hold the registry by reference, so it must outlive them. They ask for the host
// when called, not at registration, and the one host fills all three roles the window and the
// dialogs need.
void RegisterTimerParts(CPartRegistry& registry) {
  registry.RegisterWindow(WindowKind::kTimerWindow, [&registry](int) -> CAppFrameApi* {
    CAppHost* host = registry.Host();
    return new CTimerWin(host, host, host);
  });
  registry.RegisterDialog(DialogKind::kClockSetting, [&registry](int withDate, plat::Window* parent) {
    CAppHost* host = registry.Host();
    return RunClockDialog(host, host, host, withDate != 0, parent);
  });
}
