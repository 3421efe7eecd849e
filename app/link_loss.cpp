#include "app/link_loss.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/api/frames.h"
#include "app/error_message.h"
#include "app/api/recording.h"
#include "app/quenday_app.h"
#include "app/quenday_doc.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "link/program_messages.h"
#include "platform/core/trace.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "units/cd_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"

namespace {

// The decks that tell their time every second while they play or record.
bool Reports(CDiscDeck* deck, bool md) {
  if (deck == nullptr) return false;
  const PlayState state = deck->CurrentPlayState();
  return state == PlayState::kPlay || (md && (state == PlayState::kRecord || state == PlayState::kRecordUnlit));
}

// The link loss started last (one program watches one link).
CLinkLoss* g_pStarted = nullptr;

}  // namespace

CLinkLoss::CLinkLoss(CQuendayApp& app) : m_app(app) {}

CLinkLoss::~CLinkLoss() { Stop(); }

void CLinkLoss::Start() {
  Stop();
  CQuendayDoc* doc = m_app.Document();
  if (m_app.GetLink() == nullptr || doc == nullptr) return;
  m_pWatch = std::make_unique<CLinkWatch>(m_app.GetLink(), this);
  // The watch sleeps while nothing is due; the link's news of a frame or of
  // its line wakes it on this thread, unless the watch went meanwhile.
  m_pWakeToken = std::make_shared<bool>(true);
  m_app.GetLink()->SetWakeHook([this, token = std::weak_ptr<bool>(m_pWakeToken)] {
    plat::PostTask([this, token] {
      if (token.lock() && m_pWatch) m_pWatch->Wake();
    });
  });
  m_pWatch->Start(doc->GetTimers());
  g_pStarted = this;
}

void CLinkLoss::Stop() {
  if (g_pStarted == this) g_pStarted = nullptr;
  m_awaiting.clear();
  m_afterLoss.clear();
  StopTryingAgain();
  if (m_pWakeToken && m_app.GetLink() != nullptr) m_app.GetLink()->SetWakeHook(nullptr);
  m_pWakeToken.reset();
  m_pWatch.reset();
}

bool CLinkLoss::ExpectsReports() {
  CQuendayDoc* doc = m_app.Document();
  if (doc == nullptr) return false;
  const CAppRecJob* job = doc->GetRecJob();
  return Reports(doc->GetMdA(), true) || Reports(doc->GetMdB(), true) || Reports(doc->GetCdChanger(), false) ||
         Reports(doc->GetDvdChanger(), false) || (job != nullptr && job->RecordsElsewhere());
}

void CLinkLoss::OnLinkLost(bool hungUp) {
  plat::Trace("link lost: %s", hungUp ? "the line hung up" : "the stereo does not answer");
  // Nothing waits for the stereo's time-outs from now on.
  if (CCommDriver* link = m_app.GetLink()) {
    m_nEventMask = link->GetEventMask();
    link->Disconnect();
  }
  if (m_app.m_pModalDlg != nullptr && m_app.m_pModalDlg->IsWindow()) m_app.m_pModalDlg->EndDialog(plat::IDCANCEL);
  m_bRecording = false;
  m_bHungUp = hungUp;
  if (CQuendayDoc* doc = m_app.Document()) {
    for (CMdDeck* md : {doc->GetMdA(), doc->GetMdB()})
      if (md != nullptr && IsRecording(md->CurrentPlayState())) m_bRecording = true;
    CAppRecJob* job = doc->GetRecJob();
    // A run under way (not a registration alone) records, or is about to.
    const int state = job != nullptr ? job->GetState() : 0;
    if (job != nullptr && (job->RecordsElsewhere() || state > 1 || state < 0)) m_bRecording = true;
    if (job != nullptr && job->GetState() != 0) job->OnLinkLost();
    for (CMdDeck* md : {doc->GetMdA(), doc->GetMdB()})
      if (md != nullptr) md->Edits().OnLinkLost();
  }
  // The deck errors that waited for the verdict: the lost link's box tells
  // them; those that can say whether the change is still not so are asked
  // after it.
  for (HeldError& held : m_awaiting)
    if (held.stillFailed) m_afterLoss.push_back(std::move(held));
  m_awaiting.clear();
  if (plat::Window* main = m_app.GetMainWnd())
    plat::PostMessage(main->GetSafeHwnd(), appmsg::kLinkLost, 0, 0);
}

void CLinkLoss::OnLinkAnswered() {
  // The stereo answers: only the held requests went unanswered, and their
  // boxes show now (after the watch's look, which must not wait for them).
  if (!m_awaiting.empty()) {
    plat::PostTask([held = std::move(m_awaiting)] { ShowHeld(held); });
    m_awaiting.clear();
  }
  CQuendayDoc* doc = m_app.Document();
  if (doc == nullptr) return;
  if (CAppRecJob* job = doc->GetRecJob()) job->OnLinkAnswered();
  for (CMdDeck* md : {doc->GetMdA(), doc->GetMdB()})
    if (md != nullptr) md->Edits().OnLinkAnswered();
}

bool CLinkLoss::AskUser() {
  if (m_bAsking || m_pWatch == nullptr || m_pWatch->GetState() != CLinkWatch::State::kLost) return false;
  m_bAsking = true;
  m_bUpAgain = false;
  m_strAsked = plat::LoadString(kIdsNoResponse);
  if (m_bRecording) m_strAsked += "\n" + plat::LoadString(kIdsRecordingUnknown);
  StopTryingAgain();
  if (CQuendayDoc* doc = m_app.Document(); !m_bHungUp && doc != nullptr && doc->GetTimers() != nullptr)
    m_tryTimer = doc->GetTimers()->StartOneShot(kTryAgainMs, [this] { TryAgain(); });
  bool up = false;
  while (!up) {
    const int answer =
        plat::MessageBox(nullptr, m_strAsked, "", plat::MB_RETRYCANCEL | plat::MB_ICONWARNING | plat::MB_SYSTEMMODAL);
    // Connected again while the question showed: whatever it was answered
    // with, the stereo is back.
    if (m_bUpAgain) break;
    if (answer != plat::IDRETRY) {
      // As a removed device: the program ends.
      if (plat::Window* main = m_app.GetMainWnd())
        plat::PostMessage(main->GetSafeHwnd(), appmsg::kExitRequest, 0, 0);
      break;
    }
    up = Reconnect();
  }
  StopTryingAgain();
  if (up) {
    ReadDecksAgain();
    if (m_pWatch) m_pWatch->Reset();
    plat::Trace("link lost: connected again");
  }
  up = up || m_bUpAgain;
  m_bAsking = false;
  TellHeldAfterLoss(up);
  return up;
}

CLinkLoss* CLinkLoss::Watching(const CCommDriver* link) {
  if (g_pStarted == nullptr || link == nullptr || g_pStarted->m_app.GetLink() != link || !g_pStarted->m_pWatch)
    return nullptr;
  return g_pStarted;
}

bool CLinkLoss::HoldDeckError(const std::string& text, unsigned style, std::function<bool()> stillFailed) {
  if (!m_pWatch) return false;
  const CCommDriver* link = m_app.GetLink();
  if (m_pWatch->GetState() == CLinkWatch::State::kLost || (link != nullptr && !link->IsConnected())) {
    if (stillFailed) m_afterLoss.push_back({text, style, std::move(stillFailed)});
    return true;
  }
  if (!m_pWatch->Doubts()) return false;
  m_awaiting.push_back({text, style, std::move(stillFailed)});
  m_pWatch->Wake();
  return true;
}

void CLinkLoss::ShowHeld(const std::vector<HeldError>& held) {
  if (held.empty()) return;
  std::vector<std::string> texts;
  for (const HeldError& h : held)
    if (std::find(texts.begin(), texts.end(), h.text) == texts.end()) texts.push_back(h.text);
  std::string text;
  for (const std::string& t : texts) text += (text.empty() ? "" : "\n") + t;
  CStackMarker().ShowErrorMessage(plat::Utf8{text}, held.front().style);
}

void CLinkLoss::TellHeldAfterLoss(bool up) {
  std::vector<HeldError> held = std::move(m_afterLoss);
  m_afterLoss.clear();
  if (!up) return;
  // Read again from the decks: what the deck did after all is not told.
  const std::size_t failed = held.size();
  std::erase_if(held, [](const HeldError& h) { return !h.stillFailed(); });
  plat::Trace("link lost: %zu of %zu failed changes told", held.size(), failed);
  ShowHeld(held);
}

void CLinkLoss::TryAgain() {
  m_tryTimer = 0;
  if (!m_bAsking || m_bUpAgain) return;
  if (Reconnect()) {
    m_bUpAgain = true;
    // What the windows show is read again at once, not when the user
    // answers a question that is no longer so.
    ReadDecksAgain();
    if (m_pWatch) m_pWatch->Reset();
    plat::Trace("link lost: the stereo answers again");
    plat::Trace("link lost: connected again");
    plat::EndMessageBox(m_strAsked, plat::IDRETRY);
    return;
  }
  if (CQuendayDoc* doc = m_app.Document(); doc != nullptr && doc->GetTimers() != nullptr && m_bAsking)
    m_tryTimer = doc->GetTimers()->StartOneShot(kTryAgainMs, [this] { TryAgain(); });
}

void CLinkLoss::StopTryingAgain() {
  if (m_tryTimer == 0) return;
  if (CQuendayDoc* doc = m_app.Document(); doc != nullptr && doc->GetTimers() != nullptr)
    doc->GetTimers()->Cancel(m_tryTimer);
  m_tryTimer = 0;
}

bool CLinkLoss::Reconnect() {
  CCommDriver* link = m_app.GetLink();
  if (link == nullptr || m_bConnecting) return false;
  // Connecting pumps messages: a try's timer may fire meanwhile.
  struct Connecting {
    bool& flag;
    explicit Connecting(bool& f) : flag(f) { flag = true; }
    ~Connecting() { flag = false; }
  } connecting{m_bConnecting};
  link->Disconnect();
  if (link->Connect(m_app.m_nPort) != 0) return false;
  link->SetNotifyWnd(m_app.GetMainWnd());
  link->ResetLink();
  if (link->ProbeUnits() != 0) {
    link->Disconnect();
    return false;
  }
  link->SetEventMask(m_nEventMask);
  link->SetEventMode(1);
  return true;
}

void CLinkLoss::ReadDecksAgain() {
  CQuendayDoc* doc = m_app.Document();
  if (doc == nullptr) return;
  // The recording job follows a run or a recording on MD-A through the
  // loss: that deck records on. Another recording deck nothing follows
  // any more stops.
  const CAppRecJob* job = doc->GetRecJob();
  const bool followed = job != nullptr && job->GetState() != 0 && !job->RecordsElsewhere();
  for (CMdDeck* md : {doc->GetMdA(), doc->GetMdB()}) {
    if (md == nullptr) continue;
    MdStatus status{};
    if (!(followed && md == doc->GetMdA()) && md->GetCommand() != nullptr &&
        md->GetCommand()->GetMdStatus(&status) == 0 && IsRecording(PlayStateFromByte(status.s[1])))
      md->GetCommand()->Stop();
    md->ResetDiscs();
    md->Load();
    md->Edits().OnLinkAnswered();  // its list is read from the deck
  }
  // The changers may hold other discs now: their windows show what was read.
  if (CCdDeck* cd = doc->GetCdChanger()) {
    cd->ResetDiscs();
    cd->Refresh();
    cd->TellDiscsReadAgain();
  }
  if (CDvdDeck* dvd = doc->GetDvdChanger()) {
    dvd->ResetDiscs();
    dvd->Refresh();
    dvd->TellDiscsReadAgain();
  }
  // The job reads the deck it records to that the application does not
  // (the hard-disk unit's) again.
  if (CAppRecJob* job = doc->GetRecJob()) job->OnLinkAnswered();
  // The timer window's programs: one stored as the line went is on the
  // stereo, but its report was lost.
  if (CTimerWinApi* timer = m_app.GetTimerWindow()) timer->ReadUnitAgain();
}

// ---------------------------------------------------------------------------
// The application's side

void CQuendayApp::StartLinkWatch() {
  if (!m_pLinkLoss) m_pLinkLoss = std::make_unique<CLinkLoss>(*this);
  m_pLinkLoss->Start();
}

void CQuendayApp::StopLinkWatch() {
  if (m_pLinkLoss) m_pLinkLoss->Stop();
}

void CQuendayApp::OnLinkLostMessage() {
  if (m_pLinkLoss) m_pLinkLoss->AskUser();
}
