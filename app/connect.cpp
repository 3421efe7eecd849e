// Connecting to the equipment: the port, the communication driver, the
// MD deck's and the main unit's state, the compatibility gate and the wait
// for the units the main unit requires; or the run without equipment.
#include <optional>

#include "app/busy_dialogs.h"
#include "app/message_popup.h"
#include "app/quenday_app.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "linkdebug/link_debug_screen.h"
#include "platform/core/clock.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

namespace {

// String ids of the connection's boxes.
constexpr int kIdsPortFailed = 61205;       // "Equipment does not respond. Check connection."
constexpr int kIdsForeign = 63263;          // "This application does not permit control of ..."
constexpr int kIdsSwitching = 63439;        // "Switching functions temporarily in order to ..."
constexpr int kIdsSeparateApp = 63456;      // "The connection with the equipment could not be confirmed. ..."
constexpr int kIdsPcConnectionMode = 63459;  // "Cannot start Tavrel while in Ostrevan mode."

constexpr unsigned kAskStyle = plat::MB_ABORTRETRYIGNORE | plat::MB_ICONWARNING | plat::MB_SYSTEMMODAL;
constexpr unsigned kNoticeStyle = plat::MB_OK | plat::MB_ICONWARNING | plat::MB_SYSTEMMODAL;

constexpr std::uint32_t kFirstPauseMs = 3000;
constexpr std::uint32_t kAttentionWaitMs = 5000;
constexpr int kMdStatusTimeoutMs = 7000;
constexpr std::uint32_t kRequiredUnitsWaitMs = 5000;
constexpr int kMdStateRecord = 21;
constexpr int kMdStateRecordStandby = 22;
constexpr int kMdSfEdit = 4;
constexpr int kPopupWidth = 450;
constexpr int kPopupHeight = 85;
constexpr int kEventMaskConnected = 0x51B;

// The units the gate asks for their version, in its order.
constexpr UnitPresence kGateUnits[] = {
    presence::kMainUnit, presence::kCdChanger,  presence::kMdA,    presence::kTuner,
    presence::kTimer,    presence::kDvdChanger, presence::kUnit50, presence::kHdUnit,
};

}  // namespace

int CQuendayApp::ConnectionBox(int stringId, unsigned style) {
  return plat::MessageBox(nullptr, plat::LoadString(stringId), "", style);
}

void CQuendayApp::PumpFor(std::uint32_t ms, bool watchUnitOff, bool* unitOff) {
  if (unitOff != nullptr) *unitOff = false;
  const std::uint32_t start = plat::GetTickCount();
  while (plat::GetTickCount() - start < ms) {
    if (watchUnitOff && m_pLink && m_pLink->IsUnitOff()) {
      if (unitOff != nullptr) *unitOff = true;
      return;
    }
    plat::PumpOneMessage();
  }
  if (watchUnitOff && m_pLink && m_pLink->IsUnitOff() && unitOff != nullptr) *unitOff = true;
}

void CQuendayApp::SetNoConnectedMode() {
  m_strModel = kNoConnectedModel;
  m_dwUnits = 0;
  m_nFunction = slot::kAudioFile;
  m_nStartMode = kStartModeNoConnected;
}

void CQuendayApp::ShowInfoPopup() {
  if (m_pInfoPopup) m_pInfoPopup->DestroyWindow();
  m_pInfoPopup = std::make_unique<CMessagePopupDlg>(this, this, m_pMainWnd, plat::LoadString(kIdsSwitching), 0);
  m_pInfoPopup->SetAnimationOffset(10, 10);
  m_pInfoPopup->SetTextOffset(80, 35);
  if (!m_pInfoPopup->Create(m_pMainWnd)) {
    m_pInfoPopup.reset();
    return;
  }
  plat::RECT area = plat::GetWorkArea();
  if (plat::IsRectEmpty(area)) {
    const plat::SIZE s = plat::GetScreenSize();
    area = plat::RECT{0, 0, s.cx, s.cy};
  }
  plat::SetWindowPos(m_pInfoPopup.get(), nullptr, area.left + (area.Width() - kPopupWidth) / 2,
                     area.top + (area.Height() - kPopupHeight) / 2, kPopupWidth, kPopupHeight,
                     plat::SWP_NOZORDER | plat::SWP_SHOWWINDOW);
}

int CQuendayApp::ConnectEquipment() {
  m_nTunerSwitch = 0;
  m_nAccepted = 0;
  m_nPort = plat::GetProfileInt(appsec::kMainBar, "Port", 0);
  if (m_nPort == 0) {
    m_nPort = CCommDriver::kPortUsb;
    plat::WriteProfileInt(appsec::kMainBar, "Port", m_nPort);
  }
  // Restarting from the tray: the driver of the earlier run is still
  // connected and is used again.
  const bool restarting = IsTrayIconInPlace();
  // A plain pause: no message is handled in it. The fonts and sheets are
  // prepared within it.
  const std::uint32_t pauseStart = plat::GetTickCount();
  PrepareDuringPause();
  const std::uint32_t prepared = plat::GetTickCount() - pauseStart;
  if (prepared < kFirstPauseMs) plat::Sleep(kFirstPauseMs - prepared);
  bool reuse = restarting && m_pLink != nullptr;
  if (!reuse) {
    if (m_pLink) m_pLink->Disconnect();
    InstallLinkDebugScreen();
    m_pLink = std::make_unique<CCommDriver>(m_nDebugLevel);
  }
  CCommDriver* const link = m_pLink.get();

  for (;;) {
    // 1. The port.
    if (!reuse) {
      if (link->Connect(m_nPort) != 0) {
        const int answer = ConnectionBox(kIdsPortFailed, kAskStyle);
        if (answer == plat::IDRETRY) continue;
        if (answer != plat::IDIGNORE) return -1;
        SetNoConnectedMode();
        ConnectionBox(kIdsSeparateApp, kNoticeStyle);
        return 0;
      }
      link->SetNotifyWnd(m_pMainWnd);
      link->ResetLink();
      link->SendAttention();
    }
    reuse = false;

    // 2. The attention answers.
    bool unitOff = false;
    PumpFor(kAttentionWaitMs, true, &unitOff);
    if (unitOff) return -1;

    // 3. Who answered.
    const UnitPresence units = link->GetAnsweredUnits();
    CDeviceCommand mdA(unit::kMdA, link);
    CDeviceCommand mainUnit(unit::kMainUnit, link);

    // 4. MD-A's state.
    if (units & presence::kMdA) {
      MdStatus status{};
      const int previous = mdA.SetTimeout(kMdStatusTimeoutMs);
      const int rc = mdA.GetMdStatus(&status);
      mdA.SetTimeout(previous);
      if (link->IsUnitOff()) return -1;
      if (rc != 0) {
        if (restarting) {
          if (ConnectionBox(kIdsNoResponse, plat::MB_RETRYCANCEL | plat::MB_ICONWARNING) == plat::IDRETRY) {
            link->Disconnect();
            continue;
          }
          return -1;
        }
        const int answer = ConnectionBox(kIdsNoResponse, kAskStyle);
        if (answer == plat::IDRETRY) {
          link->Disconnect();
          continue;
        }
        if (answer != plat::IDIGNORE) return -1;
        SetNoConnectedMode();
        return 0;
      }
      int pcMode = 0;
      mdA.GetCA(255, &pcMode);
      if (pcMode != 0) {
        ConnectionBox(kIdsPcConnectionMode, plat::MB_OK | plat::MB_ICONWARNING);
        return 1;
      }
      if (status.s[2] == kMdSfEdit) {
        CAppBusyDlg dlg(m_pMainWnd);
        dlg.DoModal();
        return 1;
      }
      if (status.s[1] == kMdStateRecord || status.s[1] == kMdStateRecordStandby) {
        CRecordingBusyDlg dlg(m_pMainWnd);
        if (dlg.DoModal() != plat::IDCANCEL) return 1;  // "Continue recording"
        mdA.Stop();                                      // "Start program"
      }
    }

    // 5. The model name.
    std::string name;
    int nameResult = lres::kNoResponse;
    if (units & presence::kMainUnit) {
      nameResult = mainUnit.GetModelName(&name);
      if (units & presence::kDvdChanger) {
        int function = 0;
        nameResult = mainUnit.GetCurrentFunction(&function);
        if (nameResult == 0 && function == 2) {  // TUNER: read the units on another function
          mainUnit.SelectFunction(3);
          m_nTunerSwitch = 1;
        }
      }
      if (m_nTunerSwitch != 0) ShowInfoPopup();
    } else if (units & presence::kMdA) {
      nameResult = mdA.GetModelName(&name);
    }

    // 6.
    if (link->IsUnitOff()) return -1;

    // Equipment that does not answer: retry (nothing returned), or the result.
    auto noResponse = [&]() -> std::optional<int> {
      const int answer = ConnectionBox(kIdsNoResponse, kAskStyle);
      if (answer == plat::IDRETRY) {
        link->Disconnect();
        return std::nullopt;
      }
      if (answer != plat::IDIGNORE) return -1;
      SetNoConnectedMode();
      ConnectionBox(kIdsSeparateApp, kNoticeStyle);
      return 0;
    };

    // 7.
    if (nameResult != 0) {
      if (const auto result = noResponse()) return *result;
      continue;
    }

    // 8. The compatibility gate; a unit that does not answer it is not
    // foreign equipment.
    m_strModel = name;
    const int gate = IsSupportedEquipment(units);
    if (gate < 0) {
      if (const auto result = noResponse()) return *result;
      continue;
    }
    if (gate == 0) {
      ConnectionBox(kIdsForeign, kNoticeStyle);
      return -1;
    }

    // 9.
    if (link->IsUnitOff()) return -1;

    // 10. The units the main unit requires.
    if (!WaitForFunctionReady()) {
      if (link->IsUnitOff()) return 1;
      ConnectionBox(kIdsNoResponse, kNoticeStyle);
      link->Disconnect();
      return -1;
    }

    // 11. The tuner's reports are added once the models exist.
    link->SetEventMask(kEventMaskConnected);
    return 0;
  }
}

int CQuendayApp::IsSupportedEquipment(UnitPresence answered) {
  m_nFirmLimit = {2, 10};
  if (m_strModel != kSupportedModel) return 0;
  for (const UnitPresence bit : kGateUnits) {
    if ((answered & bit) == 0) continue;
    CDeviceCommand command(presence::AddressOf(bit), m_pLink.get());
    int a = 0, b = 0, c = 0;
    const int rc = command.GetVersion(&a, &b, &c, 0);
    if (rc == lres::kNoResponse) return -1;
    if (rc != 0) return 0;
    if (a >= m_nFirmLimit[0] && b > m_nFirmLimit[1]) return 0;
  }
  m_nAccepted = 1;
  return 1;
}

int CQuendayApp::GetRequiredUnits(UnitPresence* units) {
  if (m_pLink && (m_pLink->GetAnsweredUnits() & presence::kMainUnit)) {
    UnitInfo info{};
    CDeviceCommand mainUnit(unit::kMainUnit, m_pLink.get());
    if (mainUnit.GetUnitInfo(&info) != 0) return 0;
    *units |= presence::kMainUnit;
    if (info.bytes[0] & 0x04) *units |= presence::kCdChanger;
    else if (info.bytes[3] & 0x02) *units |= presence::kDvdChanger;
    if (info.bytes[6] & 0x01) *units |= presence::kHdUnit;
    else if (info.bytes[0] & 0x10) *units |= presence::kMdA;
    if (info.bytes[0] & 0x01) *units |= presence::kTuner;
  } else {
    *units = presence::kMdA;
  }
  return 1;
}

bool CQuendayApp::WaitForFunctionReady() {
  if (!m_pLink || m_pLink->ProbeUnits() != 0) return false;
  UnitPresence required = 0;
  const std::uint32_t start = plat::GetTickCount();
  while (plat::GetTickCount() - start < kRequiredUnitsWaitMs) {
    m_dwUnits = m_pLink->GetAnsweredUnits();
    if (GetRequiredUnits(&required) != 0 && (required & ~m_dwUnits) == 0) return true;
    if (m_pLink->IsUnitOff()) return false;
    plat::PumpOneMessage();
  }
  return false;
}
