/*
 * Runs the four modal dialogs of the timer: play program, record program, weekday clock and date
 * clock. A dialog copies the unit's state from the timer window when it opens, lets its fields
 * edit their own copies, and on Memory or OK reads the fields back, checks them and hands the
 * result to the window. Step messages from the fields keep the hour, minute and AM/PM copies, or
 * the parts of a date, in agreement. The keyboard goes through a focus navigator whose item order
 * the key handling depends on. The modal slot is taken on opening and given back on WM_DESTROY.
 */
#include "timer/timer_set_dlgs.h"

#include <cstdio>

#include "app/api/app_host.h"
#include "app/api/radio.h"
#include "app/error_message.h"
#include "app/quenday_doc.h"
#include "link/device_command.h"
#include "link/program_messages.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/winmsg.h"
#include "skin/skin_button.h"
#include "timer/pc_time.h"
#include "timer/timer_texts.h"
#include "timer/timer_win.h"
#include "units/md_deck.h"
#include "units/tuner.h"

using namespace plat;

namespace {

constexpr COLORREF kFieldText = ColorRef(0xFFFFFF);
constexpr COLORREF kFieldBack = ColorRef(0xB06F66);
constexpr COLORREF kDashColour = ColorRef(0xB06E66);
constexpr COLORREF kTitleColour = ColorRef(0x954332);
constexpr unsigned kFunctionChangedEvent = 0xC870;


// The program's modal-dialog slot and MD-A's dialog notice.
void EnterModalSlot(const CAppObjects* objects, CAppModal* modal, Window* dlg, bool notifyMd) {
  // The slot is typed as a Dialog, so a window of another kind would store null here.
  if (modal != nullptr) modal->SetModalDialog(dynamic_cast<Dialog*>(dlg));
  if (notifyMd && DocumentOf(objects) != nullptr)
    if (CMdDeck* md = DocumentOf(objects)->GetMdA()) md->NotifyDialog(1);
}
void LeaveModalSlot(const CAppObjects* objects, CAppModal* modal, Window* dlg, bool notifyMd) {
  if (notifyMd && DocumentOf(objects) != nullptr)
    if (CMdDeck* md = DocumentOf(objects)->GetMdA()) md->NotifyDialog(0);
  // The slot is cleared only while it still names this dialog, so a dialog that has taken it over
  // since is not dropped.
  if (modal != nullptr && modal->ModalDialog() == dlg) modal->SetModalDialog(nullptr);
}

// The event code sits in the low 16 bits of wParam; the bits above are ignored.
bool IsFunctionChange(WPARAM wParam) { return (wParam & 0xFFFF) == kFunctionChangedEvent; }

// The size given here is provisional, because Layout later sets the client area in pixels.
DialogTemplate SkinnedTemplate(int cx, int cy, std::vector<DialogControl> controls) {
  DialogTemplate t;
  t.cx = cx;
  t.cy = cy;
  t.style = WS_POPUP | DS_CENTER | DS_MODALFRAME;
  t.controls = std::move(controls);
  return t;
}

// A button drawn from its pictures (ButtonPictures).
DialogControl PictureButton(UINT id, const std::string& text) {
  // The 10 x 10 rectangle at the origin is a placeholder until Layout puts the button in its
  // place. BS_OWNERDRAW makes the system ask for the drawing.
  return {ControlKind::Button, id, text, 0, 0, 10, 10, BS_OWNERDRAW | WS_TABSTOP};
}

// Sizes the dialog's client area and places its push buttons in pixels.
void Layout(Dialog& dlg, SIZE client, std::initializer_list<std::pair<UINT, RECT>> buttons) {
  RECT win, cl;
  GetWindowRect(dlg.GetSafeHwnd(), &win);
  GetClientRect(dlg.GetSafeHwnd(), &cl);
  // SetWindowPos takes the outer size, so the frame's share is added: a client width of 414 with a
  // frame of 6 in all needs a window of 420.
  const int w = client.cx + (win.Width() - cl.Width());
  const int h = client.cy + (win.Height() - cl.Height());
  SetWindowPos(dlg.GetSafeHwnd(), nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const auto& [id, rc] : buttons)
    SetWindowPos(dlg.GetDlgItem(id), nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void Blit(Dc& dc, const Bitmap& bm, int x, int y) {
  // A picture that could not be loaded is left out, and the rest of the painting goes on.
  if (bm.IsNull()) return;
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(bm);
  dc.BitBlt(x, y, bm.Width(), bm.Height(), &mem, 0, 0, SRCCOPY);
}

void PaintFrame(const CAppFrames* frames, Window& w, Dc& dc) {
  RECT client;
  GetClientRect(w.GetSafeHwnd(), &client);
  // Without a frame source the client area still has to be filled, since the labels are drawn on
  // it with a transparent background.
  if (frames != nullptr) frames->PaintSkinFrame(dc, client);
  else dc.FillSolidRect(client, RGB(0xE6, 0xE1, 0xD7));
}

// The label pictures of the dialogs (the art generator's plates).
namespace labelpic {
constexpr int kTimerPlay = 2482, kTimerRec = 2483, kStart = 2484, kEnd = 2485, kSource = 2486, kMode = 2487,
              kRec = 2488, kRecMode = 2489, kDay = 2490, kHour = 2491, kMinute = 2492, kAmPm = 2493, kYear = 2494,
              kMonth = 2495, kTime = 2496;
}  // namespace labelpic

void Picture(Dc& dc, int id, int x, int y) { Blit(dc, LoadBitmap(id), x, y); }

void Label(Dc& dc, const Font& font, int x, int y, const std::string& text, COLORREF colour = kTitleColour) {
  // The former font is selected again at the end, so the caller's dc does not keep this one.
  Font old = dc.SelectFont(font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colour);
  dc.TextOut(x, y, text);
  dc.SelectFont(old);
}

// Tab, Shift+Tab, Enter and Space of a dialog whose items a navigator
// keeps: the current item's action, or nothing.
template <class Act>
bool NavigatorKey(CFocusNavigator& nav, Window& owner, MSG* msg, Act act) {
  // True means the key is used up and the caller must not pass it on. Enter is used up whatever
  // act returns, while for Space act decides.
  if (msg->message != WM_KEYDOWN) return false;
  switch (static_cast<int>(msg->wParam)) {
    case VK_TAB:
      // GetKeyState sets the top bit while the key is down, which makes the result negative.
      if (GetKeyState(VK_SHIFT) < 0) nav.PrevGroup();
      else nav.NextGroup();
      // The focus mark is part of the dialog's painting, so moving it needs a repaint.
      InvalidateRect(owner.GetSafeHwnd(), nullptr, true);
      return true;
    case VK_RETURN:
      act(nav.GetCurrent(), true);
      return true;
    case VK_SPACE:
      return act(nav.GetCurrent(), false);
    default:
      return false;
  }
}

void RegisterField(CFocusNavigator& nav, int index, Window& field, int kind) {
  // A field without a window is registered with an empty rectangle, which keeps the numbering of
  // the items.
  const RECT rc = field.GetSafeHwnd() ? nav.GetChildRect(field.GetSafeHwnd()) : RECT{};
  nav.SetItem(index, index, rc.left, rc.top, rc.right, rc.bottom, 0, ColorRef(0xCCCCCC), kind, &field);
}

void RegisterButton(CFocusNavigator& nav, int index, Dialog& dlg, UINT id) {
  RECT rc{};
  if (HWND h = dlg.GetDlgItem(id)) rc = nav.GetChildRect(h);
  nav.SetItem(index, index, rc.left, rc.top, rc.right, rc.bottom, 0, ColorRef(0xCCCCCC), FocusItem::kArea);
}

}  // namespace

// =========================================================== program dialogs

CTimerProgramDlg::CTimerProgramDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, CTimerWin* win,
                                   bool record)
    : CSkinnedDialog(frames, SkinnedTemplate(record ? 300 : 210, record ? 120 : 100,
                                       {PictureButton(record ? CTimerRecDlg::kMemoryId : CTimerPlayDlg::kMemoryId, "Memory"),
                                        PictureButton(kCancelId, "Cancel")}),
                     win),
      m_pObjects(objects),
      m_pModal(modal),
      m_pFrames(frames),
      m_pWin(win),
      m_bRecord(record),
      m_nMemoryId(record ? CTimerRecDlg::kMemoryId : CTimerPlayDlg::kMemoryId) {
  SetFocusNavigator(this);
  SetSysCloseIgnored(true);
  SetDragByBody(true);
}

CTimerProgramDlg::~CTimerProgramDlg() {
  // The window has to go while this class is still alive: once the base destructor runs, virtual
  // calls no longer reach this WindowProc, and its WM_DESTROY case would not give the modal slot
  // back.
  if (GetSafeHwnd()) DestroyWindow();
}

// Collects what the unit can offer as a source or record deck. A capability bit is not enough for
// CD, DVD and tape: the matching unit must be present too.
void CTimerProgramDlg::TakeOffer() {
  timer::SourceOffer& o = m_offer;
  // The bytes start as zeros, so without a timer window no source is offered.
  SourceCapabilities caps;
  if (m_pWin != nullptr) m_pWin->GetCapabilities(caps.bytes.data());
  const UnitPresence units = m_pObjects != nullptr ? m_pObjects->UnitsPresent() : 0;
  CQuendayDoc* doc = DocumentOf(m_pObjects);
  o.tuner = caps.Has(0, 0);
  if (CTuner* tuner = doc != nullptr ? doc->GetTuner() : nullptr) {
    auto counts = [&] {
      int sum = 0;
      // The count is stored in the offer while it is being summed, so calling counts again also
      // refreshes the offer.
      for (int band = 0; band < 5; ++band) sum += o.presetCount[band] = tuner->GetPresetCount(band);
      return sum;
    };
    // Counts never read yet are asked of the tuner.
    if (counts() == 0 && tuner->ReadPresetCounts() == 0) counts();
    // Store falls back on this band when there is no tuner to ask by then.
    m_nTunerBand = tuner->GetBand();
  }
  // The function holds the bare pointer, so the database must outlive the offer.
  if (const CStationDatabaseApi* db = doc != nullptr ? doc->GetStationDatabase() : nullptr)
    o.presetName = [db](int n, int band) { return db->GetPresetName(n, band); };
  o.cd = caps.Has(0, 2) && (units & presence::kCdChanger) != 0;
  o.dvd = caps.Has(3, 1) && (units & presence::kDvdChanger) != 0;
  o.md = caps.Has(0, 4);
  o.secondMdDeck = caps.HasSecondMdDeck();
  const bool tapeUnit = (units & presence::kUnitA4) != 0;
  o.tapeB = caps.Has(0, 5) && tapeUnit;
  o.tapeA = caps.Has(0, 6) && tapeUnit;
  o.csbs = caps.Has(0, 7);
  if (o.tapeA || o.tapeB) {
    CDeviceCommand tape(unit::kUnitA4, m_pObjects != nullptr ? m_pObjects->GetLink() : nullptr);
    std::uint8_t b[2] = {};
    // Counts as a single deck when the query returns non-zero, or when the low three bits of its
    // first byte are 0 or 1.
    o.singleTapeDeck = tape.GetTimerInfo(b) != 0 || (b[0] & 0x07) <= 1;
  }
  if (CMdDeck* md = doc != nullptr ? doc->GetMdA() : nullptr) {
    o.mdDiscSlots = md->GetDiscSlotCount();
    o.mdLongPlay = md->GetFeatureByte() != 0;
  }
}

void CTimerProgramDlg::Place(CSpinEdit& field, int left, int top, int right, int bottom) {
  field.Create(RECT{left, top, right, bottom}, GetSafeHwnd(), kFieldText, kFieldBack);
  field.SetReadOnly();
}

// The program number has to be set before the dialog opens, since it picks the stored program
// here. The offer must come before the source list, and the source list before the stored choice
// is looked up in it.
bool CTimerProgramDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  EnterModalSlot(m_pObjects, m_pModal, this, true);
  m_font = Font::Create(14, FW_NORMAL, "Arial");
  m_bmColon = LoadBitmap(kColonBitmap);
  TakeOffer();
  m_bStored = m_pWin != nullptr && m_pWin->GetState().IsStored(m_nProgram);
  if (m_pWin != nullptr) m_pWin->GetStoredProgram(m_nProgram, &m_stored);
  m_starting = timer::StartingProgram(m_stored, m_bStored);
  CClockSetting clock;
  if (m_pWin != nullptr) m_pWin->GetClockSetting(&clock);
  // Both clocks start from the unit's setting because the fields take their display mode from it;
  // the hour and minute are then replaced by the program's.
  m_startClock = m_endClock = clock;
  m_startClock.hour = static_cast<std::uint8_t>(m_starting.v[3]);
  m_startClock.minute = static_cast<std::uint8_t>(m_starting.v[4]);
  m_endClock.hour = static_cast<std::uint8_t>(m_starting.v[6]);
  m_endClock.minute = static_cast<std::uint8_t>(m_starting.v[7]);
  m_bAmPm = clock.DisplayMode() == 0 || clock.DisplayMode() == 1;

  // Play: y 78-106; record: y 125-153 behind the weekday fields.
  struct Slot {
    int kind, play, rec, width;
  };
  // The order gives the indices of m_time: 0 to 2 are the start's hour, minute and AM/PM, 3 to 5
  // the end's. The numbers are the left edge in the play dialog, the left edge in the record
  // dialog and the width, so the record dialog's start hour runs from 115 to 163.
  static constexpr Slot kSlots[6] = {
      {CTimeEdit::kStartGroup | CTimeEdit::kHour, 28, 115, 48},   {CTimeEdit::kStartGroup | CTimeEdit::kMinute, 87, 175, 48},
      {CTimeEdit::kStartGroup | CTimeEdit::kAmPm, 145, 232, 48},  {CTimeEdit::kEndGroup | CTimeEdit::kHour, 221, 401, 48},
      {CTimeEdit::kEndGroup | CTimeEdit::kMinute, 282, 461, 48},  {CTimeEdit::kEndGroup | CTimeEdit::kAmPm, 338, 518, 48},
  };
  const int top = m_bRecord ? 125 : 78;
  for (int i = 0; i < 6; ++i) {
    const Slot& s = kSlots[i];
    // In other display modes the two AM/PM places of m_time stay null, which is why the loops over
    // it test the pointer.
    if ((s.kind & 0x0F) == CTimeEdit::kAmPm && !m_bAmPm) continue;
    m_time[static_cast<std::size_t>(i)] = std::make_unique<CTimeEdit>(s.kind);
    CTimeEdit& f = *m_time[static_cast<std::size_t>(i)];
    const int x = m_bRecord ? s.rec : s.play;
    Place(f, x, top, x + s.width, top + 28);
    f.SetRecord(i < 3 ? m_startClock : m_endClock);
  }
  const RECT src = m_bRecord ? RECT{142, 77, 250, 105} : RECT{28, 125, 137, 153};
  m_source.Create(src, GetSafeHwnd(), kFieldText, kFieldBack);
  m_source.SetReadOnly();
  // The menu is filled in the order of m_items, so the box's choice can be used as an index into
  // that list.
  m_items = timer::SourceItems(m_offer, m_bRecord);
  for (const timer::SourceItem& item : m_items) m_source.AppendItem(item.text);
  const timer::SourceChoice open = timer::StoredSourceChoice(m_stored, m_bStored, m_items, m_offer);
  m_source.SetText(open.text);
  if (open.index >= 0) m_source.SetChoice(open.index);
  // What the box showed on opening is remembered so that Store can pass it on beside the present
  // choice.
  if (m_bStored) {
    m_openSourceText = SourceTextForBuild();
    m_nOpenSourceChoice = m_source.GetChoice();
  }
  CreateExtraControls();

  const int w = m_bRecord ? 594 : 414, h = m_bRecord ? 220 : 210;
  // The buttons are placed from the right and bottom edges. In the play dialog, 414 x 210, Memory
  // runs from x 218 to 308 and Cancel from 316 to 398, both from y 166 to 194.
  Layout(*this, SIZE{w, h},
         {{m_nMemoryId, RECT{w - 196, h - 44, w - 106, h - 16}}, {kCancelId, RECT{w - 98, h - 44, w - 16, h - 16}}});
  SetOwner(this);
  // 14 and 9 are the largest numbers of items RegisterItems can set; without AM/PM fields there
  // are two fewer, and SetCount gives the real number.
  Init(m_bRecord ? 14 : 9);
  return true;
}

// Memory and Cancel must stay the last two items, in this order, because PreTranslateMessage finds
// them by counting back from the end. The rectangles are read from the child windows, so these
// must already be in place.
void CTimerProgramDlg::RegisterItems() {
  int n = 0;
  for (auto& f : m_time)
    if (f) RegisterField(*this, n++, *f, FocusItem::kSpinEdit);
  RegisterField(*this, n++, m_source, FocusItem::kComboBox);
  RegisterButton(*this, n++, *this, m_nMemoryId);
  RegisterButton(*this, n++, *this, kCancelId);
  SetCount(n);
}

// Replaces the base order instead of adding to it, so that Tab runs along the upper row of boxes
// first and then from the start day and time to the end day and time. The last two places are the
// buttons here as well.
void CTimerRecDlg::RegisterItems() {
  int n = 0;
  RegisterField(*this, n++, m_mode, FocusItem::kComboBox);
  RegisterField(*this, n++, m_source, FocusItem::kComboBox);
  RegisterField(*this, n++, m_record, FocusItem::kComboBox);
  RegisterField(*this, n++, m_recMode, FocusItem::kComboBox);
  RegisterField(*this, n++, m_startDay, FocusItem::kSpinEdit);
  for (int i = 0; i < 3; ++i)
    if (m_time[static_cast<std::size_t>(i)]) RegisterField(*this, n++, *m_time[static_cast<std::size_t>(i)], FocusItem::kSpinEdit);
  RegisterField(*this, n++, m_endDay, FocusItem::kSpinEdit);
  for (int i = 3; i < 6; ++i)
    if (m_time[static_cast<std::size_t>(i)]) RegisterField(*this, n++, *m_time[static_cast<std::size_t>(i)], FocusItem::kSpinEdit);
  RegisterButton(*this, n++, *this, m_nMemoryId);
  RegisterButton(*this, n++, *this, kCancelId);
  SetCount(n);
}

void CTimerProgramDlg::ChooseSource(int index) {
  if (index < 0 || index >= m_source.GetItemCount()) return;
  // Sent as the menu's own command, so the box ends up as after a click.
  SendMessage(&m_source, WM_COMMAND, CMenuButton::kFirstId + static_cast<UINT>(index), 0);
}

std::string CTimerProgramDlg::SourceTextForBuild() const {
  // The box shows a chosen item's text as the menu cut it: name the item
  // by its full text while the box still shows it.
  const std::string shown = const_cast<CMenuButton&>(m_source).GetText();
  const int c = m_source.GetChoice();
  if (c >= 0 && c < static_cast<int>(m_items.size())) {
    std::string cut = m_items[static_cast<std::size_t>(c)].text;
    CSkinComboBox::EllipsizeText(cut, CSkinComboBox::GetMenuTextLimit());
    // When the box shows something other than the cut item, such as the stored program's text set
    // on opening, the shown text itself is used.
    if (cut == shown) return m_items[static_cast<std::size_t>(c)].text;
  }
  return shown;
}

// Until an end field is stepped, the end follows the start: stepping a start of 7:00 to 8:00 moves
// the end to 8:00 as well. The first step in the end group breaks this link for as long as the
// flag stays set.
void CTimerProgramDlg::OnTimeStepped(int kind) {
  if ((kind & 0xF0) == CTimeEdit::kEndGroup) m_bEndEdited = 1;
  const bool amPmStepped = (kind & 0x0F) == CTimeEdit::kAmPm;
  auto group = [this](int first, std::uint8_t hour, std::uint8_t minute) {
    for (int i = first; i < first + 3; ++i) {
      CTimeEdit* f = m_time[static_cast<std::size_t>(i)].get();
      if (f == nullptr) continue;
      // Starting from the field's own record keeps its display mode and other parts; only the hour
      // and minute are made common.
      CClockSetting r = f->Record();
      r.hour = hour;
      r.minute = minute;
      f->SetRecord(r);
    }
  };
  auto hourOf = [&](int first) {
    CTimeEdit* amPm = m_time[static_cast<std::size_t>(first + 2)].get();
    // After an AM/PM step the new hour exists in that field alone: 9 toggled to PM is 21 there and
    // still 9 in the hour field. Otherwise the hour field is the one to follow.
    return amPmStepped && amPm != nullptr ? amPm->Record().hour : TimeField(first).Record().hour;
  };
  if (m_bEndEdited == 0) {
    const std::uint8_t hour = hourOf(kStartHour);
    const std::uint8_t minute = TimeField(kStartMinute).Record().minute;
    // This also overwrites the hour that a minute field carried in its own copy on passing 59.
    group(kStartHour, hour, minute);
    group(kEndHour, hour, minute);
  } else if (m_bAmPm) {
    // The fields of one time must share the hour here so that the AM/PM text follows it. Without
    // AM/PM fields this is not needed, as Store takes the hour and the minute from their own
    // fields.
    for (int first : {kStartHour, kEndHour}) group(first, hourOf(first), TimeField(first + 1).Record().minute);
  }
  for (auto& f : m_time)
    if (f) f->Redraw();
}

// Returns 0 after sending the program and closing. A message number from BuildProgram is shown and
// returned, and the dialog stays open with its fields as they are.
int CTimerProgramDlg::Store() {
  timer::ProgramForm form;
  form.number = m_nProgram;
  form.record = m_bRecord;
  auto timeOf = [this](int first, int* hour, int* minute) {
    for (int i = first; i < first + 3; ++i)
      if (m_time[static_cast<std::size_t>(i)]) m_time[static_cast<std::size_t>(i)]->ReadBack();
    int h = TimeField(first).Record().hour;
    if (CTimeEdit* amPm = m_time[static_cast<std::size_t>(first + 2)].get()) {
      // The shown mark has the last word on the half of the day: 1 with PM gives 13, and 12 with
      // AM gives 0.
      const std::string mark = amPm->Shown();
      if (mark == "PM" && h < 12) h += 12;
      if (mark == "AM" && h >= 12) h -= 12;
    }
    *hour = h;
    *minute = TimeField(first + 1).Record().minute;
  };
  timeOf(kStartHour, &form.startHour, &form.startMinute);
  timeOf(kEndHour, &form.endHour, &form.endMinute);
  form.sourceText = SourceTextForBuild();
  form.sourceChoice = m_source.GetChoice();
  form.openSourceText = m_openSourceText;
  form.openSourceChoice = m_nOpenSourceChoice;
  // The band as the tuner has it now: it may have changed since the
  // dialog opened.
  CQuendayDoc* doc = DocumentOf(m_pObjects);
  const CTuner* tuner = doc != nullptr ? doc->GetTuner() : nullptr;
  form.tunerBand = tuner != nullptr ? tuner->GetBand() : m_nTunerBand;
  // The record dialog adds its weekdays, mode and deck here, so this has to come before
  // BuildProgram.
  FillForm(form);
  const timer::BuiltProgram built = timer::BuildProgram(form, m_starting, m_items, m_offer);
  m_nLastMessage = built.error;
  if (built.error != 0) {
    CStackMarker().ShowErrorMessage(built.error, MB_ICONWARNING);
    return built.error;
  }
  if (m_pWin != nullptr) m_pWin->SendProgram(built.program);
  Close(IDOK);
  return 0;
}

void CTimerProgramDlg::Close(int code) { EndDialog(code); }

bool CTimerProgramDlg::OnCommand(WPARAM wParam, LPARAM) {
  const UINT id = LOWORD(wParam);
  if (id == m_nMemoryId) {
    Store();
    return true;
  }
  if (id == kCancelId) {
    Close(IDCANCEL);
    return true;
  }
  return false;
}

bool CTimerProgramDlg::PreTranslateMessage(MSG* msg) {
  // Depends on RegisterItems putting the two buttons last.
  const int memory = GetCount() - 2, cancel = GetCount() - 1;
  // On a field Enter is swallowed, while Space goes on to the base class.
  if (NavigatorKey(*this, *this, msg, [&](int item, bool enter) {
        if (item == memory) Store();
        else if (item == cancel) Close(IDCANCEL);
        else return enter;
        return true;
      }))
    return true;
  return CSkinnedDialog::PreTranslateMessage(msg);
}

void CTimerProgramDlg::PaintBackground(Dc& dc) {
  PaintFrame(m_pFrames, *this, dc);
  const bool rec = m_bRecord;
  const int colonY = rec ? 134 : 88;
  Blit(dc, m_bmColon, rec ? 168 : 79, colonY);
  Blit(dc, m_bmColon, rec ? 454 : 273, colonY);
  Pen pen = Pen::Solid(2, kDashColour);
  Pen old = dc.SelectPen(pen);
  // Without AM/PM fields the start time ends further left, so the dash moves 30 pixels with it,
  // from 200 to 170 in the play dialog.
  const int dashX = (rec ? 290 : 200) - (m_bAmPm ? 0 : 30);
  const int dashY = rec ? 137 : 91;
  dc.MoveTo(dashX, dashY);
  dc.LineTo(dashX + 12, dashY);
  dc.SelectPen(old);
  Picture(dc, rec ? labelpic::kTimerRec : labelpic::kTimerPlay, 22, 37);
  // The bank title appears only when the unit has more than one program of this kind.
  const int programs = m_pWin == nullptr ? 0 : rec ? m_pWin->RecordCount() : m_pWin->PlayCount();
  if (programs > 1) {
    char bank[32];
    // Record banks count from 1 although their programs start at 4: program 4 is bank 1.
    std::snprintf(bank, sizeof bank, "- Bank %d", rec ? m_nProgram - timer::kPlaySlots : m_nProgram);
    constexpr int kBankX = 93;
    Label(dc, m_font, kBankX, rec ? 40 : 38, bank);
  }
  // The record dialog has other headings and draws them in PaintExtra.
  if (!rec) {
    Picture(dc, labelpic::kStart, 28, 59);
    Picture(dc, labelpic::kEnd, 221, 59);
    Picture(dc, labelpic::kSource, 28, 107);
  }
  PaintExtra(dc);
  // Drawn last, so that the background and pictures do not cover the focus mark.
  DrawFocus(dc);
}

LRESULT CTimerProgramDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case appmsg::kDialogReport:
      // A function change closes the dialog as Cancel does, and nothing is stored.
      if (IsFunctionChange(wParam)) Close(IDCANCEL);
      return 0;
    case WM_TIMEFIELD_STEPPED:
      OnTimeStepped(static_cast<int>(wParam));
      return 0;
    case WM_PAINT: {
      // PaintDc belongs in the WM_PAINT case: it is the paint cycle that marks the area as drawn,
      // without which the message would keep coming.
      PaintDc dc(this);
      PaintBackground(dc);
      return 0;
    }
    case WM_DESTROY:
      // Done here so that any way of closing gives the slot back. The break lets the base class
      // see the message too.
      LeaveModalSlot(m_pObjects, m_pModal, this, true);
      break;
    default:
      break;
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}

CTimerPlayDlg::CTimerPlayDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, CTimerWin* win)
    : CTimerProgramDlg(objects, modal, frames, win, false) {}

// ============================================================ record dialog

CTimerRecDlg::CTimerRecDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, CTimerWin* win)
    : CTimerProgramDlg(objects, modal, frames, win, true) {}

// Called by the base class's OnInitDialog, when the window exists and m_offer, m_stored and
// m_bStored are filled; all of them are used here.
void CTimerRecDlg::CreateExtraControls() {
  auto box = [this](CSkinComboBox& b, int left) {
    b.Create(RECT{left, 77, left + 108, 105}, GetSafeHwnd(), kFieldText, kFieldBack);
    b.SetReadOnly();
  };
  box(m_mode, 28);
  box(m_record, 256);
  box(m_recMode, 370);
  // The position in this list is the repeat value: 0 once, 1 daily, 2 weekly. OnModeChosen relies
  // on it.
  for (const char* name : timer::kRepeatNames) m_mode.AppendItem(name);
  for (const timer::RecordItem& item : timer::RecordItems(m_offer)) m_record.AddItem(item.text);
  Place(m_startDay, 28, 125, 106, 153);
  Place(m_endDay, 314, 125, 392, 153);
  if (m_bStored) {
    m_startDay.SetWeekday(m_stored.startWeekday);
    m_endDay.SetWeekday(m_stored.endWeekday);
    // Setting the text is not a menu choice and brings no message, so OnModeChosen is called
    // directly further down.
    m_mode.SetText(timer::RepeatText(m_stored.repeat));
    m_openRecordText = timer::StoredRecordText(m_stored, m_offer);
    m_record.SetText(m_openRecordText);
    const bool tape = m_stored.RecordDeck() == timer::kDeckTape;
    if (!tape) {
      // The top two bits hold the recording mode: 0x80 gives 2, the index the drop list uses for
      // MONO. A byte shifted by 6 cannot exceed 3.
      m_recMode.SetModeIndex(m_stored.recordDiscMode >> 6);
      m_recMode.SetText(timer::kRecModeNames[m_stored.recordDiscMode >> 6]);
    }
    // Must follow the setting of the record box, whose text decides which modes are listed.
    RebuildRecModes();
    OnModeChosen(m_stored.repeat);
  } else {
    // A new program starts with its weekday fields on.
    OnModeChosen(-1);
  }
}

// Emptying the list keeps its mode index, so the mode chosen earlier can be shown again after a
// change of deck.
void CTimerRecDlg::RebuildRecModes() {
  m_recMode.DeleteItems();
  for (const std::string& m : timer::RecModeItems(m_offer, timer::IsTapeRecordText(m_record.GetText())))
    m_recMode.AddItem(m);
}

void CTimerRecDlg::ChooseMode(int index) {
  if (index >= 0 && index < m_mode.GetItemCount())
    SendMessage(&m_mode, WM_COMMAND, CPopupMenuCombo::kFirstId + static_cast<UINT>(index), 0);
}

// Index 1 is daily, which needs no weekday, so both day fields go blank. Any other index, -1
// included, turns them on.
void CTimerRecDlg::OnModeChosen(int index) {
  const bool daily = index == 1;
  for (CWeekdaySpin* d : {&m_startDay, &m_endDay}) {
    d->SetEnabled(!daily);
    // SetEnabled does not touch the text, so the redraw is what blanks the day or brings it back.
    d->Redraw();
  }
  for (CClockSetting* c : {&m_startClock, &m_endClock}) {
    // The weekday bit of the two clocks is kept in agreement with the state of the day fields.
    if (daily) c->flags = static_cast<std::uint8_t>(c->flags & ~CClockSetting::kWeekdayClock);
    else c->flags = static_cast<std::uint8_t>(c->flags | CClockSetting::kWeekdayClock);
  }
}

// Steps of the weekday fields arrive here too, since they post the same message. While the end has
// not been edited, its day follows the start's.
void CTimerRecDlg::OnTimeStepped(int kind) {
  CTimerProgramDlg::OnTimeStepped(kind);
  if (m_bEndEdited == 0) {
    m_endDay.SetWeekday(m_startDay.GetWeekday());
    m_endDay.Redraw();
  }
}

void CTimerRecDlg::FillForm(timer::ProgramForm& form) {
  form.modeText = m_mode.GetText();
  // The result is not needed: with a daily program the blank field matches no name, and the day it
  // held before is used.
  m_startDay.ReadBack();
  m_endDay.ReadBack();
  form.startWeekday = m_startDay.GetWeekday();
  form.endWeekday = m_endDay.GetWeekday();
  form.recordText = m_record.GetText();
  form.openRecordText = m_openRecordText;
  form.recModeText = m_recMode.GetText();
}

void CTimerRecDlg::PaintExtra(Dc& dc) {
  static constexpr struct {
    int x;
    int picture;
  } kHeads[] = {{28, labelpic::kMode},    {142, labelpic::kSource}, {256, labelpic::kRec},
                {370, labelpic::kRecMode}, {28, labelpic::kStart},  {314, labelpic::kEnd}};
  // The first four headings stand over the upper row of boxes, the last two over the day and time
  // fields below.
  for (std::size_t i = 0; i < std::size(kHeads); ++i) Picture(dc, kHeads[i].picture, kHeads[i].x, i < 4 ? 59 : 107);
}

LRESULT CTimerRecDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Handled here are the repeat box and the record box; the step, paint and close messages go on
    // to the base class.
    case WM_POPUPMENUCOMBO_CHOICE:
      OnModeChosen(static_cast<int>(wParam));
      return 0;
    case WM_DROPLIST_CHOICE:
      // A tape deck has no recording mode to show, so the box gets blanks. Going back to a disc
      // brings up the mode held in the mode index; the mask keeps that between 0 and 3.
      m_recMode.SetText(timer::IsTapeRecordText(m_record.GetText())
                            ? std::string(6, ' ')
                            : timer::kRecModeNames[m_recMode.GetModeIndex() & 3]);
      RebuildRecModes();
      return 0;
    default:
      return CTimerProgramDlg::WindowProc(msg, wParam, lParam);
  }
}

// ============================================================== clock dialog

namespace timer {

// The full calendar rule: 2000 is a leap year and 2100 is not. Between 1998 and 2098 it agrees
// with the shorter rule in CDateSpinField::DaysInMonth.
bool IsLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// Brings a day that is too large down to the month's last: 31 April becomes 30, and 31 February
// 2001 becomes 28. A day below 1 passes unchanged, so the caller has to rule that out.
int CorrectedDay(int year, int month, int day) {
  if (month == 2 && day >= 29) return IsLeapYear(year) ? 29 : 28;
  if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) return 30;
  return day;
}

}  // namespace timer

CClockDialog::CClockDialog(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, DialogTemplate t, CTimerWin* win,
                           UINT okId, bool notifyMd)
    : CSkinnedDialog(frames, std::move(t), win),
      m_pObjects(objects),
      m_pModal(modal),
      m_pFrames(frames),
      m_pWin(win),
      m_nOkId(okId),
      m_bNotifyMd(notifyMd) {
  SetFocusNavigator(this);
  SetSysCloseIgnored(true);
  SetDragByBody(true);
}

CClockDialog::~CClockDialog() {
  // As in the program dialogs, the window must go before the base destructor runs, so that
  // WM_DESTROY still reaches this class.
  if (GetSafeHwnd()) DestroyWindow();
}

// A derived OnInitDialog calls this before it builds its fields, because the layout and the values
// come from m_clock. Without a timer window m_clock keeps its former value.
void CClockDialog::Open() {
  EnterModalSlot(m_pObjects, m_pModal, this, m_bNotifyMd);
  if (m_pWin != nullptr) m_pWin->GetClockSetting(&m_clock);
}

bool CClockDialog::OnCommand(WPARAM wParam, LPARAM) {
  const UINT id = LOWORD(wParam);
  // The two clock dialogs may use different ids for OK, so the id is passed to the constructor.
  if (id == m_nOkId) {
    Store();
    return true;
  }
  if (id == kCancelId) {
    EndDialog(IDCANCEL);
    return true;
  }
  return false;
}

bool CClockDialog::PreTranslateMessage(MSG* msg) {
  // Both derived RegisterItems end with OK and then Cancel, which makes these two indices right.
  const int ok = GetCount() - 2, cancel = GetCount() - 1;
  if (NavigatorKey(*this, *this, msg, [&](int item, bool enter) {
        if (item == ok) Store();
        else if (item == cancel) EndDialog(IDCANCEL);
        else if (enter) OnEnterItem(item);
        return true;  // swallowed elsewhere
      }))
    return true;
  return CSkinnedDialog::PreTranslateMessage(msg);
}

LRESULT CClockDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PaintDc dc(this);
      PaintBackground(dc);
      DrawFocus(dc);
      return 0;
    }
    case WM_DESTROY:
      // The same flag as in Open is passed, so MD-A gets its closing notice exactly when it was
      // given the opening one.
      LeaveModalSlot(m_pObjects, m_pModal, this, m_bNotifyMd);
      break;
    default:
      break;
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}

// ------------------------------------------------------------ weekday clock

CClockSetDlg::CClockSetDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, CTimerWin* win)
    : CClockDialog(objects, modal, frames,
                   SkinnedTemplate(200, 110, {PictureButton(kGetPcTimeId, LoadString(kIdsGetPcTime)),
                                              PictureButton(kOkId, "OK"), PictureButton(kCancelId, "Cancel")}),
                   win, kOkId, true) {}

bool CClockSetDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  Open();
  m_bmColon = LoadBitmap(CTimerProgramDlg::kColonBitmap);
  m_labelFont = Font::Create(13, FW_NORMAL, "Arial");
  const int mode = m_clock.DisplayMode();
  // Mode 2 has no AM/PM field, so the remaining fields move 40 pixels to the right: the weekday
  // starts at 55 instead of 15. PaintBackground repeats this shift for the labels and the colon,
  // and the two must stay equal.
  const int s = mode == 2 ? 40 : 0;
  auto place = [this](CSpinEdit& f, int left, int right) {
    f.Create(RECT{left, 91, right, 119}, GetSafeHwnd(), kFieldText, kFieldBack);
    f.SetReadOnly();
  };
  place(m_weekday, 15 + s, 93 + s);
  place(m_hour, 122 + s, 170 + s);
  place(m_minute, 182 + s, 230 + s);
  if (mode == 0 || mode == 1) {
    m_pAmPm = std::make_unique<CTimeEdit>(CTimeEdit::kAmPm);
    place(*m_pAmPm, 239, 287);
  }
  m_weekday.SetWeekday(m_clock.weekday);
  // Comes after the fields are created and the weekday is set, since ShowAll redraws the weekday
  // but does not take it from m_clock.
  ShowAll();
  Layout(*this, SIZE{304, 172},
         {{kGetPcTimeId, RECT{16, 55, 166, 81}}, {kOkId, RECT{116, 134, 196, 160}}, {kCancelId, RECT{206, 134, 286, 160}}});
  SetOwner(this);
  Init(8);
  return true;
}

void CClockSetDlg::ShowAll() {
  m_weekday.Redraw();
  // The AM/PM pointer is null in other display modes.
  for (CTimeEdit* f : {&m_hour, &m_minute, m_pAmPm.get()})
    if (f != nullptr) f->SetRecord(m_clock);
}

void CClockSetDlg::RegisterItems() {
  int n = 0;
  // The PC time button must stay item 0, the number OnEnterItem tests for.
  RegisterButton(*this, n++, *this, kGetPcTimeId);
  RegisterField(*this, n++, m_weekday, FocusItem::kSpinEdit);
  RegisterField(*this, n++, m_hour, FocusItem::kSpinEdit);
  RegisterField(*this, n++, m_minute, FocusItem::kSpinEdit);
  if (m_pAmPm) RegisterField(*this, n++, *m_pAmPm, FocusItem::kSpinEdit);
  RegisterButton(*this, n++, *this, kOkId);
  RegisterButton(*this, n++, *this, kCancelId);
  SetCount(n);
}

// Fills the fields from the PC's clock and sends nothing; the unit gets the time when OK is
// pressed.
void CClockSetDlg::TakePcTime() {
  const timer::PcTime now = timer::GetPcTime();
  m_clock.weekday = static_cast<std::uint8_t>(now.weekday);
  m_clock.hour = static_cast<std::uint8_t>(now.hour);
  m_clock.minute = static_cast<std::uint8_t>(now.minute);
  // The weekday field has to be set by hand, as ShowAll hands m_clock to the time fields alone.
  m_weekday.SetWeekday(now.weekday);
  ShowAll();
  InvalidateRect(GetSafeHwnd(), nullptr, true);
}

// False means that a value was refused; the dialog then stays open and m_clock is unchanged.
bool CClockSetDlg::Store() {
  const bool dayRead = m_weekday.ReadBack();
  for (CTimeEdit* f : {&m_hour, &m_minute}) f->ReadBack();
  int hour = m_hour.Record().hour;
  if (m_pAmPm) {
    const std::string mark = m_pAmPm->Shown();
    // The shown mark settles the half of the day: 12 with AM is stored as 0, and 1 with PM as 13.
    if (mark == "PM" && hour < 12) hour += 12;
    if (mark == "AM" && hour >= 12) hour -= 12;
  }
  const int minute = m_minute.Record().minute;
  // A day name that could not be read becomes 7, which the range check below refuses.
  const int weekday = dayRead ? m_weekday.GetWeekday() : 7;
  if (weekday > 6 || hour > 23 || minute > 59) return false;
  m_clock.weekday = static_cast<std::uint8_t>(weekday);
  m_clock.hour = static_cast<std::uint8_t>(hour);
  m_clock.minute = static_cast<std::uint8_t>(minute);
  ShowAll();
  // m_clock still holds the date and flags read by Open, so these go along unchanged.
  if (m_pWin != nullptr) m_pWin->SetClock(m_clock);
  EndDialog(IDOK);
  return true;
}

bool CClockSetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kGetPcTimeId) {
    TakePcTime();
    return true;
  }
  return CClockDialog::OnCommand(wParam, lParam);
}

void CClockSetDlg::OnEnterItem(int item) {
  if (item == 0) TakePcTime();
}

void CClockSetDlg::PaintBackground(Dc& dc) {
  PaintFrame(m_pFrames, *this, dc);
  // The colon between the hour and minute fields, wherever they sit, and
  // the fields' labels above them.
  const int s = m_clock.DisplayMode() == 2 ? 40 : 0;
  Blit(dc, m_bmColon, 174 + s, 101);
  Picture(dc, labelpic::kDay, 15 + s, 81);
  Picture(dc, labelpic::kHour, 122 + s, 81);
  Picture(dc, labelpic::kMinute, 182 + s, 81);
  if (m_pAmPm) Picture(dc, labelpic::kAmPm, 239, 81);
}

void CClockSetDlg::DrawGetPcTime(Dc& dc, const RECT& rc, bool pressed) {
  const Bitmap atlas = LoadBitmap(CSkinButton::kAtlasId);
  const RECT& cell = kGetPcTimeCell;
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(atlas);
  // The pressed face lies directly below the normal one in the atlas, one cell height further
  // down.
  dc.BitBlt(rc.left, rc.top, cell.Width(), cell.Height(), &mem, cell.left, cell.top + (pressed ? cell.Height() : 0),
            SRCCOPY);
  // The label, two pixels lower while the button is held.
  Label(dc, m_labelFont, rc.left + kGetPcTimeLabel.x, rc.top + kGetPcTimeLabel.y + (pressed ? 2 : 0),
        LoadString(kIdsGetPcTime));
}

LRESULT CClockSetDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DrawItemStruct*>(lParam);
      // Only the PC time button is drawn here; the other buttons are left to the base class and
      // its pictures.
      if (item == nullptr || item->CtlID != kGetPcTimeId || item->hDC == nullptr)
        return CClockDialog::WindowProc(msg, wParam, lParam);
      DrawGetPcTime(*item->hDC, item->rcItem, (item->itemState & ODS_SELECTED) != 0);
      return 1;
    }
    case WM_TIMEFIELD_STEPPED: {
      // Without an AM/PM field the hour and minute need no matching, because Store reads them from
      // their own fields.
      if (!m_pAmPm) return 0;
      CClockSetting r = m_clock;
      const bool amPm = (static_cast<int>(wParam) & 0x0F) == CTimeEdit::kAmPm;
      // The hour comes from the field that has the new one: after an AM/PM step that is the AM/PM
      // field, otherwise the hour field. m_clock itself is not changed until Store.
      r.hour = amPm ? m_pAmPm->Record().hour : m_hour.Record().hour;
      r.minute = m_minute.Record().minute;
      for (CTimeEdit* f : {&m_hour, &m_minute, m_pAmPm.get()}) f->SetRecord(r);
      return 0;
    }
    default:
      return CClockDialog::WindowProc(msg, wParam, lParam);
  }
}

// =============================================================== date dialog

CDateTimeSetDlg::CDateTimeSetDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, CTimerWin* win)
    : CClockDialog(objects, modal, frames,
                   SkinnedTemplate(200, 100, {PictureButton(kOkId, "OK"), PictureButton(kCancelId, "Cancel")}), win,
                   kOkId, false) {}

bool CDateTimeSetDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  Open();
  auto place = [this](CSpinEdit& f, int left, int right) {
    f.Create(RECT{left, 60, right, 88}, GetSafeHwnd(), kFieldText, kFieldBack);
    f.SetReadOnly();
  };
  place(m_year, 35, 100);
  place(m_month, 110, 155);
  place(m_day, 165, 210);
  place(m_time, 220, 305);
  m_year.SetMode(CDateSpinField::kYear);
  m_month.SetMode(CDateSpinField::kMonth);
  m_day.SetMode(CDateSpinField::kDay);
  // All three fields get the whole date, since the day field needs the year and month for its
  // limit. The day comes last because SetDay checks it against the month already set: 31 given
  // while a 30-day month is set would become 1.
  for (CDateSpinField* f : {&m_year, &m_month, &m_day}) {
    f->SetYear(m_clock.year);
    f->SetMonth(m_clock.month);
    f->SetDay(m_clock.day);
    f->Redraw();
  }
  m_time.SetRecord(m_clock);
  Layout(*this, SIZE{340, 150}, {{kOkId, RECT{152, 110, 232, 136}}, {kCancelId, RECT{242, 110, 322, 136}}});
  SetOwner(this);
  // Four fields and two buttons; this dialog has no optional item.
  Init(6);
  return true;
}

void CDateTimeSetDlg::PaintBackground(Dc& dc) {
  PaintFrame(m_pFrames, *this, dc);
  Picture(dc, labelpic::kYear, 35, 48);
  Picture(dc, labelpic::kMonth, 110, 48);
  Picture(dc, labelpic::kDay, 165, 48);
  Picture(dc, labelpic::kTime, 220, 48);
}

void CDateTimeSetDlg::RegisterItems() {
  int n = 0;
  for (CSpinEdit* f : std::initializer_list<CSpinEdit*>{&m_year, &m_month, &m_day, &m_time})
    RegisterField(*this, n++, *f, FocusItem::kSpinEdit);
  RegisterButton(*this, n++, *this, kOkId);
  RegisterButton(*this, n++, *this, kCancelId);
  SetCount(n);
}

// Runs after a year or month step. Each field is read for the part it shows, a part that does not
// read counts as the first allowed value, and the common date goes back to all three. Stepping
// from 31 January to February in 2001 makes the day 28.
void CDateTimeSetDlg::CorrectDay() {
  const int year = m_year.ReadBack() != 0 ? m_year.ReadBack() : CDateSpinField::kFirstYear;
  const int month = m_month.ReadBack() != 0 ? m_month.ReadBack() : 1;
  const int day = m_day.ReadBack() != 0 ? m_day.ReadBack() : 1;
  for (CDateSpinField* f : {&m_year, &m_month, &m_day}) {
    f->SetYear(year);
    f->SetMonth(month);
    f->SetDay(timer::CorrectedDay(year, month, day));
    f->Redraw();
  }
}

bool CDateTimeSetDlg::Store() {
  const int year = m_year.ReadBack() != 0 ? m_year.ReadBack() : CDateSpinField::kFirstYear;
  const int month = m_month.ReadBack() != 0 ? m_month.ReadBack() : 1;
  const int day = timer::CorrectedDay(year, month, m_day.ReadBack() != 0 ? m_day.ReadBack() : 1);
  // Puts the corrected date into the fields as well, so that they show what is about to be stored.
  CorrectDay();
  m_time.ReadBack();
  const int hour = m_time.Record().hour, minute = m_time.Record().minute;
  // February is worked out with the full leap year rule, the same one CorrectedDay uses.
  const int last = month == 2 ? (timer::IsLeapYear(year) ? 29 : 28) : CDateSpinField::DaysInMonth(year, month);
  if (year < CDateSpinField::kFirstYear || year > CDateSpinField::kLastYear || month < 1 || month > 12 || day < 1 ||
      day > last || hour > 23 || minute > 59)
    return false;
  m_clock.year = year;
  m_clock.month = static_cast<std::uint8_t>(month);
  m_clock.day = static_cast<std::uint8_t>(day);
  m_clock.hour = static_cast<std::uint8_t>(hour);
  m_clock.minute = static_cast<std::uint8_t>(minute);
  // This dialog has no weekday field, so the clock is sent with the value for no weekday and not
  // with the one read on opening.
  m_clock.weekday = CClockSetting::kNoWeekday;
  if (m_pWin != nullptr) m_pWin->SetClock(m_clock);
  EndDialog(IDOK);
  return true;
}

LRESULT CDateTimeSetDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DATEFIELD_STEPPED:
      // The message comes from year and month steps only; a day step needs no correction.
      CorrectDay();
      return 0;
    case appmsg::kDialogReport:
      // CClockDialog does not handle this report, so the date dialog closes itself without
      // storing.
      if (IsFunctionChange(wParam)) EndDialog(IDCANCEL);
      return 0;
    default:
      return CClockDialog::WindowProc(msg, wParam, lParam);
  }
}

// The two numbers are written only when the result is true. Both memory buttons share one pair of
// pictures.
bool CTimerProgramDlg::ButtonPictures(UINT id, int* up, int* down) const {
  if (id == kCancelId) {
    *up = 435;
    *down = 436;
    return true;
  }
  if (id == CTimerPlayDlg::kMemoryId || id == CTimerRecDlg::kMemoryId) {
    *up = 658;
    *down = 659;
    return true;
  }
  return false;
}

// The PC time button gets false here, because CClockSetDlg draws it itself on WM_DRAWITEM.
bool CClockDialog::ButtonPictures(UINT id, int* up, int* down) const {
  if (id == kCancelId) {
    *up = 435;
    *down = 436;
    return true;
  }
  if (id == CClockSetDlg::kOkId || id == CDateTimeSetDlg::kOkId) {
    *up = 444;
    *down = 443;
    return true;
  }
  return false;
}
