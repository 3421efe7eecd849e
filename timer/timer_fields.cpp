/*
 * Turns clock, weekday and date values into the text of small spin fields, steps them with
 * wrap-around and reads them back from the text. A step changes the field's own copy, redraws it
 * and, except for a day of the month, posts a message so that the parent can bring the sibling
 * fields into line. A time field holds a whole clock record, so the part it does not show may
 * differ from its neighbours' until the parent hands out a common one. The two drop lists turn
 * menu commands into a chosen index, and choosing by program takes the same path as a menu click.
 */
#include "timer/timer_fields.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

#include "timer/timer_texts.h"

using namespace plat;

namespace {

std::string Printf(const char* fmt, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}

// The number at the start of a text (blanks skipped); -1 when none.
int LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // A sign is not a digit, so apart from the -1 the result is never negative. The cast is needed
  // because isdigit is undefined for a negative char.
  if (i >= text.size() || std::isdigit(static_cast<unsigned char>(text[i])) == 0) return -1;
  // atoi stops at the first character that is no digit, so " 7:05 PM" gives 7.
  return std::atoi(text.c_str() + i);
}

}  // namespace

// ================================================================ CShownSpin

std::string CShownSpin::Shown() const { return GetSafeHwnd() ? GetText() : m_text; }

void CShownSpin::Show(const std::string& text) {
  m_text = text;
  if (GetSafeHwnd()) SetText(text);
}

// Posted rather than sent, so the step is finished before the parent handles it.
void CShownSpin::TellParent(UINT msg, WPARAM wParam) {
  if (GetSafeHwnd()) PostMessage(GetParent(this), msg, wParam, 0);
}

// ================================================================= CTimeEdit

void CTimeEdit::SetRecord(const CClockSetting& clock) {
  m_clock = clock;
  m_mark = clock.hour < 12 ? kAm : kPm;
  Redraw();
}

// The caller's date, weekday and other flag bits are left as they were.
void CTimeEdit::GetRecord(CClockSetting* out, std::uint8_t* mark) const {
  out->hour = m_clock.hour;
  out->minute = m_clock.minute;
  out->flags = static_cast<std::uint8_t>((out->flags & ~CClockSetting::kModeMask) |
                                         (m_clock.flags & CClockSetting::kModeMask));
  if (mark != nullptr) *mark = m_mark;
}

// Mode 0 counts the hours from 0 to 11 twice, mode 1 writes 12 for midnight and noon, and mode 2
// runs from 0 to 23. Hour 13 reads " 1" in modes 0 and 1 and "13" in mode 2. The method is not
// const because the resets and the AM/PM mark change the field.
std::string CTimeEdit::Text() {
  const int mode = m_clock.DisplayMode();
  // An hour out of range blanks the fields that show the hour, a minute out
  // of range those that show the minute, and each is reset to 0.
  const bool showsHour = Field() == kHour || Field() == kHourMinute;
  // In mode 2 the AM/PM field shows the minute instead of a mark.
  const bool showsMinute = Field() == kMinute || Field() == kHourMinute || (Field() == kAmPm && mode == 2);
  if (showsHour && m_clock.hour > 23) {
    m_clock.hour = 0;
    return std::string(5, ' ');
  }
  if (showsMinute && m_clock.minute > 59) {
    m_clock.minute = 0;
    return std::string(8, ' ');
  }
  const int h = m_clock.hour;
  switch (Field()) {
    case kHour:
      if (mode == 0) return Printf("%2d", h >= 12 ? h - 12 : h);
      if (mode == 1) return h == 0 || h == 12 ? "12" : Printf("%2d", h > 12 ? h - 12 : h);
      if (mode == 2) return Printf("%2d", h);
      return {};
    case kAmPm:
      if (mode == 0 || mode == 1) {
        m_mark = h < 12 ? kAm : kPm;
        return m_mark == kAm ? "AM" : "PM";
      }
      return mode == 2 ? Printf("%02d", m_clock.minute) : std::string();
    case kHourMinute: {
      const std::string hour = mode == 1 && (h == 0 || h == 12) ? "12"
                               : mode == 0 || mode == 1         ? Printf("%2d", h % 12)
                               : mode == 2                      ? Printf("%2d", h)
                                                                : std::string();
      if (hour.empty()) return {};
      return hour + ":" + Printf("%02d", m_clock.minute) + (mode == 2 ? "" : (h < 12 ? " AM" : " PM"));
    }
    default:
      return mode >= 0 && mode <= 2 ? Printf("%02d", m_clock.minute) : std::string();
  }
}

void CTimeEdit::Redraw() { Show(Text()); }

// The 24 keeps the remainder from going negative: hour 0 stepped by -1 gives 23.
void CTimeEdit::StepHour(int by) { m_clock.hour = static_cast<std::uint8_t>((m_clock.hour + 24 + by) % 24); }

void CTimeEdit::StepMinute(int by) {
  const int m = m_clock.minute + by;
  // The hour carries along and wraps too: 23:59 stepped up is 0:00, and 0:00 stepped down is
  // 23:59.
  if (m > 59 || m < 0) StepHour(by);
  m_clock.minute = static_cast<std::uint8_t>((m + 60) % 60);
}

void CTimeEdit::StepUp() {
  switch (Field()) {
    case kHour: StepHour(1); break;
    case kAmPm: break;
    default: StepMinute(1); break;
  }
  if (Field() == kAmPm) {
    // The hour moves by twelve to stay in the half the mark names: 21 with kPm becomes 9 with kAm,
    // and the next toggle makes it 21 again.
    m_mark = m_mark == kAm ? kPm : kAm;
    if (m_mark == kAm && m_clock.hour > 11) m_clock.hour = static_cast<std::uint8_t>(m_clock.hour - 12);
    if (m_mark == kPm && m_clock.hour <= 11) m_clock.hour = static_cast<std::uint8_t>(m_clock.hour + 12);
  }
  Stepped();
}

void CTimeEdit::StepDown() {
  switch (Field()) {
    case kHour: StepHour(-1); break;
    // StepUp has already redrawn and posted, so going on to Stepped would tell the parent twice.
    case kAmPm: StepUp(); return;  // the mark toggles either way
    default: StepMinute(-1); break;
  }
  Stepped();
}

void CTimeEdit::Stepped() {
  Redraw();
  TellParent(WM_TIMEFIELD_STEPPED, static_cast<WPARAM>(m_nKind));
}

// A part that does not read as a number leaves the record's value in place.
void CTimeEdit::ReadBack() {
  const std::string text = Shown();
  const int mode = m_clock.DisplayMode();
  const bool twelve = mode == 0 || mode == 1;
  auto takeHour = [&](int h) {
    if (twelve && m_mark == kPm && h < 12) h += 12;
    // In mode 1 the text 12 may be midnight or noon, so it is not taken and the record keeps its
    // own hour. In mode 0 noon reads 0, which the kPm mark has just raised to 12.
    if ((h != 12 && h <= 24) || (h == 12 && mode != 1)) m_clock.hour = static_cast<std::uint8_t>(h);
  };
  switch (Field()) {
    case kAmPm:
      return;
    case kHour: {
      const int h = LeadingNumber(text);
      if (h >= 0) takeHour(h);
      return;
    }
    case kHourMinute: {
      const std::size_t colon = text.find(':');
      const int h = LeadingNumber(text);
      const int m = colon == std::string::npos ? -1 : LeadingNumber(text.substr(colon + 1));
      // The mark must be known before the hour is taken, since takeHour adds the twelve by it: "
      // 1:05 PM" becomes 13.
      if (twelve) m_mark = text.find("PM") != std::string::npos ? kPm : kAm;
      if (twelve && m_mark == kAm && h == 12) {
        m_clock.hour = 0;
      } else if (h >= 0) {
        takeHour(h);
      }
      if (m >= 0 && m < 60) m_clock.minute = static_cast<std::uint8_t>(m);
      return;
    }
    default: {
      const int m = LeadingNumber(text);
      if (m >= 0 && m < 60) m_clock.minute = static_cast<std::uint8_t>(m);
      return;
    }
  }
}

// ============================================================== CWeekdaySpin

void CWeekdaySpin::SetWeekday(int day) { m_nWeekday = day >= 0 && day <= 6 ? day : 0; }

// The text does not change until the caller calls Redraw. The day is kept while the field is off
// and shows again afterwards.
void CWeekdaySpin::SetEnabled(bool on) { m_bEnabled = on ? 1 : 0; }

void CWeekdaySpin::Redraw() {
  if (m_nWeekday > 6) {
    m_nWeekday = 0;
    Show(std::string(8, ' '));
    return;
  }
  Show(m_bEnabled != 0 ? timer::WeekdayText(m_nWeekday) : std::string(5, ' '));
}

void CWeekdaySpin::Step(int by) {
  if (m_bEnabled == 0) return;
  // The 7 keeps the sum positive: Sunday (0) stepped by -1 gives 6, Saturday.
  m_nWeekday = (m_nWeekday + 7 + by) % 7;
  Redraw();
  TellParent(WM_TIMEFIELD_STEPPED, static_cast<WPARAM>(m_nKind));
}

void CWeekdaySpin::StepUp() { Step(1); }
void CWeekdaySpin::StepDown() { Step(-1); }

// When no name matches, as with the blanks of a disabled field, the day held so far stays.
bool CWeekdaySpin::ReadBack() {
  static constexpr const char* kLower[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
  const std::string text = Shown();
  for (int d = 0; d <= 6; ++d) {
    if (text == timer::WeekdayText(d) || text == kLower[d]) {
      m_nWeekday = d;
      return true;
    }
  }
  return false;
}

// ============================================================ CDateSpinField

int CDateSpinField::DaysInMonth(int year, int month) {
  switch (month) {
    // Dividing by 4 is enough for the years the fields allow, 1998 to 2098, because 2000 was a
    // leap year and 2100 lies outside.
    case 2: return year % 4 == 0 ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
  }
}

void CDateSpinField::Redraw() {
  Show(Printf("%d", m_nMode == kYear ? m_nYear : m_nMode == kMonth ? m_nMonth : m_nDay));
}

void CDateSpinField::Step(int by) {
  switch (m_nMode) {
    case kYear:
      m_nYear = m_nYear + by > kLastYear ? kFirstYear : m_nYear + by < kFirstYear ? kLastYear : m_nYear + by;
      break;
    case kMonth:
      m_nMonth = static_cast<std::uint8_t>((m_nMonth - 1 + 12 + by) % 12 + 1);
      break;
    default: {
      // The limit comes from this field's own year and month, so the parent has to give them to
      // the day field as well.
      const int last = DaysInMonth(m_nYear, m_nMonth);
      m_nDay = static_cast<std::uint8_t>(m_nDay + by > last ? 1 : m_nDay + by < 1 ? last : m_nDay + by);
      break;
    }
  }
  Redraw();
  // A day step stays within its month and leaves nothing to correct, while a new year or month may
  // make the day too large.
  if (m_nMode != kDay) TellParent(WM_DATEFIELD_STEPPED, static_cast<WPARAM>(m_nMode));
}

void CDateSpinField::StepUp() { Step(1); }
void CDateSpinField::StepDown() { Step(-1); }

int CDateSpinField::ReadBack() const { return std::max(LeadingNumber(Shown()), 0); }

// ============================================================= CMenuDropList

void CMenuDropList::AddItem(const std::string& text) { AppendText(text, static_cast<int>(kFirstId), true); }

void CMenuDropList::Choose(int index) {
  if (index < 0 || index >= m_nItemCount) return;
  SendMessage(this, WM_COMMAND, kFirstId + static_cast<UINT>(index), 0);
}

LRESULT CMenuDropList::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const UINT id = MenuCommand(msg, wParam, lParam);
  if (id >= kFirstId && id <= kLastId) {
    m_nChosen = static_cast<int>(id - kFirstId);
    // The text is set before the message is posted, because the parent's handler reads the box to
    // learn the choice.
    SetText(ChosenItemText(id));
    PostMessage(GetParent(this), WM_DROPLIST_CHOICE, static_cast<WPARAM>(m_nChosen), 0);
    return 0;
  }
  return CMenuComboBase::WindowProc(msg, wParam, lParam);
}

// ========================================================== CRecModeDropList

void CRecModeDropList::AddItem(const std::string& text) { AppendText(text, static_cast<int>(kFirstId), true); }

void CRecModeDropList::DeleteItems() {
  if (!m_menu.IsNull())
    for (UINT id = kFirstId; id <= kLastId - 1; ++id) m_menu.DeleteMenu(id, MF_BYCOMMAND);
  // With the count at 0, Choose refuses any index until items are added. The chosen index and the
  // mode index are kept, so the mode outlives a rebuild of the list.
  m_nItemCount = 0;
}

void CRecModeDropList::Choose(int index) {
  if (index < 0 || index >= m_nItemCount) return;
  SendMessage(this, WM_COMMAND, kFirstId + static_cast<UINT>(index), 0);
}

void CRecModeDropList::Take(UINT id) {
  m_nChosen = static_cast<int>(id - kFirstId);
  const std::string text = ChosenItemText(id);
  SetText(text);
  // The mode is taken from the text and not from the position, so it does not depend on which
  // modes the list holds.
  m_nModeIndex = text == "MONO" ? 2 : text == "LP2" ? 1 : text == "LP4" ? 3 : 0;
}

LRESULT CRecModeDropList::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const UINT id = MenuCommand(msg, wParam, lParam);
  if (id >= kFirstId && id <= kLastId) {
    Take(id);
    return 0;
  }
  return CMenuComboBase::WindowProc(msg, wParam, lParam);
}
