// The tuner's entry fields.
#include "radio/tuner_fields.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/core/clock.h"
#include "platform/core/codepage.h"
#include "skin/focus_navigator.h"
#include "skin/skin_button.h"
#include "units/tuner.h"

namespace {

// The presses of one direction, shared by every frequency field.
struct PressSeries {
  int count = 0;
  std::uint32_t last = 0;
  // False until a direction's first press, which then takes its own time as the previous one and
  // so counts as quick.
  bool started = false;
};
std::array<PressSeries, 2>& Presses() {
  static std::array<PressSeries, 2> presses;
  return presses;
}

// The direction doubles as the index into Presses(), so the two values must stay 0 and 1.
constexpr int kUp = 0;
constexpr int kDown = 1;

}  // namespace

// ---------------------------------------------------------------------------
// CFreqDisplay

CFreqDisplay::CFreqDisplay(int regionCode) : m_nRegion(regionCode) {}

void CFreqDisplay::ResetPressCounters() { Presses() = {}; }

// Needs a tuner; its callers test for one. The frequency is read before the seek command because
// ShowFrequency recognises the end of the round by meeting it again, and m_bSameOnce is cleared so
// that a match from an earlier seek does not count towards this one.
void CFreqDisplay::StartSeek(int direction) {
  m_nRemembered = m_pTuner->GetFrequency();
  m_bSameOnce = false;
  direction == kUp ? m_pTuner->SeekUp() : m_pTuner->SeekDown();
  m_nFastState = direction == kUp ? kSeekingUp : kSeekingDown;
}

// Eleven presses of one direction 200 ms apart give ten single steps and then, as the count
// reaches 11, a seek. The field needs no timer for this: each press compares itself with the last
// one of its direction.
void CFreqDisplay::Press(int direction) {
  if (m_pTuner == nullptr) return;
  PressSeries& p = Presses()[static_cast<std::size_t>(direction)];
  const std::uint32_t now = plat::GetTickCount();
  if (!p.started) {
    p.started = true;
    p.last = now;
  }
  // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x10
  // gives 272 ms, still quick.
  const bool quick = now - p.last < kQuickPressMs;
  // Only a seek in the pressed direction swallows the press; a press against the seek goes on to
  // step or seek the other way.
  const bool seeking = m_nFastState == (direction == kUp ? kSeekingUp : kSeekingDown);
  p.last = now;
  if (seeking) {
    p.count = 0;  // a seek runs: the press only starts a new series
    return;
  }
  if (quick && ++p.count > kQuickPressesBeforeSeek) {
    p.count = 0;
    StartSeek(direction);
    return;
  }
  direction == kUp ? m_pTuner->TuneUp() : m_pTuner->TuneDown();
  if (!quick) m_nFastState = kNone;
}

void CFreqDisplay::StepUp() { Press(kUp); }
void CFreqDisplay::StepDown() { Press(kDown); }

void CFreqDisplay::OnArrowPress(plat::POINT pt) {
  const bool up = m_up.HitTest(pt);
  if (!up && !m_down.HitTest(pt)) return;
  CSkinButton& arrow = up ? m_up : m_down;
  {
    plat::ClientDc dc(GetSafeHwnd());
    arrow.SetPressed(dc, 1);
  }
  up ? StepUp() : StepDown();
  std::uint32_t tick = plat::GetTickCount();
  while (PumpWhileButtonDown()) {
    // The pump runs messages, and one of them may destroy the window, so the handle is tested here
    // and again after the loop, before anything is drawn.
    if (!GetSafeHwnd()) return;
    const std::uint32_t now = plat::GetTickCount();
    if (now - tick < kHoldSeekMs) continue;
    // Restarts the wait, so an arrow held for 3.5 seconds starts a seek at about 1, 2 and 3
    // seconds, each from the frequency then current.
    tick = now;
    plat::POINT cursor;
    plat::GetCursorPos(&cursor);
    plat::ScreenToClient(GetSafeHwnd(), &cursor);
    // The cursor is asked for anew because pt holds only the point of the press; sliding off the
    // arrow pauses the seeks without ending the hold.
    if (arrow.HitTest(cursor) && m_pTuner != nullptr) StartSeek(up ? kUp : kDown);
  }
  if (!GetSafeHwnd()) return;
  plat::ClientDc dc(GetSafeHwnd());
  arrow.SetPressed(dc, 0);
}

std::string CFreqDisplay::FormatFrequency(int band, int f, int region) {
  const bool mhz = band == CTuner::kBandFm || band == CTuner::kBandSw;
  if (f == 0) return mhz ? "--- MHz" : "--- kHz";
  char text[32];
  if (band == CTuner::kBandFm) {
    if (region == 0 || region == 1 || region == 7)
      std::snprintf(text, sizeof text, "%d.%d MHz", f / 100, (f % 100) / 10);
    else
      std::snprintf(text, sizeof text, "%d.%02d MHz", f / 100, f % 100);
  } else if (band == CTuner::kBandSw) {
    std::snprintf(text, sizeof text, "%d.%03d MHz", f / 1000, f % 1000);
  } else {
    std::snprintf(text, sizeof text, "%d kHz", f);
  }
  return text;
}

void CFreqDisplay::ShowFrequency() {
  if (m_pTuner == nullptr) return;
  CTuner::Station station;
  m_pTuner->GetCurrentStation(&station);
  const int f = station.frequency;
  // Zero in m_nRemembered means that no seek is being watched. Reports in between do not clear
  // m_bSameOnce: after a start at 8750 the reports 8750, 8760, 8750 end the seek at the third.
  if (m_nRemembered != 0 && f == m_nRemembered) {
    if (!m_bSameOnce) {
      m_bSameOnce = true;
    } else {
      m_pTuner->EndTuning();
      m_bSameOnce = false;
      m_nRemembered = 0;
      m_nFastState = kNone;
    }
  }
  const std::string text = FormatFrequency(station.bandIndex, f, m_nRegion);
  if (GetText() != text) SetText(text);
}

// ---------------------------------------------------------------------------
// CPresetNoSpin

void CPresetNoSpin::StepUp() {
  // With a maximum of 20, a step up from 20 gives 1, and StepDown takes 1 back to 20.
  m_nValue = m_nValue + 1 > m_nMax ? 1 : m_nValue + 1;
  Announce(m_nValue);
}

void CPresetNoSpin::StepDown() {
  m_nValue = m_nValue - 1 < 1 ? m_nMax : m_nValue - 1;
  Announce(m_nValue);
}

// The clamp uses the maximum of the moment, so a larger value needs SetMaximum first: 5 against
// the initial maximum of 1 becomes 1.
void CPresetNoSpin::SetValue(int v) { m_nValue = v > 0 ? std::min(v, m_nMax) : 1; }

// v only decides between showing and clearing; the number written is m_nValue, so callers pass the
// current value.
void CPresetNoSpin::Announce(int v) {
  if (v == CTuner::kNoPreset || v < 1 || v > m_nMax)
    SetText("");
  else
    Show();
  if (plat::HWND parent = plat::GetParent(GetSafeHwnd())) plat::PostMessage(parent, WM_TUNER_PRESET_NUMBER, 1, 0);
}

void CPresetNoSpin::Show() { SetText(std::to_string(m_nValue)); }

// ---------------------------------------------------------------------------
// CPresetNoField

void CPresetNoField::SetValue(int v) {
  if (v == CTuner::kNoPreset || v < 1 || v > m_nMax) {
    SetText("   ");
    SetText("");
  } else {
    SetText(std::to_string(v));
  }
}

// Only the tuner is stepped. The number in the field changes when a station report brings the new
// preset through SetValue.
void CPresetNoField::StepUp() {
  if (m_pTuner != nullptr) m_pTuner->PresetUp();
}

void CPresetNoField::StepDown() {
  if (m_pTuner != nullptr) m_pTuner->PresetDown();
}

// ---------------------------------------------------------------------------
// CPresetTextEdit, CAreaMenuWnd

CAreaMenuWnd::CAreaMenuWnd() : m_menu(plat::Menu::CreatePopupMenu()) {}

void CAreaMenuWnd::OpenList(int screenX, int screenY) {
  m_menu.TrackPopupMenu(plat::TPM_LEFTBUTTON | plat::TPM_LEFTALIGN, screenX, screenY, GetSafeHwnd());
}

void CAreaMenuWnd::Choose(int index) {
  m_nChoice = index;
  std::string text = m_menu.GetMenuString(kFirstCommand + static_cast<plat::UINT>(index), plat::MF_BYCOMMAND);
  // The menu's texts are in the code page; a code page without the
  // full-width space has no area names that hold one.
  const std::string wholeCountry = plat::FromUtf8("全国");
  const std::string wideSpace = plat::FromUtf8("　");
  if (text != wholeCountry) {
    // A "?" stands for a space the code page lacks; searching for it would cut a name at a real
    // question mark.
    const auto at = wideSpace == "?" ? std::string::npos : text.find(wideSpace);
    text = at == std::string::npos ? std::string() : text.substr(0, at);
  }
  SetText(text);
  if (plat::HWND parent = plat::GetParent(GetSafeHwnd())) plat::PostMessage(parent, WM_TUNER_STATION_CHANGED, 0, 0);
}

plat::LRESULT CAreaMenuWnd::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (msg == plat::WM_COMMAND) {
    const plat::UINT id = plat::LOWORD(wParam);
    if (id >= kFirstCommand && id <= kLastCommand) {
      Choose(static_cast<int>(id - kFirstCommand));
      return 0;
    }
  }
  return CSkinComboBox::WindowProc(msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The preset dialogs' shared pieces

bool presetdlg::MemoryButtonPictures(plat::UINT id, int* up, int* down) {
  if (id != kMemoryId && id != kMemoryCancelId) return false;
  *up = id == kMemoryId ? 658 : 2334;
  *down = id == kMemoryId ? 659 : 2333;
  return true;
}

bool presetdlg::MoveFocus(CFocusNavigator& nav, plat::UINT key) {
  switch (key) {
    case plat::VK_TAB:
      (plat::GetKeyState(plat::VK_SHIFT) & 0x8000) != 0 ? nav.PrevGroup() : nav.NextGroup();
      return true;
    case plat::VK_UP:
      nav.MovePrevInGroup();
      return true;
    case plat::VK_DOWN:
      nav.MoveNextInGroup();
      return true;
    default:
      return false;
  }
}

// On false the button has not been redrawn nor the capture released. The owner object must outlive
// the loop, since its handle is read after each round of messages.
bool presetdlg::HoldButton(plat::Window* owner, CSkinButton& button) {
  {
    plat::ClientDc dc(owner->GetSafeHwnd());
    button.SetPressed(dc, 1);
  }
  while (CSpinEdit::PumpWhileButtonDown()) {
    if (!owner->GetSafeHwnd()) return false;
  }
  {
    plat::ClientDc dc(owner->GetSafeHwnd());
    button.SetPressed(dc, 0);
  }
  plat::ReleaseCapture();
  return true;
}
