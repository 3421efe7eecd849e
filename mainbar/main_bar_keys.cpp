// The main bar's keyboard: Ctrl keys with their effect sounds, key repeat,
// the focus spots with their frame, Enter on the focused spot, and handing
// the focus to the other windows.
#include <algorithm>

#include "mainbar/main_bar_view.h"
#include "app/api/app_host.h"
#include "app/api/frames.h"
#include "app/quenday_doc.h"
#include "skin/volume_bar.h"
#include "platform/core/clock.h"
#include "platform/ui/msgbox.h"
#include "skin/focus_highlight.h"
#include "units/disc_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// The recording job's state while a track is being recorded: the
// transport keys and Enter's clicks leave the source alone then.
constexpr int kJobRecordingTrack = 3;
// The hint that tells the other windows the keyboard focus comes to them.
constexpr HintCode kHintPassFocus = HintCode::kResetActivePane;
// The effect sounds of the keys.
constexpr int kSoundBand = 0;
constexpr int kSoundStop = 1;
constexpr int kSoundPauseLoop = 2;
constexpr int kSoundStep = 3;
constexpr int kSoundWindow = 6;
// The key that types "<": the comma key (with Shift on most layouts; the
// window layer reports a "<" key of its own layout as this key too).
constexpr UINT kKeyLess = VK_OEM_COMMA;

bool IsDigitKey(UINT key) { return key >= '1' && key <= '9'; }
bool IsRepeatingKey(UINT key) { return key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN; }

// The view's timer that repeats a held key.
UINT_PTR RepeatTimerOf(UINT key) {
  switch (key) {
    case VK_PRIOR: return CQuendayView::kTimerVolumeUp;
    case VK_NEXT: return CQuendayView::kTimerVolumeDown;
    case VK_UP: return CQuendayView::kTimerRepeatPrevious;
    case VK_DOWN: return CQuendayView::kTimerRepeatNext;
    default: return 0;
  }
}

// Paused, or searching: the looped pause sound keeps running.
bool KeepsLoopSound(PlayState state) { return state == PlayState::kPause || IsSearching(state); }

bool IsShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// The frame window of a neighbour when it exists and shows.
Window* ShownFrame(CAppFrameApi* frame) {
  if (frame == nullptr) return nullptr;
  Window* w = frame->GetFrameWindow();
  return w != nullptr && w->IsWindow() && IsWindowVisible(w->GetSafeHwnd()) ? w : nullptr;
}

}  // namespace

// ================================================================ focus spots

RECT CQuendayView::GetHitRect(int id) const {
  // The plus half of the volume bar has no element of its own.
  RECT r = GetElementRect(id == kSpotVolumePlus ? kElVolume : id);
  switch (id) {
    case kElFunction:
    case kElTrack:
      r.top -= 2;
      r.right += 4;
      break;
    case kElDisc:
    case kElTime:
      r.top -= 2;
      r.left -= 6;
      break;
    case kElVolume: r.right = r.left + 15; break;
    case kSpotVolumePlus: r.left = r.right - 15; break;
    case 1: case 2: case 3: case 4: case 6: case 7: case 8: case 9: break;
    default: InflateRect(&r, 2, 2); break;
  }
  return r;
}

void CQuendayView::BuildFocusSpots(bool reset) {
  int n = 0;
  auto add = [this, &n](int group, int style, const RECT& rc, int value) {
    if (n >= kMaxFocusSpots) return;
    SetKeyHotSpot(m_spots.data(), n++, group, rc.left, rc.top, rc.right, rc.bottom, style, kFocusColor, 0, value);
  };
  auto upper = [&](std::initializer_list<int> ids) {
    for (int id : ids) add(kGroupUpper, kStyleUpper, GetHitRect(id), id);
  };
  const FunctionSlot s = GetCurrentSlot();
  upper({kElFunction, kElDisc, kElTrack, kElTime});
  const bar::Transport transport = RulesOf(s).transport;
  if (transport == bar::Transport::kDisc) upper({kElPlay, kElPause, kElStop, kElPrevious, kElNext});
  if (transport == bar::Transport::kTuner) upper({kElBand, kElPresetDown, kElPresetUp});
  upper({kElEasy, kElVolume, kSpotVolumePlus, kElToolbarSwitch, kElHelp, kElClose, kElMinimize});
  CAppHost* app = m_pHost;
  if (app != nullptr && app->ToolbarShown() != 0) {
    int buttons = 0;
    for (const auto& b : m_funcButtons) {
      if (!b || buttons >= kKindCount) continue;
      ++buttons;
      RECT rc = b->GetRect();
      rc.bottom -= 3;
      add(kGroupToolbar, kStyleToolbar, rc, kToolbarSpotBase + static_cast<int>(b->GetValue()));
    }
  }
  m_nSpots = n;
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  m_nSpotWidth = client.Width();
  if (reset || m_nFocus < 0 || m_nFocus >= m_nSpots) m_nFocus = 0;
}

void CQuendayView::SyncFocusSpots() {
  if (!IsWindow() || m_nSpots == 0) return;
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  // The upper row hangs on the right edge: a new width moves the spots.
  if (client.Width() != m_nSpotWidth) BuildFocusSpots(false);
}

// ================================================================ focus moves

void CQuendayView::NextGroup() {
  if (m_nSpots == 0) return;
  const int group = m_spots[static_cast<std::size_t>(m_nFocus)].id;
  for (int i = m_nFocus + 1; i < m_nSpots; ++i) {
    if (m_spots[static_cast<std::size_t>(i)].id != group) {
      m_nFocus = i;
      return;
    }
  }
  m_nFocus = 0;
}

void CQuendayView::PreviousGroup() {
  if (m_nSpots == 0) return;
  const int group = m_spots[static_cast<std::size_t>(m_nFocus)].id;
  for (int i = m_nFocus - 1; i >= 0; --i) {
    if (m_spots[static_cast<std::size_t>(i)].id != group) {
      m_nFocus = i;
      return;
    }
  }
  m_nFocus = m_nSpots - 1;
}

void CQuendayView::NextInGroup() {
  if (m_nSpots == 0) return;
  const int group = m_spots[static_cast<std::size_t>(m_nFocus)].id;
  const int next = m_nFocus + 1;
  if (next < m_nSpots && m_spots[static_cast<std::size_t>(next)].id == group) {
    m_nFocus = next;
    return;
  }
  // Round to the group's first spot.
  int first = m_nFocus;
  while (first > 0 && m_spots[static_cast<std::size_t>(first - 1)].id == group) --first;
  m_nFocus = first;
}

void CQuendayView::PreviousInGroup() {
  if (m_nSpots == 0) return;
  const int group = m_spots[static_cast<std::size_t>(m_nFocus)].id;
  const int previous = m_nFocus - 1;
  if (previous >= 0 && m_spots[static_cast<std::size_t>(previous)].id == group) {
    m_nFocus = previous;
    return;
  }
  // Round to the group's last spot.
  int last = m_nFocus;
  while (last + 1 < m_nSpots && m_spots[static_cast<std::size_t>(last + 1)].id == group) ++last;
  m_nFocus = last;
}

// =============================================================== focus frame

void CQuendayView::DrawFocus(Dc& dc, int index, bool on) {
  if (index < 0 || index >= m_nSpots) return;
  const KeyHotSpot& spot = m_spots[static_cast<std::size_t>(index)];
  if (on) {
    DrawAlphaFrame(dc, spot.rc.left, spot.rc.top, spot.rc.right, spot.rc.bottom, spot.flag);
    return;
  }
  // Off: the bar drawn again under the frame and 2 pixels around it, without
  // a frame of its own (the caller draws the new one).
  RECT area = spot.rc;
  InflateRect(&area, 2, 2);
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(area);
  const bool skipped = m_bSkipFocusFrame;
  m_bSkipFocusFrame = true;
  PaintBar(dc);
  m_bSkipFocusFrame = skipped;
  dc.RestoreDC(saved);
}

void CQuendayView::PaintFocus(Dc& dc) {
  if (m_bSkipFocusFrame) return;
  SyncFocusSpots();
  DrawFocus(dc, m_nFocus, true);
}

void CQuendayView::RedrawFocus() {
  if (!IsWindow() || m_bFirstPaint || m_nSpots == 0) return;
  SyncFocusSpots();
  ClientDc dc(GetSafeHwnd());
  DrawFocus(dc, m_nFocus, true);
}

void CQuendayView::MoveFocus(int from) {
  if (from == m_nFocus || !IsWindow() || m_bFirstPaint) return;
  ClientDc dc(GetSafeHwnd());
  DrawFocus(dc, from, false);
  DrawFocus(dc, m_nFocus, true);
}

// ======================================================================= keys

void CQuendayView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CAppHost* app = m_pHost;
  if (app == nullptr || app->IsEasyBarActive() || !app->IsReady()) return;
  const bool isRepeat = (flags & KF_REPEAT) != 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // 1. Busy: only Ctrl+Tab hands the focus on.
  if (app->IsWaitCursorShown() || m_bBusy || app->PcRemoteNotice() != 0) {
    if (ctrl && key == VK_TAB) PassFocus();
    return;
  }
  // 2. A held key counts every 500 ms only.
  const std::uint32_t now = GetTickCount();
  const bool accepted = !isRepeat || now - m_dwLastKeyTick >= kKeyRepeatMs;
  if (accepted) m_dwLastKeyTick = now;
  if (!ctrl) {
    // 3. The focus moves.
    SyncFocusSpots();
    const int before = m_nFocus;
    switch (key) {
      case VK_TAB: IsShiftDown() ? PreviousGroup() : NextGroup(); break;
      case VK_LEFT: case VK_UP: PreviousInGroup(); break;
      case VK_RIGHT: case VK_DOWN: NextInGroup(); break;
      default: break;
    }
    MoveFocus(before);
  } else if (accepted) {
    // 4. The Ctrl keys.
    OnKeySound(key, repeat, flags);
    OnKeyAction(key, repeat, flags);
    OnKeyRelease(key, repeat, flags);
  }
  // 5.
  if (!isRepeat) {
    if (key == VK_RETURN) ActivateFocus();
    else if (key == VK_F1) OnHelpKey();
  }
}

void CQuendayView::OnKeyUp(UINT key, UINT /*repeat*/, UINT /*flags*/) {
  const bool ctrlHeld = m_bCtrlHeld;
  if (key == VK_CONTROL) m_bCtrlHeld = false;
  if (m_nRepeatKey == 0) return;
  if (key == VK_CONTROL || key == VK_RETURN || (key == m_nRepeatKey && ctrlHeld)) EndKeyRepeat();
}

void CQuendayView::EndKeyRepeat() {
  const UINT_PTR timer = RepeatTimerOf(m_nRepeatKey);
  if (timer != 0 && IsWindow()) KillTimer(GetSafeHwnd(), timer);
  m_nRepeatKey = 0;
}

void CQuendayView::OnKeySound(UINT key, UINT /*repeat*/, UINT flags) {
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  // Up and Down sound with every step they take.
  if (key == VK_UP || key == VK_DOWN) {
    if (CanRepeatKey(key)) app->PlayEffectSound(kSoundStep, 0, 0);
    return;
  }
  if ((flags & KF_REPEAT) != 0 || !CanRepeatKey(key)) return;
  const bool shift = IsShiftDown();
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT: app->PlayEffectSound(kSoundStep, 0, 1); break;
    case 'Q':
    case 'W': app->PlayEffectSound(kSoundWindow, 0, 0); break;
    case 'B':
      // The band key does nothing while recording runs: no sound either.
      if (!shift && !IsRecording()) app->PlayEffectSound(kSoundBand, 0, 0);
      break;
    case 'P':
      if (!shift) {
        app->PlayEffectSound(kSoundStep, 0, 0);
        break;
      }
      app->PlayEffectSound(kSoundStop, 0, 0);
      if (CDiscDeck* source = GetCurrentSource(); source != nullptr && source->CurrentPlayState() != PlayState::kPause) {
        app->SetLoopSound(kSoundPauseLoop, 0);
        m_bLoopSound = true;
      }
      break;
    case 'S': app->PlayEffectSound(kSoundStop, 0, 0); break;
    default:
      if (IsDigitKey(key)) app->PlayEffectSound(kSoundWindow, 0, 0);
      break;
  }
}

void CQuendayView::OnKeyRelease(UINT key, UINT /*repeat*/, UINT /*flags*/) {
  if (key <= static_cast<UINT>(VK_SPACE)) return;
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  if (key == VK_PRIOR || key == VK_NEXT) {
    app->StopEffectSound(0);
  } else if (key == 'P') {
    CDiscDeck* source = GetCurrentSource();
    if (source == nullptr || source->GetTrackCount(source->GetCurrentDisc()) <= 0) UpdateLoopSound();
  }
}

bool CQuendayView::IsUsable(const CSkinButton* button) {
  return button != nullptr && (button->GetState() & (CSkinButton::kDisabled | CSkinButton::kHidden)) == 0;
}

bool CQuendayView::IsFunctionUsable(const CSkinButton* button) {
  // The function buttons exist whether or not the toolbar shows them: a
  // button not drawn yet counts as there.
  return button != nullptr && (button->GetState() & CSkinButton::kDisabled) == 0;
}

CSkinButton* CQuendayView::FunctionButtonAt(int position) const {
  if (position < 0) return nullptr;
  for (const auto& b : m_funcButtons) {
    if (!b) continue;
    if (position-- == 0) return b.get();
  }
  return nullptr;
}

bool CQuendayView::CanRepeatKey(UINT key) {
  auto element = [this](int e) { return IsShown(e) && IsUsable(GetButton(e)); };
  auto kindButton = [this](int kind) { return IsFunctionUsable(GetFunctionButton(kind)); };
  const bool tuner = IsTunerShown();
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
      if (!m_pVolume || !m_pVolume->IsEnabled()) return false;
      int minimum = 0, maximum = 0, level = 0;
      m_pVolume->GetRange(&minimum, &maximum, &level);
      return key == VK_PRIOR ? level < maximum : level > minimum;
    }
    case VK_UP: return element(tuner ? kElPresetUp : kElPrevious);
    case VK_DOWN: return element(tuner ? kElPresetDown : kElNext);
    case 'B': return tuner && element(kElBand);
    case 'P': return element(kElPlay);
    case 'S': return element(kElStop);
    case 'Q': return kindButton(kKindRecWindow);
    case 'W': return kindButton(kKindOption);
    default:
      if (IsDigitKey(key)) {
        const CSkinButton* b = FunctionButtonAt(static_cast<int>(key - '1'));
        if (!IsFunctionUsable(b)) return false;
        const auto kind = static_cast<int>(b->GetValue());
        return kind != kKindRecWindow && kind != kKindOption;
      }
      return false;
  }
}

void CQuendayView::OnKeyAction(UINT key, UINT /*repeat*/, UINT flags) {
  const bool isRepeat = (flags & KF_REPEAT) != 0;
  // 1. Another key that repeats ends as if it had been released.
  if (m_nRepeatKey != 0 && m_nRepeatKey != key) EndKeyRepeat();
  const bool clip = IsClipVisible();
  const bool transportFree = RecordingJobState() != kJobRecordingTrack && !clip;

  // 4. The held keys: the volume, and the tracks or presets.
  if (IsRepeatingKey(key)) {
    m_nRepeatKey = key;
    m_bCtrlHeld = true;
    if (isRepeat) return;  // the timer steps from now on
    // Page Up/Down step the volume, Up/Down the tracks (presets on the
    // tuner); a key without its target starts nothing.
    bool target = false;
    if (key == VK_PRIOR || key == VK_NEXT)
      target = m_pVolume && m_pVolume->IsEnabled();
    else if (transportFree)
      target = IsTunerShown() ? GetTuner() != nullptr : GetCurrentSource() != nullptr;
    if (!target) return;
    // The timer runs before the first step: a step that waits for the unit
    // pumps messages, and the key's release may come in meanwhile.
    if (IsWindow()) SetTimer(GetSafeHwnd(), RepeatTimerOf(key), kKeyRepeatMs);
    StepRepeat(RepeatTimerOf(key));
    return;
  }
  // 2. The rest of the table, once per press.
  if (isRepeat) return;
  const bool shift = IsShiftDown();
  switch (key) {
    case VK_TAB: PassFocus(); break;
    case 'B':
      if (shift) {
        CycleEffectSoundPattern();
      } else if (!IsRecording()) {
        if (CTuner* tuner = GetTuner()) tuner->SelectBand(255);
      }
      break;
    case 'P':
    case 'S': {
      CDiscDeck* source = GetCurrentSource();
      if (source == nullptr || !transportFree) break;
      if (key == 'S') source->Stop();
      else if (shift) source->Pause();
      else source->Play();
      break;
    }
    case 'Q':
      if (!IsRecording() && !clip) OpenRecordingWindow();
      break;
    case 'W':
      if (!IsRecording()) OpenOptionDialog();
      break;
    case kKeyLess:
      if (!clip) MinimizeMainWindow();
      break;
    default:
      if (IsDigitKey(key)) {
        // 3. The function button at that place of the toolbar.
        const CSkinButton* b = FunctionButtonAt(static_cast<int>(key - '1'));
        if (b == nullptr || (b->GetState() & CSkinButton::kDisabled) != 0) break;
        const auto kind = static_cast<int>(b->GetValue());
        // Rec window and Option have keys of their own (Q, W); checked before
        // the recording question, so that no recording stops for nothing.
        if (kind == kKindRecWindow || kind == kKindOption) break;
        OpenFunctionKind(kind);
      }
      break;
  }
}

void CQuendayView::OpenFunctionKind(int kind) {
  if (kind != kKindTimer) {
    if (!IsFunctionUsable(GetFunctionButton(kind))) return;
    if (IsRecording()) {
      if (IsRecordingWindowShown()) return;
      if (!ConfirmStopRecording(MB_ICONWARNING)) return;
    }
    const CSystemUnit* unit = Unit();
    if (kind == kKindMd && unit != nullptr && unit->IsDvdSystem() && m_bDvdBackground) return;
  }
  FunctionSlot s = slot::kNone;
  int windowKind = 0;
  ResolveButtonKind(kind, &s, &windowKind);
  ShowSourceWindow(s, windowKind, kind);
}

// ================================================================ Enter, focus

void CQuendayView::ActivateFocus() {
  SyncFocusSpots();
  if (m_nSpots == 0) return;
  const KeyHotSpot spot = m_spots[static_cast<std::size_t>(m_nFocus)];
  const int id = spot.value;
  switch (id) {
    case kElClose: OnExit(); return;
    case kElHelp: OnHelpKey(); return;
    case kElToolbarSwitch:
      ToggleToolbar(false);
      BuildFocusSpots(false);
      return;
    case kElMinimize:
      if (!IsClipVisible()) MinimizeMainWindow();
      return;
    case kElVolume:
    case kSpotVolumePlus:
      if (m_pVolume) m_pVolume->StepLevel(id != kElVolume);
      return;
    case kElEasy:
      if (!IsRecording() && !IsClipVisible()) SwitchToEasyMode();
      return;
    default: break;
  }
  if (id >= kToolbarSpotBase) {
    OpenFunctionKind(id - kToolbarSpotBase);
    return;
  }
  if (id == kElFunction || (id >= kElDisc && id <= kElBand)) {
    if (RecordingJobState() == kJobRecordingTrack || !IsWindow()) return;
    // A click of the mouse 2 pixels inside the spot: the press now, the
    // release 100 ms later; the click dispatch runs once this key is done.
    m_lClickPoint = MAKELPARAM(spot.rc.left + 2, spot.rc.top + 2);
    PostMessage(this, WM_LBUTTONDOWN, MK_LBUTTON, m_lClickPoint);
    SetTimer(GetSafeHwnd(), kTimerClickRelease, kClickReleaseMs, &CQuendayView::OnClickReleaseTimer);
  }
}

void CQuendayView::OnClickReleaseTimer(HWND hwnd, UINT /*msg*/, UINT_PTR id, DWORD /*tick*/) {
  KillTimer(hwnd, id);
  if (auto* view = dynamic_cast<CQuendayView*>(hwnd); view != nullptr && view->IsWindow())
    PostMessage(view, WM_LBUTTONUP, 0, view->m_lClickPoint);
}

void CQuendayView::PassFocus() {
  if (IsWindow())
    for (UINT_PTR id : {kTimerRepeatPrevious, kTimerRepeatNext, kTimerVolumeUp, kTimerVolumeDown})
      KillTimer(GetSafeHwnd(), id);
  m_nRepeatKey = 0;
  BroadcastHint(hint::kCategoryAll, kHintPassFocus, 0);
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  // The windows that take the focus, in this order; a source or recording
  // window whose view is hidden does not count.
  auto disc = [](CDiscWinApi* w) { return w != nullptr && w->IsHidden() == 0 ? ShownFrame(w) : nullptr; };
  Window* target = disc(app->GetRecordingWindow());
  if (target == nullptr) target = disc(app->GetSourceWindow());
  if (target == nullptr) target = ShownFrame(app->GetFrame(WindowKind::kSearchResult));
  if (target == nullptr) target = ShownFrame(app->GetTimerWindow());
  if (target == nullptr) target = ShownFrame(app->GetClipWindow());
  if (target == nullptr) target = ShownFrame(app->GetClipViewer());
  if (target != nullptr) SetActiveWindow(target->GetSafeHwnd());
}

// ============================================================= looping sound

void CQuendayView::UpdateLoopSound() {
  if (!m_bLoopSound) return;
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  CDiscDeck* source = GetCurrentSource();
  const PlayState state = source != nullptr ? source->CurrentPlayState() : PlayState::kStop;
  if (app->GetLoopSound(0) != -1) {
    if (KeepsLoopSound(state)) return;
    app->SetLoopSound(-1, 0);
    m_dwLoopStopTick = GetTickCount();
    return;
  }
  if (GetTickCount() == m_dwLoopStopTick && KeepsLoopSound(state)) app->SetLoopSound(kSoundPauseLoop, 0);
  else m_bLoopSound = false;
}
