// The clip editor without the mouse: the frame's focus items and key
// filter, the view's keys, the Ctrl shortcuts with the main bar's key
// sounds, and searches that run while their keys are held.
#include "app/api/app_host.h"
#include "app/api/main_bar.h"
#include "clips/clip_viewer.h"
#include "clips/clip_win.h"
#include "panes/source_part.h"
#include "units/disc_deck.h"

using namespace plat;

namespace {

// Effect sounds of the shortcuts (as the main bar's keys).
constexpr int kSoundSearch = 0;
constexpr int kSoundStop = 1;
constexpr int kSoundPauseLoop = 2;
constexpr int kSoundPlay = 3;

bool IsEnterOrSpace(int key) { return key == VK_RETURN || key == VK_SPACE; }

// The looped key sound of a search or pause; the main bar ends it once the
// source leaves that state.
void StartLoopSound(CAppHost* app) {
  app->SetLoopSound(kSoundPauseLoop, 0);
  if (CMainBarApi* bar = MainBarOf(app->MainBarWindow())) bar->StartLoopMode();
}

}  // namespace

// ---------------------------------------------------------------- the view

void CClipView::StartSearch(bool forward) {
  if (!m_pAccess) return;
  if (forward) m_pAccess->FastForward();
  else m_pAccess->FastReverse();
  m_bSearchSent = true;
}

void CClipView::EndRunningSearch() {
  if (!m_pAccess) return;
  const PlayState state = DeckState();
  // The changers report no search state: a search sent from here is ended
  // as well, so that it does not run on after its key or button is let go.
  if (IsSearching(state) || m_bSearchSent) m_pAccess->EndSearch();
  // With the flag cleared, a second call sends nothing more unless the deck still reports a
  // search.
  m_bSearchSent = false;
}

// Without Ctrl the keys work on the frame's focus items; with Ctrl they are shortcuts. Arrow
// repeats keep moving the focus, whereas a transport item answers to a fresh press only, so a held
// Enter does not send its command again and again.
void CClipView::OnKeyDown(int key, std::uint32_t flags) {
  const bool fresh = !CClipKeyGate::IsRepeat(flags);
  const bool accepted = m_keyGate.Accept(flags);
  if (!IsKeyDown(VK_CONTROL)) {
    const int item = m_pFrame->GetCurrent();
    if (IsEnterOrSpace(key) && fresh && item >= CClipWin::kItemPlay && item <= CClipWin::kItemForward)
      m_pFrame->ActivateTransportItem(item);
    else if (key == VK_LEFT) m_pFrame->MovePrevInGroup();
    else if (key == VK_RIGHT) m_pFrame->MoveNextInGroup();
    return;
  }
  if (!accepted) return;
  // The sound comes first because it depends on the state before the command: Shift+P while
  // playing starts the loop sound, Shift+P in pause gives only the stop sound. Both calls drop
  // auto-repeats, so a held shortcut acts once.
  PlayKeySound(key, flags);
  OnShortcutKey(key, flags);
}

void CClipView::PlayKeySound(int key, std::uint32_t flags) {
  CAppHost* app = m_pHost;
  if (app == nullptr || CClipKeyGate::IsRepeat(flags)) return;
  PlayState state = PlayState::kStop;
  if (m_pAccess) m_pAccess->GetPlayState(&state);
  switch (key) {
    case 'S': app->PlayEffectSound(kSoundStop, 0, 0); break;
    case 'P':
      if (!IsKeyDown(VK_SHIFT)) {
        app->PlayEffectSound(kSoundPlay, 0, 0);
      } else {
        app->PlayEffectSound(kSoundStop, 0, 0);
        if (state != PlayState::kPause) StartLoopSound(app);
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // From stop the arrows stay silent, although OnShortcutKey sends the search all the same.
      if (state == PlayState::kPlay || state == PlayState::kPause || IsSearching(state)) {
        app->PlayEffectSound(kSoundSearch, 0, 0);
        StartLoopSound(app);
      }
      break;
    default: break;
  }
}

void CClipView::OnShortcutKey(int key, std::uint32_t flags) {
  if (CClipKeyGate::IsRepeat(flags)) return;
  // Another key ends the search of the arrow held so far.
  if (m_nSearchKey != 0 && key != m_nSearchKey) OnKeyUp(m_nSearchKey, 0);
  // Minimizing needs no source, so it is handled before the test of m_pAccess.
  if (key == VK_OEM_COMMA) {
    MinimizeEditor();
    return;
  }
  if (!m_pAccess) return;
  PlayState state = PlayState::kStop;
  switch (key) {
    case 'S':
      SetTransportLamps(PlayState::kStop);
      m_pAccess->Stop();
      break;
    case 'P':
      if (IsKeyDown(VK_SHIFT)) {
        SetTransportLamps(PlayState::kPause);
        m_pAccess->Pause();
      } else if (m_pAccess->GetPlayState(&state) == 1 && state != PlayState::kPlay) {
        SetTransportLamps(PlayState::kPlay);
        m_pAccess->Play();
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // Kept so that OnKeyUp knows which key's release ends this search, and a different shortcut
      // can end it first.
      m_nSearchKey = key;
      m_bKeySearch = true;
      StartSearch(key == VK_RIGHT);
      break;
    default: break;
  }
}

// Two kinds of search end here. One started with Enter or Space on a focus item ends when that key
// is let go; one started with Ctrl and an arrow ends with the arrow or with Ctrl, whichever comes
// up first. If Ctrl is let go before Right, m_nSearchKey becomes 0 and the later release of Right
// does nothing.
void CClipView::OnKeyUp(int key, std::uint32_t) {
  if (key == VK_CONTROL) m_bKeySearch = false;
  if (IsEnterOrSpace(key)) EndRunningSearch();
  if (m_nSearchKey != 0 && (key == VK_CONTROL || key == VK_RETURN || (key == m_nSearchKey && m_bKeySearch))) {
    EndRunningSearch();
    m_nSearchKey = 0;
  }
}

// ---------------------------------------------------------------- the frame

void CClipWin::ActivateTransportItem(int item) {
  CClipSourceAccess* access = m_pView != nullptr ? m_pView->Access() : nullptr;
  if (access == nullptr) return;
  PlayState state = PlayState::kStop;
  access->GetPlayState(&state);
  switch (item) {
    case kItemPlay:
      m_pView->SetTransportLamps(PlayState::kPlay);
      // From pause the Play item sends Pause, not Play, while the lamps already show play; a
      // source that is playing gets no command.
      if (state == PlayState::kPause) access->Pause();
      else if (state != PlayState::kPlay) access->Play();
      break;
    case kItemPause:
      m_pView->SetTransportLamps(PlayState::kPause);
      access->Pause();
      break;
    case kItemStop:
      m_pView->SetTransportLamps(PlayState::kStop);
      access->Stop();
      break;
    case kItemRewind:
      // A search already running in this direction is not sent again. The view's OnKeyUp ends it
      // when Enter or Space is let go.
      if (state != PlayState::kSearchBack) m_pView->StartSearch(false);
      break;
    case kItemForward:
      if (state != PlayState::kSearchForward) m_pView->StartSearch(true);
      break;
    default: break;
  }
}

void CClipWin::ActivateButtonItem(int item) {
  if (m_pView == nullptr) return;
  if (item == kItemImageFile) {
    m_pView->AddPicturesFromDialog();
  } else if (item == kItemViewer) {
    m_pView->OpenViewer();
  } else if (item == kItemErase) {
    m_pView->DeleteSelection(m_pView->SelKind(), m_pView->SelIndex());
  }
  RegisterFocusItems();
}

void CClipWin::ActivateWindowItem(int item) {
  if (m_pView == nullptr) return;
  // Nothing touches the frame after this call, here or in PreTranslateMessage; keep it so, in case
  // closing destroys it.
  if (item == kItemMinimize) m_pView->MinimizeEditor();
  else if (item == kItemClose) m_pView->CloseEditor();
}

void CClipWin::LeaveEditor() {
  // The search has to end now: once another window is active, the release of the held key no
  // longer comes to this view.
  if (m_pView != nullptr) m_pView->EndRunningSearch();
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  CClipViewerApi* viewer = app->GetClipViewer();
  if (viewer != nullptr && IsWindowVisible(viewer->GetFrameWindow()->GetSafeHwnd()))
    SetActiveWindow(viewer->GetFrameWindow()->GetSafeHwnd());
  else if (app->GetMainWnd() != nullptr)
    SetActiveWindow(app->GetMainWnd()->GetSafeHwnd());
}

bool CClipWin::PreTranslateMessage(MSG* msg) {
  if (!IsWindowVisible(GetSafeHwnd())) return true;
  if (msg->message != WM_KEYDOWN) return Window::PreTranslateMessage(msg);
  const int key = static_cast<int>(msg->wParam);
  const int item = GetCurrent();
  const int group = GetCount() > 0 ? GetItem(item).nGroup : -1;
  if (key == VK_TAB) {
    if (IsKeyDown(VK_CONTROL)) {
      LeaveEditor();
      return true;
    }
    if (IsKeyDown(VK_SHIFT)) PrevGroup();
    else NextGroup();
    return true;
  }
  // Transport items are not handled here: their Enter or Space goes on to the view's OnKeyDown,
  // which can tell a fresh press from a repeat.
  if (IsEnterOrSpace(key)) {
    if (group == kGroupAddMark) {
      if (m_pView != nullptr) m_pView->AddMarkAtPosition();
      RegisterFocusItems();
      return true;
    }
    if (group == kGroupButtons) {
      ActivateButtonItem(item);
      return true;
    }
    if (group == kGroupWindow) {
      ActivateWindowItem(item);
      return true;
    }
  }
  // The message still goes on after the move; without Ctrl the view's OnKeyDown has no action of
  // its own for Up and Down, so the focus moves once.
  if (key == VK_UP) MovePrevInGroup();
  if (key == VK_DOWN) MoveNextInGroup();
  return Window::PreTranslateMessage(msg);
}
