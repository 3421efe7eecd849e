// Start-up, yielding and resuming, the idle-time exit and the end of the
// program.
#include "program/startup.h"

#include <cstring>

#include "app/app_watcher.h"
#include "app/database_files.h"
#include "app/link_loss.h"
#include "app/api/frames.h"
#include "app/api/hd_unit.h"
#include "app/api/recording.h"
#include "app/message_popup.h"
#include "app/quenday_doc.h"
#include "app/sound_scheme.h"
#include "link/comm_driver.h"
#include "mainbar/main_bar_view.h"
#include "platform/core/instance_lock.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/trace.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "program/main_frame.h"
#include "program/splash_wnd.h"
#include "skin/skin_button.h"
#include "units/cd_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

namespace {

constexpr const char* kInstanceName = "Global\\Lorimesh_Running";
// The source window in its music-file folders, opened without a stereo.
constexpr int kFilesSourceWindow = dispflag::kSourceWindow | dispflag::kModeFiles;
constexpr int kIdsAlreadyRunning = 61204;
constexpr int kIdsDatabaseFailed = 63195;
constexpr int kIdsFolderNotWritable = 63952;
constexpr int kIdsMdGroupOn = 63468;
constexpr int kIdsPcConnectionMode = 63459;
constexpr int kIdsNowPcConnection = 63457;
constexpr int kIdsOtherRunning = 63458;
constexpr int kIdsResidentAfterRecording = 63461;
constexpr int kIdsResident = 63460;
constexpr int kIdsRestarting = 63444;
constexpr int kEventMaskMainOnly = 0x010;
constexpr std::uint32_t kOperationWaitMs = 120000;

// A folder of the program that nothing can be written in (a read-only home,
// another user's, files of root's): named once, with why, in place of
// whatever else its files would have said. `error` is that of making a file
// there, or the folder itself.
void TellFolderNotWritable(const std::string& folder, int error) {
  SilenceSaveFailureNotices();
  plat::MessageBox(nullptr, plat::LoadString(kIdsFolderNotWritable) + "\n" + folder + "\n" + std::strerror(error), "",
                   plat::MB_OK | plat::MB_ICONERROR | plat::MB_SYSTEMMODAL);
}

}  // namespace

CQuendayMain::CQuendayMain() = default;

CQuendayMain::~CQuendayMain() {
  m_pWatcher.reset();
  m_pDocument.reset();
}

void CQuendayMain::OnFrameDestroyed() {
  m_pFrame = nullptr;
  SetMainWnd(nullptr);
  if (m_pLink) m_pLink->SetNotifyWnd(nullptr);
}

int CQuendayMain::SubWindowToReopen() const { return m_pFrame != nullptr ? m_pFrame->m_nShowAgain : 0; }

bool CQuendayMain::IsTrayIconInPlace() const { return m_pFrame != nullptr && m_pFrame->IsTrayIconInPlace(); }

void CQuendayMain::PrepareDuringPause() {
  // The dialogs' skin frame and the splash animation's strip: nothing shows
  // them before the connection's first pause.
  LoadSkinBitmaps();
  CSplashWnd::PrepareAnimation();
  CQuendayView::PrepareResources();
  // The shared button sheet is drawn now too: the step that takes it after
  // the models finds it drawn.
  plat::LoadBitmap(CSkinButton::kAtlasId);
  plat::LoadBitmap(CSkinButton::kAtlasMaskId);
}

bool CQuendayMain::ReturnToTuner() {
  if (m_nTunerSwitch == 0) return true;
  CSystemUnit* unit = m_pDoc != nullptr ? m_pDoc->GetMainUnit() : nullptr;
  if (unit == nullptr) {
    plat::MessageBox(nullptr, plat::LoadString(kIdsNoResponse), "", plat::MB_OK);
    return false;
  }
  unit->SelectFunction(slot::kTuner);
  if (m_pInfoPopup) {
    m_pInfoPopup->DestroyWindow();
    m_pInfoPopup.reset();
  }
  return true;
}

int CQuendayMain::TakeStereo() {
  if (const int rc = ConnectEquipment(); rc != 0) return rc;
  if (m_pLink) {
    m_pLink->QueryUsbAdapter(&m_wAdapterValue);
    if (m_pLink->GetAnsweredUnits() == 0) {
      m_pLink->Disconnect();
      m_pLink.reset();
    }
  }
  return 0;
}

void CQuendayMain::StartEventMode() {
  if (m_pLink) m_pLink->SetEventMode(1);
}

void CQuendayMain::ArmReports() {
  if (m_pLink) m_pLink->SetEventMask(kEventMaskAll);
  ReadInputAssignments();
}

void CQuendayMain::ReadInputAssignments() {
  CSystemUnit* unit = m_pDoc != nullptr ? m_pDoc->GetMainUnit() : nullptr;
  if (unit == nullptr) return;
  std::string model;
  unit->GetModelName(&model);
  int pccd = -1, aufile = -1;
  if (plat::GetProfileString(appsec::kConfiguration, "ModelName", "") == model) {
    pccd = plat::GetProfileInt(appsec::kConfiguration, "PC-CD", -1);
    aufile = plat::GetProfileInt(appsec::kConfiguration, "AUFILE", -1);
  }
  if (pccd == -1) pccd = unit->GetFunctionCode(slot::kPcCd);
  if (aufile == -1) aufile = unit->GetFunctionCode(slot::kAudioFile);
  unit->SetFunctionCode(slot::kPcCd, pccd);
  unit->SetFunctionCode(slot::kAudioFile, aufile);
  FunctionSlot current = slot::kNone;
  if (unit->GetFunction(&current) == 0) m_nFunction = current;
}

int CQuendayMain::InitInstance() {
  // The settings start-up writes go to the file once, when it ends.
  plat::ProfileWriteHold profileHold;
  // 1, 2. One instance per machine, whichever user started it: the lock
  // every user can open, which also counts as held when it exists but may
  // not be opened.
  m_nStarting = 1;
  if (plat::InstanceLock::IsHeld(kInstanceName) || !m_lockInstance.Acquire(kInstanceName)) {
    if (const int error = m_lockInstance.OpenError(); error != 0) {
      TellFolderNotWritable(plat::MachineDir(), error);
    } else {
      plat::MessageBox(nullptr, plat::LoadString(kIdsAlreadyRunning), "", plat::MB_OK | plat::MB_SYSTEMMODAL);
    }
    return 0;
  }
  // The user's own locks (one message box at a time) live in the runtime
  // folder: one that cannot be written is named now, or every later box
  // would be refused without a word.
  if (const int error = plat::FolderWriteError(plat::RuntimeDir()); error != 0) {
    TellFolderNotWritable(plat::RuntimeDir(), error);
    return 0;
  }
  // 3, 4.
  if (InitComModule() == 0) return 0;
  plat::SetRegistryKey("Zelmora Corporation", "Tavrel");
  std::string product;
  GetProductName(&product);
  plat::SetAppName(product);
  // 5 to 9, 11: the settings, folders and version stamp.
  ReadSettings();
  // One program per data folder, also across homes.
  if (!LockProgramFolder()) {
    if (const int error = m_lockProgramFolder.OpenError(); error != 0) {
      TellFolderNotWritable(m_strAppPath, error);
    } else {
      plat::MessageBox(nullptr, plat::LoadString(kIdsAlreadyRunning), "", plat::MB_OK | plat::MB_SYSTEMMODAL);
    }
    return 0;
  }
  // A settings file found damaged was set aside when it was read: the user
  // hears it here, once.
  if (const std::string warning = plat::ProfileTakeWarning(); !warning.empty())
    plat::MessageBox(nullptr, warning, "", plat::MB_OK | plat::MB_ICONWARNING);
  StartEffectTimer();
  // 10. The sound scheme and the mp3 alias.
  soundscheme::BackupSoundScheme(this);
  if (plat::GetProfileInt(appsec::kSound, "Switch", 255) != 0) soundscheme::SilenceSystemSounds();
  soundscheme::BackupIniFiles(this);
  soundscheme::AddMp3MciDriver();
  soundscheme::AddMp3MciExtension();
  // 14. The link's debug level from the keyboard: keys held on the desktop
  // as the program starts, before any of its windows took a key.
  if (plat::GetAsyncKeyState(plat::VK_CONTROL) < 0) m_nDebugLevel = 2;
  if (plat::GetAsyncKeyState(plat::VK_SHIFT) < 0) m_nDebugLevel = 1;
  // 16. The document and the main frame (which shows the splash). The skin
  // frame's pieces are drawn in the connection's first pause.
  m_pDocument = std::make_unique<CQuendayDoc>(this);
  m_pDocument->OnNewDocument();
  m_pFrame = new CMainFrame(this);
  if (!m_pFrame->CreateFrame()) {
    delete m_pFrame;
    m_pFrame = nullptr;
    return 0;
  }
  m_pFrame->SetAutoDelete(true);
  SetMainWnd(m_pFrame);
  // 17.
  plat::ShowWindow(m_pFrame->GetSafeHwnd(), plat::SW_HIDE);
  m_pWatcher = std::make_unique<CAppWatcher>(this);
  // 18, 19.
  plat::Trace("start: connecting");
  if (TakeStereo() != 0) return 0;
  plat::Trace("start: connected");
  // 21.
  plat::Trace("start: creating the models");
  if (const int rc = m_pDocument->CreateComponents(); rc != 0) {
    // A database that cannot be used has been named to the user already;
    // it is no failure of the equipment.
    if (!IsDatabaseResult(rc)) {
      plat::MessageBox(nullptr, plat::LoadString(kIdsNoResponse), "", plat::MB_OK);
    } else if (!HasClosedDatabase(*m_pDocument)) {
      plat::MessageBox(nullptr, plat::LoadString(kIdsDatabaseFailed), "", plat::MB_OK);
    }
    return 0;
  }
  plat::Trace("start: models created");
  // 22.
  if (CMdDeck* md = m_pDoc->GetMdA(); md != nullptr && !md->CheckGroupSetting()) {
    plat::MessageBox(nullptr, plat::LoadString(kIdsMdGroupOn), "", plat::MB_OK);
    return 0;
  }
  // 23.
  if (!ReturnToTuner()) return 0;
  // 24, 25.
  ArmReports();
  // 26, 27.
  m_nLibSound = plat::GetProfileInt(appsec::kSound, "LIBCONT", 0);
  m_nTunerArea = 7;
  if (CSystemUnit* unit = m_pDoc->GetMainUnit()) unit->ReadSetting6B(&m_nTunerArea);
  // 16, 20, 27 and 28. The shared button sheet, the main bar view over the
  // frame with its command object and its parts, in every mode: without
  // equipment the bar is not shown, but the source window's keys and key
  // sounds still reach it. Then the splash goes.
  CSkinButton::LoadSharedBitmaps();
  m_pFrame->HostView(m_pDocument.get());
  CSplashWnd::HideSplash(this);
  StartEventMode();
  // 29. The user's bar: the easy one when "EasyMode" is 1; otherwise the
  // easy view is made all the same and the normal bar shown (the frame
  // stays on the normal bar where the program has no easy view). Without
  // equipment no bar is ever shown and the frame keeps the normal bar, which
  // the source window's keys reach (the easy view would take its place).
  m_nEasyMode = plat::GetProfileInt(appsec::kMainBarEasy, "EasyMode", 0);
  if (!IsNoConnectedMode()) {
    if (m_nEasyMode == 1) {
      plat::SendMessage(m_pFrame->GetSafeHwnd(), plat::WM_COMMAND, CMainFrame::kCmdEasyBar, 0);
    } else {
      m_nEasyMode = 1;
      plat::SendMessage(m_pFrame->GetSafeHwnd(), plat::WM_COMMAND, CMainFrame::kCmdEasyBar, 0);
      m_nEasyMode = 0;
      plat::SendMessage(m_pFrame->GetSafeHwnd(), plat::WM_COMMAND, CMainFrame::kCmdNormalBar, 0);
    }
  }
  // 30.
  m_nReady = 1;
  if (IsNoConnectedMode()) {
    m_nEasyMode = 0;
    OpenDiscWindow(kFilesSourceWindow);
    m_pFrame->ShowNoConnectedTrayIcon();
  } else if (!(m_pWatcher && m_pWatcher->HasConflict()) && !IsTrayIconInPlace()) {
    plat::ShowWindow(m_pFrame->GetSafeHwnd(), plat::SW_SHOW);
    plat::UpdateWindow(m_pFrame->GetSafeHwnd());
  }
  // 31. The hard-disk unit may be read now, unless it records and goes on.
  if (auto* hd = dynamic_cast<CHdUnitApi*>(m_pDoc != nullptr ? m_pDoc->GetHdUnit() : nullptr)) {
    if (hd->CheckRecordingAtStart() != 0) return 0;
    hd->PostStartSignal();
  }
  // 32. A changer left in a special play mode goes back to plain play.
  if (CCdDeck* cd = m_pDoc->GetCdChanger()) cd->StopChanger();
  // The stereo is watched from now on: a line that hangs up or a stereo
  // that falls silent is told, and what runs ends.
  if (!IsNoConnectedMode()) StartLinkWatch();
  // 33.
  m_nStarting = 0;
  plat::Trace("started: model %s units %04X function %d", m_strModel.c_str(), static_cast<unsigned>(m_dwUnits),
              m_nFunction);
  return 1;
}

bool CQuendayMain::OnIdle(long /*count*/) {
  if (m_nExitRequested == 0) return false;
  if (m_pModalDlg != nullptr && m_pModalDlg->IsWindow()) m_pModalDlg->EndDialog(plat::IDCANCEL);
  // The main window closes only from the main loop (not inside a dialog's
  // or a box's loop, whose caller still runs) and once no transaction waits
  // for its reply. Until then the request stays and the next idle moment
  // tries again.
  if (plat::ModalLoopDepth() > 0) return false;
  if (m_pLink && m_pLink->GetRoutingCounter() != 1) return false;
  if (m_pFrame != nullptr && m_pFrame->IsWindow()) plat::SendMessage(m_pFrame->GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
  return false;
}

int CQuendayMain::ExitInstance() {
  // The link watch ticks on the document's timers: it goes first.
  m_pLinkLoss.reset();
  // The main window of a failed start goes first; the document's
  // destruction then saves the input assignments and the model name.
  if (m_pFrame != nullptr) m_pFrame->DestroyWindow();
  m_pWatcher.reset();
  if (m_pDocument) {
    m_pDocument.reset();
    m_pDoc = nullptr;
  }
  FreeSkinBitmaps();
  const bool owner = m_lockInstance.Held() && m_lockProgramFolder.Held();
  m_lockInstance.Release();
  m_lockProgramFolder.Release();
  KillEffectTimer();
  m_nStarting = 0;
  if (owner) {
    // A second instance leaves the first one's values alone.
    char pos[32];
    std::snprintf(pos, sizeof pos, "%d,%d", m_ptBar.x, m_ptBar.y);
    plat::WriteProfileInt(appsec::kMainBar, "ToolBar", m_nToolBar);
    plat::WriteProfileInt(appsec::kMainBar, "MDDisp", VariantNumber(m_textVariant));
    plat::WriteProfileInt(appsec::kMainBar, "TimeMode", m_nTimeMode);
    plat::WriteProfileString(appsec::kMainBar, "Position", pos);
    if (!IsNoConnectedMode()) plat::WriteProfileInt(appsec::kMainBarEasy, "EasyMode", m_nEasyMode);
    if (plat::GetProfileInt(appsec::kSound, "Switch", 255) == 1) soundscheme::RestoreSystemSounds();
    soundscheme::RestoreIniFiles(this);
  }
  // The last saves come after the message loop's last turn.
  ShowPendingSaveFailures();
  if (m_pLink) {
    m_pLink->Disconnect();
    m_pLink.reset();
  }
  if (m_nComInit != 0) ExitComModule();
  if (m_pFrame != nullptr) m_pFrame->DestroyWindow();
  // The frame's end asked the main loop to stop; a program ended without
  // its loop (or whose loop did not see it) takes the request back, so a
  // later start in this process pumps its reports and waits as usual.
  plat::ConsumeQuit();
  return 0;
}

void CQuendayMain::YieldDevice(int reason) {
  StopLinkWatch();  // the stereo is another program's now
  // 1. The easy bar ends its step-by-step recording; the normal bar closes
  // its PC-remote notice. Either way the PC function is off.
  CEasyViewApi* easy = m_pFrame != nullptr ? m_pFrame->GetEasyView() : nullptr;
  if (m_nEasyMode != 0 && easy != nullptr) {
    easy->CloseStepPanel();
    if (plat::Window* w = easy->GetFrameWindow(); w != nullptr && w->IsWindow())
      plat::SendMessage(w->GetSafeHwnd(), appmsg::recording::kDeleteWizard, 0, 0);
  } else if (CQuendayView* view = m_pFrame != nullptr ? m_pFrame->GetView() : nullptr) {
    view->ClosePcRemoteNotice();
  }
  if (CQuendayDoc* doc = m_pDoc) doc->EnablePcFunction(0);
  if (m_pFrame != nullptr) plat::ShowWindow(m_pFrame->GetSafeHwnd(), plat::SW_HIDE);
  if (m_pModalDlg != nullptr && m_pModalDlg->IsWindow()) m_pModalDlg->EndDialog(plat::IDCANCEL);
  CMdDeck* md = m_pDoc != nullptr ? m_pDoc->GetMdA() : nullptr;
  if (m_nOperationRunning != 0) {
    bool aborted = false;
    if (md != nullptr && md->IsBusy()) {
      md->RequestAbort();
      aborted = true;
    }
    plat::PumpWaitUntil([this] { return m_nOperationRunning == 0; }, std::chrono::milliseconds(kOperationWaitMs));
    if (aborted) md->ClearAbort();
    m_nOperationRunning = 0;
  }
  // 5. The windows go out of sight before the notice (they close after it).
  for (WindowKind kind : {WindowKind::kRecordingWindow, WindowKind::kSourceWindow, WindowKind::kTimerWindow,
                          WindowKind::kClipEditor, WindowKind::kClipViewer, WindowKind::kSearchResult}) {
    CAppFrameApi* frame = CQuendayApp::GetFrame(kind);
    plat::Window* w = frame != nullptr ? frame->GetFrameWindow() : nullptr;
    if (w != nullptr && w->IsWindow()) plat::ShowWindow(w->GetSafeHwnd(), plat::SW_HIDE);
  }
  std::string text = reason == 1 ? plat::LoadString(kIdsNowPcConnection)
                                 : (m_pWatcher ? m_pWatcher->GetRunningProgramName() : std::string()) +
                                       plat::LoadString(kIdsOtherRunning);
  CAppRecJob* job = m_pDoc != nullptr ? m_pDoc->GetRecJob() : nullptr;
  if (job != nullptr && job->GetState() > 0) {
    job->Stop();
    text += "\n" + plat::LoadString(kIdsResidentAfterRecording);
  } else if (md != nullptr && IsRecordOrStandby(md->CurrentPlayState())) {
    md->Stop();
    text += "\n" + plat::LoadString(kIdsResidentAfterRecording);
  } else {
    text += "\n" + plat::LoadString(kIdsResident);
  }
  plat::MessageBox(nullptr, text, "", plat::MB_OK | plat::MB_SYSTEMMODAL);
  if (m_pDoc != nullptr) {
    for (CDiscDeck* d : {m_pDoc->GetAudioFiles(), m_pDoc->GetPcCd(), m_pDoc->GetMusicLibrary(), m_pDoc->GetWebRadio()})
      if (d != nullptr) d->Stop();
  }
  if (GetRecordingWindow() != nullptr && md != nullptr) md->SetRemoteMode(0);
  CloseAllFrames();
  if (m_pLink) m_pLink->SetEventMask(kEventMaskMainOnly);
  plat::Trace("yielded: reason %d", reason);
}

int CQuendayMain::Restart() {
  // 1, 2.
  if (!m_pWatcher || m_pWatcher->HasConflict()) return 0;
  if (CMdDeck* md = m_pDoc != nullptr ? m_pDoc->GetMdA() : nullptr; md != nullptr && md->QueryOstrevanMode(255) != 0) {
    plat::MessageBox(nullptr, plat::LoadString(kIdsPcConnectionMode), "", plat::MB_OK);
    return 0;
  }
  // 3.
  auto popup = std::make_unique<CMessagePopupDlg>(this, this, m_pFrame, plat::LoadString(kIdsRestarting), 0);
  popup->SetAnimationOffset(10, 10);
  popup->SetTextOffset(85, 35);
  if (popup->Create(m_pFrame)) {
    plat::RECT area = plat::GetWorkArea();
    if (plat::IsRectEmpty(area)) {
      const plat::SIZE s = plat::GetScreenSize();
      area = plat::RECT{0, 0, s.cx, s.cy};
    }
    plat::SetWindowPos(popup->GetSafeHwnd(), nullptr, area.left + (area.Width() - 300) / 2,
                       area.top + (area.Height() - 85) / 2, 300, 85, plat::SWP_NOZORDER | plat::SWP_SHOWWINDOW);
  }
  auto closePopup = [&popup] {
    if (popup) popup->DestroyWindow();
    popup.reset();
  };
  // A step that fails after the windows came back leaves the program as it
  // was given up: in the tray, hidden, with the main unit's reports only.
  auto backToTray = [&] {
    closePopup();
    CloseAllFrames();
    if (m_pFrame != nullptr) plat::ShowWindow(m_pFrame->GetSafeHwnd(), plat::SW_HIDE);
    if (m_pLink) m_pLink->SetEventMask(kEventMaskMainOnly);
    return 0;
  };
  // 4.
  m_pModalDlg = nullptr;
  m_nFunction = slot::kNone;
  m_nDebugLevel = 0;
  m_nTunerSwitch = 0;
  m_pInfoPopup.reset();
  SetFrame(WindowKind::kClipEditor, nullptr);
  SetFrame(WindowKind::kSourceWindow, nullptr);
  SetFrame(WindowKind::kRecordingWindow, nullptr);
  m_nExitRequested = 0;
  const plat::RECT work = plat::GetWorkArea();
  if (m_ptBar.y < work.top) m_ptBar.y = work.top;
  // 5, 6.
  if (TakeStereo() != 0) {
    closePopup();
    return 0;
  }
  // 7. The bar's command object on the link of this connection.
  CQuendayView* view = m_pFrame != nullptr ? m_pFrame->GetView() : nullptr;
  if (view != nullptr) view->CreateUnitCommand();
  // 8.
  if (!ReturnToTuner()) {
    closePopup();
    return 0;
  }
  // 9, 10, 11.
  ArmReports();
  StartEventMode();
  // 12.
  if (m_nEasyMode != 0 && m_pFrame != nullptr)
    plat::SendMessage(m_pFrame->GetSafeHwnd(), plat::WM_COMMAND, CMainFrame::kCmdEasyBar, 0);
  // 13. Without equipment only the source window opens; else the bar.
  if (IsNoConnectedMode()) {
    OpenDiscWindow(kFilesSourceWindow);
  } else if (m_pFrame != nullptr) {
    plat::ShowWindow(m_pFrame->GetSafeHwnd(), plat::SW_SHOW);
    m_pFrame->Dock();
    plat::UpdateWindow(m_pFrame->GetSafeHwnd());
  }
  // 14.
  if (auto* hd = dynamic_cast<CHdUnitApi*>(m_pDoc != nullptr ? m_pDoc->GetHdUnit() : nullptr)) {
    if (hd->CheckRecordingAtStart() != 0) return backToTray();
    hd->PostStartSignal();
  }
  // 15. Nothing of the changer reached the program while it sat in the
  // tray: its discs are read anew.
  if (CCdDeck* cd = m_pDoc != nullptr ? m_pDoc->GetCdChanger() : nullptr) {
    cd->ResetDiscs();
    cd->Refresh();
    cd->StopChanger();
  }
  // 16. MD-A likewise, unless its group function was switched on meanwhile.
  if (CMdDeck* md = m_pDoc != nullptr ? m_pDoc->GetMdA() : nullptr) {
    if (!md->CheckGroupSetting()) {
      plat::MessageBox(nullptr, plat::LoadString(kIdsMdGroupOn), "", plat::MB_OK);
      return backToTray();
    }
    md->ResetDiscs();
    md->Refresh();
    if (md->GetDiscState(0) != 0) md->Reload();
    else m_pDoc->Broadcast(CUpdateHint(hint::kCategoryAll, mdhint::kTrackCount, md->GetTrackCount(0)));
  }
  // 17.
  closePopup();
  if (m_pLink && !IsNoConnectedMode()) StartLinkWatch();
  plat::Trace("restarted: model %s units %04X", m_strModel.c_str(), static_cast<unsigned>(m_dwUnits));
  return 1;
}
