// The main bar's commands and clicks: the function table, the command
// table, the click dispatch, the toolbar, the source and recording windows,
// the option dialog, the clock setting and exit.
#include "mainbar/main_bar_view.h"

#include <memory>
#include <string>

#include "link/program_messages.h"
#include "app/api/app_host.h"
#include "app/app_watcher.h"
#include "app/desktop_open.h"
#include "app/error_message.h"
#include "app/api/frames.h"
#include "app/api/recording.h"
#include "app/api/pc_sources.h"
#include "app/api/hd_unit.h"
#include "app/part_registry.h"
#include "app/option_dlg.h"
#include "app/power_off_dlg.h"
#include "app/quenday_app.h"  // the About command, the web-address check
#include "app/quenday_doc.h"
#include "skin/volume_bar.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "link/wire.h"
#include "platform/core/clock.h"
#include "mainbar/bar_commands.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// Commands of the view's table (more in bar_commands.h).
constexpr UINT kCmdHelp = 32776;
constexpr UINT kCmdSupportPage = 32864;
constexpr UINT kCmdCddbPage = 32916;
constexpr UINT kCmdBeep1 = 32901;
constexpr UINT kCmdBeep2 = 32902;
constexpr UINT kCmdBeepOff = 32903;
constexpr UINT kCmdTextDouble = 32793;
constexpr UINT kCmdTextSingle = 32794;
// The main frame's own commands, forwarded to it.
constexpr UINT kCmdRestart = 32924;
constexpr UINT kCmdExitPowerOff = 32925;
constexpr UINT kCmdExitKeepOn = 32926;
// Shows the easy main bar (the frame's view switch).
constexpr UINT kCmdEasyBar = 128;
// The hide command of a source window's view.
constexpr WPARAM kCmdHideWindow = 19;

// Window-kind flags of the host's OpenDiscWindow.
constexpr int kSubWindowFlag = dispflag::kSourceWindow;
constexpr int kRecordWindowFlag = dispflag::kDubbingWindow;

// Strings.
constexpr int kIdsRecordingStops = 61280;   // "If you open a window, recording stops."
constexpr int kIdsClockNotSet = 61230;      // "The clock of the system stereo component has not been set."
constexpr int kIdsTimerRunning = 61245;     // "Cannot set during timer operation."
constexpr int kIdsAudioFileSource = 63424;  // "The audio file cannot be specified as a recording source."
constexpr int kIdsPcLibrarySource = 63481;  // "PC LIBRARY CONTROL cannot be designated as the recording source."

// What the clock setting returns when the timer unit refuses it.
constexpr int kClockRefused = 2;


// Press-and-hold repeat of the previous, next and preset buttons.
constexpr std::uint32_t kTransportRepeatMs = 500;

// The toolbar row starts this far from the top.
constexpr int kToolbarClickTop = 30;

// Capability bits of the recording-source refusals.
constexpr std::uint32_t kCapsAudioFileRefused = caps::kUsb | caps::kPcFunction;
constexpr std::uint32_t kCapsPcLibrary = caps::kPcLibrary;

// One turn of the pump; whether the left mouse button is still down.
bool PumpHeld(CAppWaiting* app) {
  // Without a host the platform's own pump takes the turn. Either way a message handled in it may
  // destroy the view, so the loops built on this test IsWindow after each turn.
  return app != nullptr ? app->PumpOneMessage() : PumpOneMessage();
}

POINT CursorIn(const Window* view) {
  POINT pt;
  GetCursorPos(&pt);
  // Without a window the point stays in screen coordinates.
  if (view->IsWindow()) ScreenToClient(view->GetSafeHwnd(), &pt);
  return pt;
}

Window* MainWindow(const CAppObjects* app) {
  return app != nullptr ? app->GetMainWnd() : nullptr;
}

Window* FrameOf(CAppFrameApi* frame) { return frame != nullptr ? frame->GetFrameWindow() : nullptr; }

// Open and not hidden.
bool IsShownWindow(const CDiscWinApi* window) { return window != nullptr && window->IsHidden() == 0; }

// The command is posted, so the window is still shown when this returns and hides once its message
// is handled.
void PostHide(CDiscWinApi* window) {
  if (Window* frame = FrameOf(window); frame != nullptr && frame->IsWindow())
    PostMessage(frame, WM_COMMAND, kCmdHideWindow, 0);
}

// Restores a minimised frame; shows a hidden one and marks it shown.
void RestoreFrame(CDiscWinApi* window, bool showHidden) {
  Window* frame = FrameOf(window);
  if (frame == nullptr || !frame->IsWindow()) return;
  // A minimised frame is restored whatever showHidden says. A hidden one needs both the flag and
  // the window's own mark, which is cleared afterwards so that IsShownWindow sees the window as
  // shown again.
  if (IsIconic(frame->GetSafeHwnd())) ShowWindow(frame->GetSafeHwnd(), SW_RESTORE);
  if (showHidden && window->IsHidden() != 0) {
    ShowWindow(frame->GetSafeHwnd(), SW_SHOW);
    window->SetHidden(0);
  }
}

// Null when there is no document, no such unit, or a unit that does not offer this interface;
// callers test the pointer.
CHdUnitApi* HdApi(const CQuendayDoc* doc) {
  return doc != nullptr ? dynamic_cast<CHdUnitApi*>(doc->GetHdUnit()) : nullptr;
}

CPcFunctionApi* PcFunctionApi(const CQuendayDoc* doc) {
  return doc != nullptr ? dynamic_cast<CPcFunctionApi*>(doc->GetPcFunction()) : nullptr;
}

// The kind word of the source window's function view.
constexpr int kWordFunctionView = dispflag::kModeDevice;
// The kind word of the disc library: the information pane.
constexpr int kWordDiscLibrary = dispflag::kModeInfo;

FunctionSlot PcSideSlot(const CQuendayDoc* doc) { return doc != nullptr ? doc->GetPcSideSlot() : slot::kPcLibrary; }

bool IsRepeatingTransport(int element) {
  return element == CQuendayView::kElPrevious || element == CQuendayView::kElNext ||
         element == CQuendayView::kElPresetDown || element == CQuendayView::kElPresetUp;
}

}  // namespace

// ================================================================ functions

namespace {

// The first available function in the bar's order (optional inputs only
// when asked); slot::kNone when none is.
FunctionSlot FirstAvailable(const CSystemUnit* unit, bool optionalOnly) {
  // A row counts when the unit has every bit of its capability word. A row asking for 0x5 is
  // passed over by a unit with 0x4, since 0x5 & 0x4 gives 0x4. Without a unit the word is 0, and a
  // row can match only if it asks for no bits.
  const std::uint32_t capabilities = unit != nullptr ? unit->GetCapabilities() : 0;
  for (const FunctionRow* row : FunctionsInBarOrder()) {
    if (optionalOnly && !row->optionalInput) continue;
    if ((capabilities & row->capability) == row->capability) return row->slot;
  }
  return slot::kNone;
}

}  // namespace

FunctionSlot CQuendayView::FirstFunction() const { return FirstAvailable(Unit(), false); }
FunctionSlot CQuendayView::FirstOptionalInput() const { return FirstAvailable(Unit(), true); }

FunctionSlot CQuendayView::CurrentFunction() const {
  const CSystemUnit* unit = Unit();
  // The unit's own slot wins; the view's slot stands in while there is no unit.
  return unit != nullptr ? unit->GetCurrentSlot() : GetCurrentSlot();
}

void CQuendayView::SelectSlot(FunctionSlot s) {
  CSystemUnit* unit = Unit();
  // Ignoring slot::kNone lets callers pass the result of FirstFunction or FirstOptionalInput
  // straight on, even when no function is available.
  if (unit == nullptr || s == slot::kNone) return;
  // Starts as slot::kNone, which differs from s here, so a query that fills nothing in still leads
  // to the selection being sent. A function already chosen is not sent again.
  FunctionSlot current = slot::kNone;
  unit->GetFunction(&current);
  if (current != s) unit->SelectFunction(s);
}

void CQuendayView::SelectAudioFileSlot(FunctionSlot s) {
  // Tested before the refusal, so choosing the current source again brings up no message.
  if (CurrentFunction() == s) return;
  const CSystemUnit* unit = Unit();
  if (unit != nullptr && (unit->GetCapabilities() & caps::kUsb) && IsRecordingWindowShown()) {
    CStackMarker().ShowErrorMessage(kIdsAudioFileSource, 0);
    return;
  }
  SelectSlot(s);
}

// Each command first returns if its source is already current, then refuses while the recording
// window is shown, and then selects. The order keeps a repeated choice from raising the message.
void CQuendayView::SelectPcSlot(UINT command) {
  const FunctionSlot current = CurrentFunction();
  switch (command) {
    case kCmdPc:
      if (current == slot::kPc) return;
      if (IsRecordingWindowShown()) {
        CStackMarker().ShowErrorMessage(kIdsPcLibrarySource, 0);
        return;
      }
      SelectSlot(slot::kPc);
      return;
    case kCmdMusicLibrary:
    case kCmdWebRadio: {
      const FunctionSlot target = command == kCmdMusicLibrary ? slot::kMusicLibrary : slot::kWebRadio;
      if (current == target) return;
      if (IsRecordingWindowShown()) {
        CStackMarker().ShowErrorMessage(kIdsPcLibrarySource, 0);
        return;
      }
      // The PC function switches the unit and then drives the PC-side source.
      if (CPcFunctionApi* pc = PcFunctionApi(Doc())) pc->SetFunction(target);
      else SelectSlot(target);
      return;
    }
    case kCmdPcLibrary: {
      // Whichever source IsPcSideSource accepts counts as already chosen, so the command does not
      // move between them. From elsewhere the document names the slot to go to.
      if (IsPcSideSource(current)) return;
      if (IsRecordingWindowShown()) {
        CStackMarker().ShowErrorMessage(kIdsPcLibrarySource, 0);
        return;
      }
      SelectSlot(PcSideSlot(Doc()));
      return;
    }
    default: return;
  }
}

// ================================================================ commands

bool CQuendayView::OnCommand(UINT id) {
  // The function table is searched first, then the time modes, then the switch, so an id with a
  // row in a table never reaches the cases below. True means that the id belongs to this view,
  // even if a missing host or device left nothing to do; false leaves it to the caller.
  if (const FunctionRow* function = FindFunctionByCommand(id)) {
    switch (function->select) {
      case FunctionSelect::kPlain: SelectSlot(function->slot); break;
      case FunctionSelect::kAudioFile: SelectAudioFileSlot(function->slot); break;
      case FunctionSelect::kPcSide: SelectPcSlot(id); break;
    }
    return true;
  }
  if (const TimeModeRow* timeMode = FindTimeMode(id)) {
    SetTimeModeCommand(*timeMode);
    return true;
  }
  CAppHost* app = m_pHost;
  switch (id) {
    case kCmdMusicLibrary:
    case kCmdWebRadio:
      SelectPcSlot(id);
      return true;
    case kCmdHelp: OnHelpKey(); return true;
    case kCmdClockSetting:
      // The timer window is opened only if there is none yet, and the clock setting follows
      // whether or not that worked.
      if (app != nullptr && app->GetTimerWindow() == nullptr) app->OpenTimerWindow();
      OpenClockSetting();
      return true;
    case CQuendayApp::kCmdAbout:
      if (app != nullptr) app->OnAppAbout();
      return true;
    case kCmdSupportPage: OpenWebPage("SUPPORTHP"); return true;
    case kCmdCddbPage: OpenWebPage("CDDBHP"); return true;
    case kCmdExit: OnExit(); return true;
    case kCmdBeep1: SetBeepPattern(1); return true;
    case kCmdBeep2: SetBeepPattern(2); return true;
    case kCmdBeepOff: SetBeepPattern(0); return true;
    case kCmdLibrarySoundOn:
      if (app != nullptr) app->SetLibraryEffectSound(1);
      return true;
    case kCmdLibrarySoundOff:
      if (app != nullptr) app->SetLibraryEffectSound(0);
      return true;
    case kCmdTextDouble: SetTextVariant(TextVariant::kSecond); return true;
    case kCmdTextSingle: SetTextVariant(TextVariant::kFirst); return true;
    case kCmdWatchedProgram0: LaunchWatchedProgram(0); return true;
    case kCmdWatchedProgram1: LaunchWatchedProgram(1); return true;
    case kCmdWatchedProgram2: LaunchWatchedProgram(2); return true;
    case kCmdWatchedProgram3: LaunchWatchedProgram(3); return true;
    case kCmdWatchedProgram4: LaunchWatchedProgram(4); return true;
    // The id goes on unchanged, and SendMessage returns after the frame has handled it.
    case kCmdRestart:
    case kCmdExitPowerOff:
    case kCmdExitKeepOn:
      // The tray's commands belong to the main frame.
      if (Window* main = MainWindow(m_pHost); main != nullptr && main->IsWindow()) SendMessage(main, WM_COMMAND, id, 0);
      return true;
    default: return false;
  }
}

void CQuendayView::SetTimeModeCommand(const TimeModeRow& mode) {
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  // The application's mode and the deck's use different numbers: the row of kCmdTimeDiscRemain
  // stores 3 here and asks the deck for 4.
  app->SetTimeMode(mode.appMode);
  // Total Time has to leave before the deck is asked, because its row holds -1, which is no deck
  // mode.
  if (mode.appMode == apptime::kTotal) {
    RedrawElement(kElTime);
    return;
  }
  CDiscDeck* source = GetCurrentSource();
  if (source == nullptr) return;
  source->SetTimeMode(mode.deckMode);
  RedrawElement(kElTime);
}

void CQuendayView::SetTextVariant(TextVariant variant) {
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  app->SetShownVariant(variant);
  // This view repaints itself here; the hint below carries the change to the document's other
  // listeners and names this view as the sender.
  if (IsWindow()) InvalidateRect(GetSafeHwnd(), nullptr, true);
  BroadcastHint(hint::kCategoryAll, HintCode::kTextsChanged, 0, this);
}

void CQuendayView::SetBeepPattern(int pattern) {
  // Off clears the loops, stops the sound and forgets the folder.
  OnBeepOff();
  // The switch-off above runs for every value, so a new pattern starts with the old one stopped.
  // Pattern 0 and unknown values end here and leave the sound off.
  if (pattern != 1 && pattern != 2) return;
  CAppHost* app = m_pHost;
  if (app != nullptr) {
    app->SetEffectSoundPattern(pattern);
  }
  WriteProfileInt(appsec::kConfiguration, "BeepMode", pattern);
}

// Steps 0, 1, 2 and back to 0. Going through OnCommand gives the same effect as the commands
// themselves. Without a host the pattern counts as 0, so beep 1 is asked for.
void CQuendayView::CycleEffectSoundPattern() {
  CAppHost* app = m_pHost;
  const int pattern = app != nullptr ? app->EffectSoundPattern() : 0;
  switch (pattern) {
    case 0: OnCommand(kCmdBeep1); break;
    case 1: OnCommand(kCmdBeep2); break;
    default: OnCommand(kCmdBeepOff); break;
  }
}

void CQuendayView::OpenWebPage(const char* valueName) {
  if (valueName == nullptr) return;
  // valueName names an entry in the option section of the profile, not an address. A missing entry
  // reads as empty and opens nothing.
  const std::string url = GetProfileString(appsec::kOption, valueName, "");
  // Only web addresses go to the browser; anything else could start a
  // program or open a local file.
  if (url.empty() || !CQuendayApp::IsWebAddress(url)) return;
  desktop::OpenWebAddress(url);
}

void CQuendayView::OnHelpKey() { desktop::OpenHelp(); }

void CQuendayView::LaunchWatchedProgram(int index) {
  CAppHost* app = m_pHost;
  const CAppWatcher* watcher = app != nullptr ? app->GetWatcher() : nullptr;
  // An empty name marks a place with no program, so its command does nothing.
  if (watcher == nullptr || watcher->GetProgramName(index).empty()) return;
  watcher->LaunchProgram(index);
}

// ==================================================================== clicks

bool CQuendayView::TrackPress(CSkinButton& button) {
  {
    // The inner block lets go of the device context before the pump runs; painting done by the
    // pumped messages does not meet one still held here.
    WindowOrScratchDc bar(GetSafeHwnd());
    button.SetPressed(bar.dc(), 1);
  }
  // Turns the pump until the mouse button is up. The result is true only if the cursor is then
  // over the button, so dragging off it cancels the press.
  while (PumpHeld(m_pHost))
    if (!IsWindow()) return false;
  if (!IsWindow()) return false;
  WindowOrScratchDc bar(GetSafeHwnd());
  button.SetPressed(bar.dc(), 0);
  return PtInRect(button.GetRect(), CursorIn(this));
}

void CQuendayView::OnLButtonDown(UINT flags, POINT pt) {
  CAppHost* app = m_pHost;
  // These states swallow the whole click, including one on the close button. m_bBusy is set while
  // a source or recording window is being opened, and that work may pump messages.
  if (app == nullptr || app->IsWaitCursorShown() || m_bBusy || app->PcRemoteNotice() != 0 ||
      app->IsEasyBarActive() || !app->IsReady())
    return;
  // Being locked closes the numbered steps below except the close button; recording closes just
  // the display menus and the function popup.
  const bool locked = m_bTransportLock || m_bLockFlag;
  const bool recording = IsRecording();
  const bool clip = IsClipVisible();

  // 1 to 3: the disc, track and time displays open their menus.
  RECT disc = GetElementRect(kElDisc);
  // The disc and time areas reach 2 pixels further up and 6 further left than their elements: an
  // element starting at (100, 10) takes clicks from (94, 8). Where areas overlap, the disc is
  // tried first, then the track.
  disc.top -= 2;
  disc.left -= 6;
  RECT time = GetElementRect(kElTime);
  time.top -= 2;
  time.left -= 6;
  const RECT track = GetElementRect(kElTrack);
  int display = -1;
  // While the clip is visible, display stays -1, and the click goes on to the volume bar and the
  // toolbar.
  if (!clip) {
    if (PtInRect(disc, pt)) display = kElDisc;
    else if (PtInRect(track, pt)) display = kElTrack;
    else if (PtInRect(time, pt)) display = kElTime;
  }
  if (display >= 0) {
    // A click on a display skips step 4 even when its menu may not open. If the menu reports 0,
    // the click goes on to the steps from 5 on.
    if (!recording && !locked) {
      int shown = 0;
      switch (display) {
        case kElDisc: shown = ShowDiscMenu(pt); break;
        case kElTrack: shown = ShowTrackMenu(pt); break;
        default: shown = ShowTimeMenu(pt); break;
      }
      if (shown != 0) return;
    }
  } else if (!locked) {
    // 4: the volume bar, then the toolbar.
    if (m_pVolume && m_pVolume->HitTest(pt)) {
      m_pVolume->OnLButtonDown(flags, pt);
      // The window and the bar are tested again before drawing, in case either went while the
      // press was handled.
      if (IsWindow() && m_pVolume) {
        ClientDc dc(GetSafeHwnd());
        m_pVolume->Draw(dc);
      }
      RedrawFocus();
      return;
    }
    // A result of 0 means that no button took the click, which then goes on to the steps below.
    if (pt.y >= kToolbarClickTop && app->ToolbarShown() != 0 && OnFunctionButton(pt) != 0) return;
  }

  // 5: the function display opens the function popup.
  if (!recording && !locked && !clip && PtInRect(GetElementRect(kElFunction), pt)) {
    ShowFunctionMenu(pt);
    return;
  }

  // 6: the transport buttons.
  if (!locked) {
    // Relies on the elements from kElPlay to kElBand being numbered without gaps and on m_buttons
    // being indexed by element number. The first button hit takes the click.
    for (int e = kElPlay; e <= kElBand; ++e) {
      if (!m_buttons[static_cast<std::size_t>(e)].HitTest(pt)) continue;
      PressTransport(e);
      return;
    }
  }

  // 7: the close button, also while locked, but not while the unit is busy.
  CSkinButton& close = m_buttons[kElClose];
  if (!m_bBusyWatch && close.HitTest(pt)) {
    if (TrackPress(close)) OnExit();
    return;
  }
  // Placed after the close button so that a locked bar can still be closed; the controls below
  // need it unlocked.
  if (locked) return;

  // 8: the other title buttons, the toolbar switch and the title.
  if (m_buttons[kElHelp].HitTest(pt)) {
    if (TrackPress(m_buttons[kElHelp])) OnCommand(kCmdHelp);
    return;
  }
  if (m_buttons[kElEasy].HitTest(pt)) {
    if (TrackPress(m_buttons[kElEasy])) SwitchToEasyMode();
    return;
  }
  if (m_buttons[kElMinimize].HitTest(pt)) {
    if (TrackPress(m_buttons[kElMinimize])) MinimizeMainWindow();
    return;
  }
  // The switch acts on the press and not on the release: ToggleToolbar waits for the mouse button
  // itself, after it has changed the state.
  if (m_buttons[kElToolbarSwitch].HitTest(pt)) {
    ToggleToolbar(true);
    return;
  }
  if (PtInRect(TitleRect(), pt)) {
    // The title drags the main window as its caption would.
    Window* main = MainWindow(m_pHost);
    if (main == nullptr || !main->IsWindow()) return;
    // WM_NCLBUTTONDOWN carries screen coordinates, so the view's point is converted first. Posting
    // it lets this click finish before the window's drag loop starts.
    POINT screen = pt;
    ClientToScreen(GetSafeHwnd(), &screen);
    PostMessage(main, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), MAKELPARAM(screen.x, screen.y));
  }
}

bool CQuendayView::RunTransportAction(int element) {
  const FunctionSlot s = GetCurrentSlot();
  // Source and tuner are fetched on every call, because PressTransport repeats the action between
  // pump turns, in which either may change. False means that there was no device to command.
  CDiscDeck* source = GetCurrentSource();
  CTuner* tuner = GetTuner();
  switch (element) {
    case kElPlay:
      if (source == nullptr) return false;
      source->Play();
      return true;
    case kElPause:
      if (source == nullptr) return false;
      source->Pause();
      return true;
    case kElStop:
      if (source == nullptr) return false;
      source->Stop();
      return true;
    case kElPrevious:
      if (source == nullptr) return false;
      source->Previous();
      return true;
    case kElNext:
      if (source == nullptr) return false;
      source->Next();
      return true;
    case kElPresetDown:
    case kElPresetUp: {
      const bool up = element == kElPresetUp;
      // The web radio steps its station list, never the tuner's presets.
      if (s == slot::kWebRadio) {
        if (source == nullptr) return false;
        up ? source->Next() : source->Previous();
        return true;
      }
      if (tuner == nullptr) return false;
      up ? tuner->PresetUp() : tuner->PresetDown();
      return true;
    }
    case kElBand:
      if (tuner == nullptr) return false;
      tuner->SelectBand(255);  // the next band
      return true;
    default: return false;
  }
}

void CQuendayView::PressTransport(int element) {
  CSkinButton& button = m_buttons[static_cast<std::size_t>(element)];
  {
    WindowOrScratchDc bar(GetSafeHwnd());
    button.SetPressed(bar.dc(), 1);
  }
  // An empty folder of the audio files: nothing to send.
  CDiscDeck* source = GetCurrentSource();
  // Only the audio file source is checked, by the track count of its current disc. With no source
  // at all the action is still tried and gives up by itself.
  const bool empty =
      GetCurrentSlot() == slot::kAudioFile && source != nullptr && source->GetTrackCount(source->GetCurrentDisc()) <= 0;
  if (!empty) {
    // Taken before the action, so the first repeat comes at least 500 ms after the press. Pressed
    // at 1000, a turn at 1300 does nothing, one at 1520 repeats, and the next cannot come before
    // 2020.
    std::uint32_t last = GetTickCount();
    RunTransportAction(element);
    const bool repeats = IsRepeatingTransport(element);
    while (PumpHeld(m_pHost)) {
      if (!IsWindow()) return;
      if (!repeats) continue;
      const std::uint32_t now = GetTickCount();
      // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
      // 512 ms. With the cursor off the button, last is not moved, so coming back after the
      // interval repeats at once.
      if (now - last < kTransportRepeatMs || !PtInRect(button.GetRect(), CursorIn(this))) continue;
      last = now;
      RunTransportAction(element);
    }
  } else {
    // Nothing is sent, but the button still looks pressed until the mouse is released.
    while (PumpHeld(m_pHost))
      if (!IsWindow()) return;
  }
  if (!IsWindow()) return;
  WindowOrScratchDc bar(GetSafeHwnd());
  button.SetPressed(bar.dc(), 0);
}

// =================================================================== toolbar

void CQuendayView::ToggleToolbar(bool fromMouse) {
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  // Read before the change, because BuildFocusSpots at the end makes the list of spots anew. The
  // index is checked against the count before it is used.
  const int focus = GetFocusIndex();
  const bool hadToolbarFocus =
      focus >= 0 && focus < GetFocusSpotCount() && GetFocusSpot(focus).id == kGroupToolbar;
  app->SetToolbarShown(app->ToolbarShown() != 0 ? 0 : 1);
  // Read back from the host, so that the button and the bar's height follow the state it really
  // holds.
  const bool shown = app->ToolbarShown() != 0;
  {
    WindowOrScratchDc bar(GetSafeHwnd());
    m_buttons[kElToolbarSwitch].SetPressed(bar.dc(), shown ? 1 : 0);
  }
  if (fromMouse) {
    // A mouse click waits here for the release before the window changes its size; a caller that
    // passes false goes straight on.
    while (PumpHeld(m_pHost))
      if (!IsWindow()) return;
    if (!IsWindow()) return;
  }
  // The main window keeps its place and takes the new height.
  if (Window* main = MainWindow(m_pHost); main != nullptr && main->IsWindow()) {
    RECT now;
    GetWindowRect(main->GetSafeHwnd(), &now);
    RECT work = GetWorkArea();
    // An empty work area would give a useless width, so the whole screen stands in. The width
    // leaves out the bar's offset: 1280 with an offset of 100 gives 1180.
    if (IsRectEmpty(work)) {
      const SIZE screen = GetScreenSize();
      work = RECT{0, 0, screen.cx, screen.cy};
    }
    SetWindowPos(main->GetSafeHwnd(), nullptr, now.left, now.top, work.Width() - app->BarOffset(),
                 shown ? kBarHeight : kRowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RefreshButtons();
  if (IsWindow()) InvalidateRect(GetSafeHwnd(), nullptr, true);
  // The argument is true only when a mouse click has hidden the toolbar while the focus was on it.
  BuildFocusSpots(fromMouse && !shown && hadToolbarFocus);
}

int CQuendayView::OnFunctionButton(POINT pt) {
  // While a recording runs with its window up, only the timer opens.
  const bool recordingUp = IsRecording() && IsRecordingWindowShown();
  for (auto& place : m_funcButtons) {
    CSkinButton* button = place.get();
    if (button == nullptr) continue;
    const int kind = static_cast<int>(button->GetValue());
    // A button passed over here is not hit-tested, so a click on it returns 0 and counts as not
    // taken.
    if (recordingUp && kind != kKindTimer) continue;
    if (!button->HitTest(pt)) continue;
    // The click counts as taken even if the mouse is released elsewhere; just the action is left
    // out.
    if (TrackPress(*button)) {
      FunctionSlot s = slot::kNone;
      int windowKind = 0;
      // May show boxes and dialogs that pump messages, hence the window test after it. Kinds dealt
      // with entirely in there leave slot::kNone and 0, with which ShowSourceWindow does nothing.
      ResolveButtonKind(kind, &s, &windowKind);
      if (IsWindow()) ShowSourceWindow(s, windowKind, kind);
    }
    return 1;
  }
  return 0;
}

// True means that the caller may go on, also when no recording job exists. A box that ends with
// anything but OK stops the caller.
bool CQuendayView::ConfirmStopRecording(UINT icon) {
  // A box refused because another is open counts as Cancel.
  if (CStackMarker().ShowErrorMessage(kIdsRecordingStops, MB_OKCANCEL | icon) != IDOK) return false;
  CQuendayDoc* doc = Doc();
  CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr;
  if (job == nullptr) return true;
  const int state = job->GetState();
  // A positive state is stopped through the job. A negative one is stopped at the deck itself, the
  // MD deck if there is one and otherwise the hard disc unit. At 0 there is nothing to stop.
  if (state > 0) {
    job->Stop();
  } else if (state < 0) {
    if (CMdDeck* md = doc->GetMdA()) md->Stop();
    else if (CDiscDeck* hd = doc->GetHdUnit()) hd->Stop();
  }
  return true;
}

void CQuendayView::ResolveButtonKind(int kind, FunctionSlot* slotOut, int* windowKindOut) {
  *slotOut = slot::kNone;
  *windowKindOut = 0;
  // Both results are cleared before the first return, so every way out that sets neither tells
  // ShowSourceWindow to open nothing.
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  // 1. Opening a window stops the recording, if the user agrees.
  if (kind != kKindTimer && IsRecording() && !ConfirmStopRecording(MB_ICONWARNING)) return;
  switch (kind) {
    case kKindTimer: {
      if (app->GetTimerWindow() == nullptr) app->OpenTimerWindow();
      CTimerWinApi* timer = app->GetTimerWindow();
      if (timer == nullptr) return;
      // The status is read before the clock record is taken from the same window, since the record
      // decides whether the clock has to be set first.
      timer->ReadTimerStatus();
      TimerClockRecord clock;
      timer->GetClockRecord(&clock);
      if ((clock.flags & TimerClockRecord::kClockSet) == 0) {
        CStackMarker().ShowErrorMessage(kIdsClockNotSet, MB_ICONWARNING);
        // Only a refusal ends here; whatever else the dialog returns, the timer window is still
        // shown.
        if (OpenClockSetting() == kClockRefused) return;
      }
      // The clock setting pumps messages: the window may have gone.
      timer = app->GetTimerWindow();
      Window* frame = FrameOf(timer);
      if (frame == nullptr || !frame->IsWindow()) return;
      SetForegroundWindow(frame->GetSafeHwnd());
      ShowWindow(frame->GetSafeHwnd(), SW_SHOW);
      return;
    }
    case kKindCd: *slotOut = slot::kCd; break;
    case kKindDvd: *slotOut = slot::kDvdChanger; break;
    case kKindMd: *slotOut = slot::kMd; break;
    case kKindHd: *slotOut = slot::kHd; break;
    case kKindTuner: *slotOut = slot::kTuner; break;
    // May give slot::kNone when the unit has no optional input; ShowSourceWindow then returns at
    // its first step.
    case kKindOthers: *slotOut = FirstOptionalInput(); break;
    case kKindPcCd: *slotOut = slot::kPcCd; break;
    case kKindFileMedia: *slotOut = slot::kAudioFile; break;
    case kKindPc: *slotOut = PcSideSlot(Doc()); break;
    // Keeps the current slot and returns before the row lookup below, which would replace the disc
    // library's window word.
    case kKindDiscLibrary:
      *slotOut = GetCurrentSlot();
      *windowKindOut = kWordDiscLibrary;
      return;
    case kKindRecWindow: OpenRecordingWindow(); return;
    case kKindOption: OpenOptionDialog(); return;
    default: return;
  }
  // The window word of the source's row; an input without a source of its
  // own opens the function view.
  const SourceRow* row = RowOf(*slotOut);
  *windowKindOut = row != nullptr && row->window == WindowKind::kSourceWindow ? row->windowWord : kWordFunctionView;
}

// Hides the recording window, selects the source and then opens the source window or redirects the
// one already there. A slot of kNone is accepted only together with the disc library's word. The
// argument kind serves to tell the disc library apart, as it has its own rule for the source.
void CQuendayView::ShowSourceWindow(FunctionSlot s, int windowKind, int kind) {
  // 1.
  if (s == slot::kNone && windowKind != kWordDiscLibrary) return;
  CAppHost* app = m_pHost;
  CSystemUnit* unit = Unit();
  if (app == nullptr || unit == nullptr) return;
  // 2.
  m_bBusy = true;
  // m_bBusy makes OnLButtonDown ignore clicks until step 7 clears it. A return added between here
  // and there would leave the bar deaf to the mouse.
  SetWaitCursor(true);
  // 3.
  if (IsShownWindow(app->GetRecordingWindow())) PostHide(app->GetRecordingWindow());
  // 4.
  if (kind == kKindDiscLibrary) SelectForDiscLibrary(s);
  else SelectSlot(s);
  // 5. The recording decks stop what they do for the window.
  if (RulesOf(s).stopsForWindow) {
    // Done after the selection. The MD deck is tried first, then a deck with the hard disc
    // interface; another kind of deck is left running.
    CDiscDeck* deck = SourceDeviceOf(s);
    if (auto* md = dynamic_cast<CMdDeck*>(deck)) md->StopForEdit();
    else if (auto* hd = dynamic_cast<CHdUnitApi*>(deck)) hd->StopForEdit();
  }
  // 6.
  if (app->GetSourceWindow() == nullptr) {
    // No window yet: the flag added to the kind word asks the host for a source window, where
    // OpenRecordingWindow adds the recording flag.
    app->OpenDiscWindow(windowKind | kSubWindowFlag);
  } else {
    // The open window is told its new mode before it is restored, so that a hidden one changes
    // over before it appears.
    BroadcastHint(CUpdateHint(GetSourceFunctionCode(s), hintdata::DisplayModeRequest{.mode = DisplayModeFromFlags(windowKind)}));
    RestoreFrame(app->GetSourceWindow(), true);
  }
  // 7.
  m_bBusy = false;
  if (IsWindow()) SetWaitCursor(false);
}

void CQuendayView::SelectForDiscLibrary(FunctionSlot s) {
  const CSystemUnit* unit = Unit();
  if (unit == nullptr) return;
  // On a main unit link the source stays as it is, and so does one whose rules keep it. Otherwise
  // the hard disc is chosen on a CD and hard disc link, and the MD on the rest.
  const int linkClass = unit->GetLinkClass();
  if (linkClass == linkclass::kMainUnit) return;
  if (RulesOf(s).keepsForDiscLibrary) return;
  SelectSlot(linkClass == linkclass::kCdHd ? slot::kHd : slot::kMd);
}

void CQuendayView::OpenRecordingWindow() {
  CAppHost* app = m_pHost;
  CSystemUnit* unit = Unit();
  if (app == nullptr || unit == nullptr) return;
  // 1.
  if (IsShownWindow(app->GetRecordingWindow())) {
    // A window already shown is just brought back from its minimised state; a running recording
    // goes on without a question.
    RestoreFrame(app->GetRecordingWindow(), false);
    return;
  }
  // 2.
  if (IsRecording() && !ConfirmStopRecording(0)) return;
  // 3.
  if (IsShownWindow(app->GetSourceWindow())) PostHide(app->GetSourceWindow());
  // Set after the question about the recording, so that Cancel can return without having anything
  // to undo. From here on the method has to run to step 8, which clears it.
  m_bBusy = true;
  SetWaitCursor(true);
  // 4. A source the recording window can record from.
  const int linkClass = unit->GetLinkClass();
  const std::uint32_t capabilities = unit->GetCapabilities();
  const FunctionSlot current = CurrentFunction();
  // The branches are tried in order and only the first that fits runs. MD as the current function
  // is therefore replaced first, even on a CD and hard disc link, where other functions give way
  // to the CD.
  if (current == slot::kMd) {
    SelectSlot(linkClass == linkclass::kMdDeck ? FirstOptionalInput() : FirstFunction());
  } else if (linkClass == linkclass::kCdHd) {
    SelectSlot(slot::kCd);
  } else if ((current == slot::kAudioFile || current == slot::kUsb) && (capabilities & kCapsAudioFileRefused)) {
    // The refusal does not end the method: the first available function takes over as the source
    // and the window still opens. One of the two bits in kCapsAudioFileRefused is enough, unlike
    // in FirstAvailable, which wants every bit.
    CStackMarker().ShowErrorMessage(kIdsAudioFileSource, 0);
    SelectSlot(FirstFunction());
  } else if ((current == slot::kPc || IsPcSideSource(current)) && (capabilities & kCapsPcLibrary)) {
    CStackMarker().ShowErrorMessage(kIdsPcLibrarySource, 0);
    SelectSlot(FirstFunction());
  }
  // 5.
  if (unit->IsDvdSystem()) {
    int mode = 0;
    // The mode is switched off only if the query returned 0 and reported a mode other than 0,
    // which spares the unit a needless command.
    if (unit->GetBgmdMode(&mode) == 0 && mode != 0) unit->SetBgmdMode(0);
  }
  // 6.
  app->CloseFrame(WindowKind::kClipViewer);
  // 7.
  const int windowKind = (CurrentFunction() == slot::kAudioFile ? dispflag::kModeFiles : dispflag::kModeDevice) | kRecordWindowFlag;
  // A recording window left without its view is closed and made anew.
  if (app->GetRecordingWindow() != nullptr && !app->GetRecordingWindow()->HasView())
    app->CloseFrame(WindowKind::kRecordingWindow);
  // Asked again, because the close above may have removed the window. The kind word was worked out
  // after step 4, so an audio file source replaced there opens the device mode and not the files
  // mode.
  if (app->GetRecordingWindow() == nullptr) {
    app->OpenDiscWindow(windowKind);
  } else {
    RestoreFrame(app->GetRecordingWindow(), true);
    // The hint is addressed to the deck that belongs to the link: the hard disc for a CD and hard
    // disc link, the MD otherwise.
    BroadcastHint(GetSourceFunctionCode(linkClass == linkclass::kCdHd ? slot::kHd : slot::kMd), HintCode::kTextsChanged, 0);
  }
  // 8.
  m_bBusy = false;
  if (IsWindow()) SetWaitCursor(false);
}

void CQuendayView::OpenOptionDialog() {
  {
    // The block destroys the dialog before the view refreshes itself. The window test after it is
    // needed because the modal loop handles messages that may close the view.
    COptionDlg dlg(m_pHost, this);
    dlg.DoModal();
  }
  if (!IsWindow()) return;
  RefreshButtons();
  PostMessage(this, WM_ACTIVATE, WA_ACTIVE, 0);
}

int CQuendayView::OpenClockSetting() {
  CAppHost* app = m_pHost;
  if (app == nullptr) return kClockRefused;
  CDeviceCommand timer(unit::kTimer, app->GetLink());
  // Zeroed in advance, so a read that fills in nothing counts as no programme running.
  std::uint8_t state[4] = {};
  timer.GetD2(state);
  // A timer programme is running: its clock cannot be set now.
  if (state[2] != 0) {
    CStackMarker().ShowErrorMessage(kIdsTimerRunning, MB_ICONERROR);
    return kClockRefused;
  }
  std::uint8_t info[6] = {};
  timer.GetTimerUnitInfo(info);
  // Bit 0 of the first byte picks the dialog's variant: 0x03 gives 1, 0x02 gives 0. An unfilled
  // buffer gives 0 as well.
  const bool dateAndTime = (info[0] & 0x01) != 0;
  return app->Parts().RunDialog(DialogKind::kClockSetting, dateAndTime ? 1 : 0, this, kClockRefused);
}

// ====================================================================== exit

void CQuendayView::OnExit() {
  // The dialog below pumps messages, so a second exit command can arrive while it is open; the
  // flag turns that one away. Each return after the flag is set has to clear it, or the bar could
  // not be closed any more.
  if (m_bExiting) return;
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  m_bExiting = true;
  Window* main = app->GetMainWnd();
  // Without a link there is no system to switch off, so the question is skipped and the main
  // window is asked to close.
  if (app->GetLink() == nullptr) {
    if (main != nullptr && main->IsWindow()) PostMessage(main, WM_CLOSE, 0, 0);
    m_bExiting = false;
    return;
  }
  auto dlg = std::make_unique<CPowerOffDlg>(app, app, app, this, 1);
  if (dlg->DoModal() == IDOK) {
    CQuendayDoc* doc = Doc();
    CMdDeck* md = doc != nullptr ? doc->GetMdA() : nullptr;
    // The decks are put in order while the link is still there: the group setting is cleared, and
    // remote mode is ended if the recording window is visible, on the MD deck or else on the hard
    // disc unit.
    if (md != nullptr) md->ClearGroupSetting();
    Window* record = FrameOf(app->GetRecordingWindow());
    if (record != nullptr && record->IsWindow() && IsWindowVisible(record->GetSafeHwnd())) {
      if (md != nullptr) md->SetRemoteMode(0);
      else if (CHdUnitApi* hd = HdApi(Doc())) hd->SetRemoteMode(0);
    }
    // Fetched anew, since the main window may have gone during the dialog. Posting the request
    // lets this method destroy the dialog and clear its flag before the exit is handled.
    main = app->GetMainWnd();
    if (main != nullptr && main->IsWindow()) PostMessage(main, appmsg::kExitRequest, 0, 0);
  }
  dlg.reset();
  m_bExiting = false;
}

void CQuendayView::SwitchToEasyMode() {
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  // The recording and source windows are only hidden and can be shown again later; the search
  // result, timer and clip windows are closed.
  if (IsShownWindow(app->GetRecordingWindow())) PostHide(app->GetRecordingWindow());
  if (IsShownWindow(app->GetSourceWindow())) PostHide(app->GetSourceWindow());
  app->CloseFrame(WindowKind::kSearchResult);
  app->CloseFrame(WindowKind::kTimerWindow);
  app->CloseFrame(WindowKind::kClipViewer);
  // Set before the command is posted, so the mode is already in place when the frame handles the
  // switch.
  app->SetEasyMode(1);
  if (Window* main = app->GetMainWnd(); main != nullptr && main->IsWindow())
    PostMessage(main, WM_COMMAND, kCmdEasyBar, 0);
}

void CQuendayView::MinimizeMainWindow() {
  Window* main = MainWindow(m_pHost);
  if (main == nullptr || !main->IsWindow()) return;
  WindowPlacement placement;
  // The whole placement is read and only the show state changed, so the window keeps the position
  // it returns to when restored.
  if (!GetWindowPlacement(main->GetSafeHwnd(), &placement)) return;
  placement.showCmd = SW_SHOWMINIMIZED;
  SetWindowPlacement(main->GetSafeHwnd(), placement);
}
