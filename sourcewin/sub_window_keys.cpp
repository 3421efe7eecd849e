// The sub-window view's keyboard model: Tab groups, arrows within a group,
// Enter, Space, Escape, Delete, F1, F5, the Ctrl shortcuts, the 500 ms gate
// of held keys, the repeat timers of Up and Down, and the key sounds.
#include <string>

#include "app/api/main_bar.h"
#include "app/api/app_host.h"
#include "app/api/app_names.h"
#include "app/desktop_open.h"
#include "platform/core/clock.h"
#include "platform/core/sync.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "panes/source_part.h"
#include "sourcewin/sub_window_view.h"
#include "sourcewin/update_hints.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// How long a synthetic click holds the button.
constexpr std::uint32_t kClickHoldMs = 100;
// The group of list rows (Space is reported) and of the source label
// (Space clicks it).
constexpr int kGroupListRows = -3;
constexpr int kGroupLabel = -4;

// The main bar, whose help key and effect-sound cycle the view's keys reach.
CMainBarApi* MainBar(const CAppObjects* host) { return host != nullptr ? MainBarOf(host->MainBarWindow()) : nullptr; }

// Effect sounds.
constexpr int kSoundSelect = 0;
constexpr int kSoundStop = 1;
constexpr int kSoundStep = 3;
constexpr int kSoundEject = 4;
constexpr int kSoundRefresh = 6;
constexpr int kLoopSearch = 2;



// GetKeyState sets the high bit for a key that is down, which makes the value negative; the toggle
// bit alone leaves it positive.
bool Down(int vk) { return GetKeyState(vk) < 0; }

CDiscDeck* CurrentDeck(CAppHost* host) {
  return host != nullptr ? GetSourceDevice(host, host->CurrentFunction()) : nullptr;
}

void StartLoopSound(CAppSounds* host) {
  if (host != nullptr) host->SetLoopSound(kLoopSearch, 0);
}

// The looped sound of a search or a pause a key started: the main bar is
// told, so that it ends the sound once the source leaves that state.
void StartKeyLoopSound(CAppHost* host) {
  StartLoopSound(host);
  if (CMainBarApi* bar = MainBar(host)) bar->StartLoopMode();
}

void PlaySound(CAppSounds* host, int index) {
  if (host != nullptr) host->PlayEffectSound(index, 0, 0);
}

}  // namespace

// ================================================================ helpers

void CSubWindowView::SendSelfHint(HintCode code, int value1, int value2) {
  // OnUpdate is called directly instead of through the document, so the hint reaches this view
  // alone and has been handled when the call returns. The hint lives on the stack: a handler may
  // read it but not keep its address.
  const CUpdateHint h(hint::kCategoryAll, code, value1, value2);
  OnUpdate(nullptr, hint::kHintNumber, &h);
}

bool CSubWindowView::IsInputBlocked() const {
  const CAppHost* app = Host();
  return (app != nullptr && app->IsWaitCursorShown()) || HeldByClipEditor();
}

bool CSubWindowView::HeldByClipEditor() const {
  const CAppHost* app = Host();
  return app != nullptr && app->IsClipWindowVisible();
}

const KeyHotSpot* CSubWindowView::CurrentSpot() const {
  if (m_pHotSpots == nullptr || m_pHotSpotIndex == nullptr) return nullptr;
  const int i = *m_pHotSpotIndex;
  return i >= 0 && i < m_nHotSpotCount ? &m_pHotSpots[i] : nullptr;
}

void CSubWindowView::SetFocusToSpot(int index) {
  const KeyHotSpot& s = m_pHotSpots[index];
  CSkinContext::GetFocusHighlight().Set(s.flag, s.rc.left, s.rc.top, s.rc.right, s.rc.bottom, s.id);
}

bool CSubWindowView::ShowsFocusHighlight() const { return m_bHidden == 0 && GetActiveWindow() == GetFrameHwnd(); }

void CSubWindowView::DrawFocusHighlight(Dc& dc) {
  if (ShowsFocusHighlight()) CSkinContext::GetFocusHighlight().Draw(dc, GetSafeHwnd(), false);
}

void CSubWindowView::RedrawFocusHighlight() {
  if (IsWindow()) CSkinContext::GetFocusHighlight().Repaint(GetSafeHwnd());
}

void CSubWindowView::StartRepeat(int key) {
  if (IsWindow()) SetTimer(GetSafeHwnd(), key == VK_UP ? kTimerUp : kTimerDown, kKeyRepeatMs);
}

// The held key must be stored before this is called. The click pumps messages for 100 ms, in which
// the key may be released or the window destroyed; OnKeyUp has then cleared m_nHeldKey and no
// timer starts. So a short tap gives one click, and a long hold adds one per timer tick.
void CSubWindowView::ClickAndRepeat(int key) {
  const HWND self = GetSafeHwnd();
  ClickForKey(key, 1);
  if (plat::IsWindow(self) && m_nHeldKey == key) StartRepeat(key);
}

// Each tick asks the keyboard itself, so a hold also ends when the key-up message went to another
// window. A hold begun with Enter needs only Enter down, since the arrow is the focused spot's
// key; one begun with Ctrl needs both Ctrl and the arrow.
void CSubWindowView::OnRepeatTimer(UINT_PTR id) {
  const int key = id == kTimerUp ? VK_UP : VK_DOWN;
  const bool held = m_nHeldKey == key &&
                    ((m_bEnterHold != 0 && Down(VK_RETURN)) || (m_bCtrlHold != 0 && Down(VK_CONTROL) && Down(key)));
  if (!held) {
    KillTimer(GetSafeHwnd(), id);
    // A late tick for Up while Down is the held key stops Up's timer only and leaves Down's hold
    // alone.
    if (m_nHeldKey == key) {
      m_nHeldKey = 0;
      m_bCtrlHold = m_bEnterHold = 0;
    }
    return;
  }
  ClickForKey(key, 1);
}

// ============================================================== key down

void CSubWindowView::OnKeyDown(int key, int repeat, int flags) {
  const bool repeated = (flags & KF_REPEAT) != 0;
  const bool ctrl = Down(VK_CONTROL), shift = Down(VK_SHIFT);
  const CAppHost* app = Host();
  // 1. Blocked: Ctrl+Tab only.
  if (IsInputBlocked() || (app != nullptr && app->PcRemoteNotice() != 0)) {
    if (ctrl && key == VK_TAB) OnCtrlTab();
    return;
  }
  // 2. A held key counts once in 500 ms.
  const std::uint32_t now = GetTickCount();
  // The unsigned difference survives the wrap of the tick counter: from 0xFFFFFF00 to 0x00000100
  // it is 0x200, or 512 ms, which passes a 500 ms gate. Only accepted presses move the stored
  // tick. Below, the gate governs the Ctrl branch; Tab and the arrows follow each repeat.
  const bool accepted = !repeated || now - m_dwLastKeyTick >= kKeyRepeatMs;
  if (accepted) m_dwLastKeyTick = now;
  const HWND self = GetSafeHwnd();
  if (ctrl) {
    // 3.
    if (accepted) {
      // The sound comes before the shortcut, because OnKey looks at the deck's state as it is
      // before the click, and the click itself holds this call up for 100 ms.
      OnKey(key, repeat, flags);
      CtrlShortcut(key, flags);
      // The shortcut may have closed the window, and then no member may be touched.
      if (!plat::IsWindow(self)) return;
      AfterCtrlKey(key, repeat, flags);
    }
  } else {
    // 4.
    const KeyHotSpot* spot = CurrentSpot();
    switch (key) {
      case VK_TAB:
        if (shift) FocusPrevGroup();
        else FocusNextGroup();
        break;
      case VK_PRIOR:
      case VK_NEXT:
        if (!repeated) SendSelfHint(srchint::kPagePressed, key == VK_PRIOR ? 0 : 1);
        m_nHeldKey = key;
        break;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        const bool back = key == VK_LEFT || key == VK_UP;
        if (spot != nullptr && IsListSpot(*spot)) {
          SendSelfHint(back ? srchint::kKeyPrevious : srchint::kKeyNext, key == VK_LEFT || key == VK_RIGHT ? 1 : 0);
        } else if (spot != nullptr) {
          StepInGroup(back ? -1 : 1);
        }
        RedrawFocusHighlight();
        break;
      }
      default: break;
    }
  }
  if (!plat::IsWindow(self) || repeated) return;
  // 5.
  const KeyHotSpot* spot = CurrentSpot();
  // These keys also run while Ctrl is down, which is how Space can report 2. The spot was read
  // again, since Tab or an arrow may have moved it.
  switch (key) {
    case VK_RETURN: OnEnterKey(); break;
    case VK_ESCAPE: OnEscapeKey(); break;
    case VK_SPACE:
      if (spot == nullptr) break;
      if (spot->id == kGroupListRows) SendSelfHint(srchint::kSpaceOnRow, ctrl ? 2 : shift ? 1 : 0);
      else if (spot->id == kGroupLabel) ClickLeftEdge(spot->rc);
      break;
    case VK_DELETE: ClickForKey(VK_DELETE, 1); break;
    case VK_F1:
      if (CMainBarApi* bar = MainBar(Host())) bar->OnHelpKey();
      else desktop::OpenHelp();
      break;
    case VK_F5:
      if (IsKeyEnabled(VK_F5)) {
        PlaySound(Host(), kSoundRefresh);
        StartLoopSound(Host());
      }
      ClickForKey(VK_F5, 1);
      break;
    default: break;
  }
}

// Moves within the run of neighbouring entries that share the current id and wraps at its ends.
// With a group at 4 to 6, a step of 1 from 6 gives 7, past the last, and so 4; a step of -1 from 4
// gives 3 and so 6.
void CSubWindowView::StepInGroup(int step) {
  if (m_pHotSpots == nullptr || m_pHotSpotIndex == nullptr || m_nHotSpotCount <= 0) return;
  const int from = *m_pHotSpotIndex;
  const int group = m_pHotSpots[from].id;
  int first = from, last = from;
  while (first > 0 && m_pHotSpots[first - 1].id == group) --first;
  while (last + 1 < m_nHotSpotCount && m_pHotSpots[last + 1].id == group) ++last;
  int to = from + step;
  if (to < first) to = last;
  if (to > last) to = first;
  *m_pHotSpotIndex = to;
  if (to != from) SetFocusToSpot(to);
}

// The release made up here for another held key carries KF_REPEAT, because OnKeyUp drops a release
// without it. It ends that key's hold before m_nHeldKey is overwritten, after which the old key
// could no longer be found.
void CSubWindowView::CtrlShortcut(int key, int flags) {
  const bool repeated = (flags & KF_REPEAT) != 0;
  // A different key still held is let go first.
  if (m_nHeldKey != 0 && m_nHeldKey != key) OnKeyUp(m_nHeldKey, 1, KF_UP | KF_REPEAT);
  if (key == VK_UP || key == VK_DOWN) {
    // Both are set before the click, since ClickAndRepeat compares m_nHeldKey afterwards and the
    // release may come during the click.
    m_bCtrlHold = 1;
    m_nHeldKey = key;
    if (!repeated) ClickAndRepeat(key);
    return;
  }
  if (repeated) return;
  switch (key) {
    case VK_TAB: OnCtrlTab(); break;
    case VK_LEFT:
    case VK_RIGHT:
      m_nHeldKey = key;
      m_bCtrlHold = 1;
      SendSelfHint(srchint::kHoldBegins, key);
      break;
    case 'L': SendSelfHint(srchint::kActivate, 'L'); break;
    case 'B':
      if (!Down(VK_SHIFT)) ClickForKey('B', 1);
      else if (CMainBarApi* bar = MainBar(Host())) bar->CycleEffectSoundPattern();
      break;
    case 'P': ClickForKey(Down(VK_SHIFT) ? '?' : 'P', 1); break;
    case 'A': case 'E': case 'F': case 'K': case 'M': case 'N': case 'O': case 'R': case 'S': case 'T': case 'U':
    case 'Z':
      ClickForKey(key, 1);
      break;
    case kKeyGreater: ClickForKey('>', 1); break;
    case kKeyLess: ClickForKey('<', 1); break;
    default: break;
  }
}

void CSubWindowView::OnKey(int key, int /*repeat*/, int flags) {
  if (key == VK_TAB || (flags & KF_REPEAT) != 0 || !IsKeyEnabled(key)) return;
  const bool shift = Down(VK_SHIFT);
  switch (key) {
    case 'E': PlaySound(Host(), kSoundEject); break;
    case 'S': PlaySound(Host(), kSoundStop); break;
    case VK_UP:
    case VK_DOWN: PlaySound(Host(), kSoundStep); break;
    case 'P':
      if (!shift) {
        PlaySound(Host(), kSoundStep);
      } else {
        PlaySound(Host(), kSoundStop);
        CDiscDeck* deck = CurrentDeck(Host());
        // The looped sound goes with entering pause, so a deck already in pause, as read before
        // the click, does not start it.
        if (deck != nullptr && deck->CurrentPlayState() != PlayState::kPause) StartKeyLoopSound(Host());
      }
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      CDiscDeck* deck = CurrentDeck(Host());
      if (deck == nullptr) break;
      const PlayState state = deck->CurrentPlayState();
      if (state == PlayState::kPlay || state == PlayState::kPause || IsSearching(state)) {
        PlaySound(Host(), kSoundSelect);
        StartKeyLoopSound(Host());
      }
      break;
    }
    case 'B': PlaySound(Host(), kSoundSelect); break;
    default: break;
  }
}

// ================================================================ key up

void CSubWindowView::OnKeyUp(int key, int /*repeat*/, int flags) {
  // Windows sets the previous-state bit in each real key-up message, so this drops only calls made
  // without it.
  if ((flags & KF_REPEAT) == 0) return;
  const bool ctrlHold = m_bCtrlHold != 0, enterHold = m_bEnterHold != 0;
  if (key == VK_CONTROL) m_bCtrlHold = 0;
  if (key == VK_RETURN) m_bEnterHold = 0;
  // Releasing either half ends a hold: with Ctrl+Up, letting go of Ctrl or of Up does; with Enter
  // on an arrow spot, letting go of Enter does.
  const bool endsHold = key == VK_CONTROL || key == VK_RETURN || (key == m_nHeldKey && (ctrlHold || enterHold));
  switch (m_nHeldKey) {
    case VK_PRIOR:
    case VK_NEXT:
      if (key == m_nHeldKey) {
        SendSelfHint(srchint::kPageReleased, key == VK_PRIOR ? 0 : 1);
        m_nHeldKey = 0;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (endsHold) {
        m_nHeldKey = 0;
        SendSelfHint(srchint::kHoldEnds, key);
      }
      break;
    case VK_UP:
    case VK_DOWN:
      if (endsHold) {
        // The timer is found from m_nHeldKey, because the released key may be Ctrl or Enter; so it
        // is stopped before the field is cleared.
        if (IsWindow()) KillTimer(GetSafeHwnd(), m_nHeldKey == VK_UP ? kTimerUp : kTimerDown);
        m_nHeldKey = 0;
      }
      break;
    default: break;
  }
}

// ================================================================= Enter

void CSubWindowView::OnEnterKey() {
  const KeyHotSpot* spot = CurrentSpot();
  if (spot == nullptr) return;
  const int key = SpotKey(*spot);
  if (IsListSpot(*spot)) {
    SendSelfHint(srchint::kActivate, key);
  } else if (key == VK_F4) {
    OnCaptionButton(0);
  } else if (key == '>') {
    OnCaptionButton(1);
  } else if (key == '<') {
    OnCaptionButton(2);
  } else if (key == VK_LEFT || key == VK_RIGHT) {
    SendSelfHint(srchint::kHoldBegins, key);
    m_bEnterHold = 1;
    m_nHeldKey = key;
  } else if (key == VK_UP || key == VK_DOWN) {
    m_bEnterHold = 1;
    m_nHeldKey = key;
    ClickAndRepeat(key);
  } else {
    const RECT rc = spot->rc;
    ClickRightEdge(rc);
    RedrawFocusHighlight();
  }
}

// ================================================================ clicks

void CSubWindowView::ClickForKey(int key, int right) {
  // The first spot with the key is clicked. A key without a spot does nothing, so the hot-spot
  // table decides which of these shortcuts work in a view.
  for (int i = 0; i < m_nHotSpotCount && m_pHotSpots != nullptr; ++i) {
    if (SpotKey(m_pHotSpots[i]) != key) continue;
    const RECT rc = m_pHotSpots[i].rc;
    if (right == 1) ClickRightEdge(rc);
    else ClickLeftEdge(rc);
    return;
  }
}

namespace {

// Press, a pumped wait of 100 ms, release at the same point.
void SyntheticClick(Window* view, POINT pt) {
  const HWND self = view->GetSafeHwnd();
  SendMessage(self, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  // Nothing signals this event, so the wait lasts its full 100 ms while messages, a paint of the
  // pressed button among them, go on being handled.
  Event never(true, false);
  WaitPumping(never, kClickHoldMs);
  if (plat::IsWindow(self)) SendMessage(self, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

}  // namespace

void CSubWindowView::ClickRightEdge(const RECT& rc) {
  // Three pixels inside the edge and halfway down: a spot with right 120, top 40 and bottom 60 is
  // clicked at (117, 50).
  SyntheticClick(this, POINT{rc.right - 3, (rc.top + rc.bottom) / 2});
}

void CSubWindowView::ClickLeftEdge(const RECT& rc) {
  SyntheticClick(this, POINT{rc.left + 3, (rc.top + rc.bottom) / 2});
}

// =================================================================== Tab

void CSubWindowView::FocusNextGroup() {
  if (m_pHotSpots == nullptr || m_pHotSpotIndex == nullptr || m_nHotSpotCount <= 0) return;
  const int from = *m_pHotSpotIndex;
  const int group = m_pHotSpots[from].id;
  int to = from;
  while (to < m_nHotSpotCount && m_pHotSpots[to].id == group) ++to;
  // Past the last entry the focus returns to the first. With ids 1, 1, 2, 3, Tab goes from index 0
  // to 2, and from 3 to 0.
  if (to >= m_nHotSpotCount) to = 0;
  if (to == from) return;
  const bool leftList = IsListSpot(m_pHotSpots[from]);
  *m_pHotSpotIndex = to;
  if (IsListSpot(m_pHotSpots[to])) {
    SendSelfHint(srchint::kFocusEnters, m_pHotSpots[to].id, 1);
  } else {
    // Sent when the focus passes from a list to a plain spot; between two lists only kFocusEnters
    // goes out. It precedes SetFocusToSpot, so the highlight set last is the new spot's.
    if (leftList) SendSelfHint(srchint::kFocusLeavesForward, 0, static_cast<int>(GetPaneDisplayFlags()));
    SetFocusToSpot(to);
  }
  RedrawFocusHighlight();
}

void CSubWindowView::FocusPrevGroup() {
  if (m_pHotSpots == nullptr || m_pHotSpotIndex == nullptr || m_nHotSpotCount <= 0) return;
  const int from = *m_pHotSpotIndex;
  const int group = m_pHotSpots[from].id;
  int to = from;
  while (to > 0 && m_pHotSpots[to].id == group) --to;
  // The walk stops at 0 for two reasons: entry 0 is in another group and is the target, or the
  // current group begins there and the focus wraps to the last entry. Going back lands on a
  // group's last entry: with ids 1, 1, 2, 3, index 2 goes to 1, and 1 goes to 3.
  if (to == 0 && m_pHotSpots[0].id == group) to = m_nHotSpotCount - 1;
  if (to == from) return;
  const bool leftList = IsListSpot(m_pHotSpots[from]);
  *m_pHotSpotIndex = to;
  if (IsListSpot(m_pHotSpots[to])) {
    SendSelfHint(srchint::kFocusEnters, m_pHotSpots[to].id, 0);
  } else {
    if (leftList) SendSelfHint(srchint::kFocusLeavesBack, 0, static_cast<int>(GetPaneDisplayFlags()));
    SetFocusToSpot(to);
  }
  RedrawFocusHighlight();
}
