/*
 * Looks up a disc's titles on a CDDB server over HTTP, registers discs there, and keeps the read
 * answers in a local folder. The manager window posts a lookup, submit or cancel message. A lookup
 * runs a query, lets the user pick in a dialog, then reads the chosen entry from the cache or the
 * server. Each transfer runs on its own thread, which posts its number back to this window, so
 * answers are handled on the window's thread. The shared counter m_nTransfer names the one
 * transfer still awaited, and results go to the manager as posted messages. Init must run before
 * the cache can be used.
 */
#include "cdinfo/cddb_host.h"

#include <filesystem>

#include "app/database_files.h"
#include "app/error_message.h"
#include "app/app_version.h"
#include "cdinfo/cddb_manager.h"
#include "cdinfo/cddb_messages.h"
#include "cdinfo/cddb_select_dlg.h"
#include "platform/core/paths.h"
#include "platform/core/trace.h"
#include "platform/core/whole_file.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/message.h"
#include "platform/ui/resources.h"

namespace {
constexpr int kConnectionMessage = 63396;  // "Could not connect to server."
constexpr int kNoAnswerInTime = 63931;
constexpr int kAnswerTooLarge = 63932;
constexpr int kAnswerUnreadable = 63960;
constexpr int kAnswerCutShort = 63961;
constexpr int kSentElsewhere = 63962;
constexpr int kServerError = 63963;
constexpr int kCharactersNotStored = 63964;
constexpr const char* kCacheFolder = "CDDB";
constexpr const char* kNewDiscCategory = "misc";

// Why a transfer brought no usable answer: what the server did (no answer
// in time, an answer too large, cut short, sent elsewhere, an error
// status, an answer that could not be read), or no server at all.
int FailureCause(const plat::HttpResponse& response, cddbproto::AnswerFault fault) {
  using Outcome = plat::HttpResponse::Outcome;
  // The outcome is judged first, because the status below is looked at only when the transfer
  // itself ended as kOk.
  switch (response.outcome) {
    case Outcome::kTimedOut: return kNoAnswerInTime;
    case Outcome::kTooLarge: return kAnswerTooLarge;
    case Outcome::kCutShort: return kAnswerCutShort;
    case Outcome::kOk: break;
    default: return kConnectionMessage;
  }
  // Status 302 gives kSentElsewhere and 404 gives kServerError. Only a 2xx status reaches the last
  // line, where the parser's fault picks between cut short and unreadable.
  if (response.status >= 300 && response.status < 400) return kSentElsewhere;
  if (response.status < 200 || response.status >= 300) return kServerError;
  return fault == cddbproto::AnswerFault::kCutShort ? kAnswerCutShort : kAnswerUnreadable;
}

// What the user is told: always the connection message, and the cause on
// the next line when a server answered.
std::string FailureMessage(const plat::HttpResponse& response, cddbproto::AnswerFault fault) {
  std::string text = plat::LoadString(kConnectionMessage);
  if (const int cause = FailureCause(response, fault); cause != kConnectionMessage) text += "\n" + plat::LoadString(cause);
  return text;
}
}  // namespace

CCddbHostDlg::CCddbHostDlg(CAppModal* modal, CAppFrames* frames, CCddbManagerWnd* manager)
    : m_pModal(modal), m_pFrames(frames), m_pManager(manager) {
  m_hello.version = appver::kFileVersion;
}

CCddbHostDlg::~CCddbHostDlg() {
  // The order matters: the abort flags are set first so the joins need not wait for whole
  // transfers. The joins come before the window goes, because each worker holds a pointer to its
  // Transfer and posts to this window's handle.
  AbortTransfers();
  ReapTransfers(true);
  if (GetSafeHwnd()) DestroyWindow();
}

bool CCddbHostDlg::Create() {
  // A child of no size, created without WS_VISIBLE: it exists to receive messages.
  return CreateEx(0, "CDDB host", plat::WS_CHILD, 0, 0, 0, 0, m_pManager->GetSafeHwnd(), 0);
}

int CCddbHostDlg::Init() {
  // CachePath appends the file name directly, so the closing slash is needed. While this string is
  // empty, CachePath returns nothing and ClearCache does nothing.
  m_strLocalFolder = plat::AppPath() + kCacheFolder + "/";
  plat::CreateDirectories(m_strLocalFolder);
  return ApplyProxySettings();
}

int CCddbHostDlg::ApplyProxySettings() {
  // Starts from a blank proxy, so switching the proxy or its password off also drops the earlier
  // values. Start copies m_proxy into each request, so a change reaches only transfers started
  // afterwards.
  m_proxy = plat::HttpProxy{};
  if (m_pManager->GetProxyUse() == 1) {
    m_proxy.host = m_pManager->GetProxyServer();
    m_proxy.port = m_pManager->GetProxyPort();
    if (m_pManager->GetProxyPasswordUse() == 1) {
      m_proxy.user = m_pManager->GetProxyUsername();
      m_proxy.password = m_pManager->GetProxyPassword();
    }
  }
  return 0;
}

int CCddbHostDlg::ClearCache() {
  std::error_code ec;
  if (m_strLocalFolder.empty()) return 0;
  // Removes what the folder holds and keeps the folder itself. If the folder cannot be opened, the
  // error code form yields an empty range and the loop does not run.
  for (const auto& entry : std::filesystem::directory_iterator(m_strLocalFolder, ec))
    std::filesystem::remove_all(entry.path(), ec);
  return 0;
}

// ------------------------------------------------------------ selection data

int CCddbHostDlg::GetMatchCount() const { return static_cast<int>(m_matches.size()); }

// Entries count from 1 here, while m_matches counts from 0: n = 1 reads element 0. With three
// matches, 0 and 4 both give an empty string.
std::string CCddbHostDlg::GetMatchTitle(int n) const {
  return n >= 1 && n <= GetMatchCount() ? m_matches[static_cast<size_t>(n - 1)].title : std::string();
}

std::string CCddbHostDlg::GetMatchArtist(int n) const {
  return n >= 1 && n <= GetMatchCount() ? m_matches[static_cast<size_t>(n - 1)].artist : std::string();
}

std::string CCddbHostDlg::GetMatchLanguage(int n) const {
  // The protocol names no language.
  return n >= 1 && n <= GetMatchCount() ? std::string("Unknown") : std::string();
}

// ------------------------------------------------------------------ requests

plat::LRESULT CCddbHostDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case cddbmsg::kLookup:
      OnLookupRequest(static_cast<int>(wParam));
      return 0;
    case cddbmsg::kSubmit:
      OnSubmitRequest();
      return 0;
    case cddbmsg::kCancel:
      OnCancel();
      return 0;
    case cddbmsg::kTransferDone:
      OnTransferDone(static_cast<int>(wParam));
      return 0;
    default:
      return plat::Window::WindowProc(msg, wParam, lParam);
  }
}

void CCddbHostDlg::OnLookupRequest(int mode) {
  // Comes before the state is cleared, so that a transfer of the previous lookup can no longer
  // deliver into the new one.
  AbortTransfers();
  m_nLookupMode = mode;
  m_nMatchState = 0;
  m_nRegister = 0;
  m_nReadMatch = -1;
  m_matches.clear();
  m_texts = {};
  m_request = m_pManager->GetRequest();
  plat::HttpRequest request;
  request.url = cddbproto::QueryUrl(m_pManager->GetServerUrl(), m_request, m_hello);
  Start(Step::kQuery, std::move(request));
}

void CCddbHostDlg::OnSubmitRequest() {
  AbortTransfers();
  m_request = m_pManager->GetRequest();
  // The category and m_texts are those left by the last lookup. The default applies when no lookup
  // has set a category yet.
  if (m_strCategory.empty()) m_strCategory = kNewDiscCategory;
  const cddbproto::Submission s = cddbproto::BuildSubmission(m_request, m_strCategory, m_texts, m_hello);
  plat::HttpRequest request;
  request.url = m_pManager->GetSubmitUrl();
  request.method = "POST";
  request.headers = s.headers;
  request.body = s.body;
  Start(Step::kSubmit, std::move(request));
}

void CCddbHostDlg::OnCancel() {
  AbortTransfers();
  // The dialog lives on the stack of SelectDisc, which is still running its modal loop, so it is
  // asked to close by a posted message. OnQueryAnswer then sees the changed transfer number and
  // sends no answer.
  if (m_pSelectDlg != nullptr) plat::PostMessage(m_pSelectDlg->GetSafeHwnd(), cddbmsg::kCancel, 0, 0);
}

// ----------------------------------------------------------------- transfers

void CCddbHostDlg::Start(Step step, plat::HttpRequest request) {
  ReapTransfers(false);
  auto t = std::make_unique<Transfer>();
  // The newest transfer is the awaited one. If transfer 4 is running, AbortTransfers moves the
  // counter to 5 and this one becomes 6, so a late message carrying 4 is ignored.
  t->number = ++m_nTransfer;
  t->step = step;
  t->request = std::move(request);
  t->request.proxy = m_proxy;
  t->request.totalTimeoutMs = m_nTimeLimitMs;
  // The vector may move its unique_ptrs as it grows, but the Transfer itself stays put, so the
  // worker can keep this address until it is joined. The request must be complete before the
  // thread starts.
  Transfer* raw = t.get();
  plat::HWND self = GetSafeHwnd();
  t->worker = std::thread([raw, self] {
    raw->response = plat::HttpPerform(raw->request, &raw->abort);
    // Set after the response is stored and before the message is posted, so the handler of that
    // message finds the transfer finished and can reap it.
    raw->done = true;
    plat::PostMessage(self, cddbmsg::kTransferDone, static_cast<plat::WPARAM>(raw->number), 0);
  });
  m_transfers.push_back(std::move(t));
}

void CCddbHostDlg::AbortTransfers() {
  ++m_nTransfer;  // whatever ends now is no longer awaited
  // Only asks the workers to stop and does not wait. The transfers stay in the list until
  // ReapTransfers joins them.
  for (auto& t : m_transfers) t->abort = true;
}

void CCddbHostDlg::ReapTransfers(bool all) {
  for (auto it = m_transfers.begin(); it != m_transfers.end();) {
    // With all set, running workers are joined too, which blocks until they end. Otherwise only
    // finished ones are taken, whose threads have at most their message left to post. The join
    // must precede the erase, since destroying a joinable std::thread ends the program.
    if (all || (*it)->done) {
      if ((*it)->worker.joinable()) (*it)->worker.join();
      it = m_transfers.erase(it);
    } else {
      ++it;
    }
  }
}

bool CCddbHostDlg::IsTransferRunning() const {
  for (const auto& t : m_transfers)
    if (!t->done) return true;
  return false;
}

void CCddbHostDlg::OnTransferDone(int number) {
  if (number != m_nTransfer) {
    ReapTransfers(false);
    return;  // cancelled or replaced
  }
  Transfer* t = nullptr;
  for (auto& x : m_transfers)
    if (x->number == number) t = x.get();
  if (t == nullptr) return;
  if (t->worker.joinable()) t->worker.join();
  const Step step = t->step;
  // A copy, because the ReapTransfers call below deletes the Transfer that t points to.
  const plat::HttpResponse response = t->response;
  ReapTransfers(false);
  switch (step) {
    case Step::kQuery: OnQueryAnswer(response); break;
    case Step::kRead: OnReadAnswer(response); break;
    case Step::kSubmit: OnSubmitAnswer(response); break;
  }
}

void CCddbHostDlg::OnQueryAnswer(const plat::HttpResponse& response) {
  const cddbproto::QueryResult result =
      response.ok() ? cddbproto::ParseQueryAnswer(response.body) : cddbproto::QueryResult{};
  if (result.state == cddbproto::kStateUnknown) {
    ShowFailure(response, result.fault);
    Answer(cddbmsg::kLookupDone, cddb::kNotReached);
    return;
  }
  m_nMatchState = result.state;
  // Emptied when the server knows no disc, since SelectDisc takes a filled list outside the near
  // state as a match to use.
  m_matches = result.state == cddbproto::kStateNone ? std::vector<cddbproto::Match>{} : result.matches;
  // The modal dialog keeps handling messages, so a cancel or a new lookup can arrive meanwhile.
  // Either one raises m_nTransfer, and the choice might then index a list that has been replaced.
  const int awaited = m_nTransfer;
  const int choice = SelectDisc();
  if (awaited != m_nTransfer) return;  // cancelled while the dialog was open
  if (choice == kNone) {
    Answer(cddbmsg::kLookupDone, cddb::kNoDisc);
  } else if (choice == kNewDisc) {
    m_strCategory = kNewDiscCategory;
    m_texts = {};
    plat::Trace("cddb: the disc's own titles are to be registered");
    Answer(cddbmsg::kRegister, 0);
  } else {
    StartRead(choice);
  }
}

int CCddbHostDlg::SelectDisc() {
  // One dialog at a time: a query answered while one is open counts as no choice.
  if (m_pSelectDlg != nullptr) return kNone;
  m_nRegister = 0;
  CCddbSelectDlg dlg(m_pModal, m_pFrames, this, m_nLookupMode);
  m_pSelectDlg = &dlg;
  const int rc = dlg.DoModal();
  m_pSelectDlg = nullptr;
  if (rc != plat::IDOK) return kNone;
  const bool registered = dlg.GetRegisterFlag() != 0;
  int choice = kNone;
  // For near matches the user's entry decides, counted from 1: entry 3 becomes index 2. With no
  // valid entry, the register flag makes it a new disc. In the other states the first match is
  // taken without asking which.
  if (m_nMatchState == cddbproto::kStateNear) {
    const int n = dlg.GetChosenEntry();
    if (n >= 1 && n <= GetMatchCount()) choice = n - 1;
    else if (registered) choice = kNewDisc;
  } else if (!m_matches.empty()) {
    choice = 0;
  } else if (registered) {
    choice = kNewDisc;
  }
  // Remembered until the titles are there: StartRead and OnReadAnswer then answer kRegister
  // instead of kLookupDone.
  if (registered && choice != kNone) m_nRegister = 1;
  return choice;
}

// Both parts come from the server's answer and become a file name, so each must pass its check. An
// empty result means the entry is neither read from the cache nor written to it.
std::string CCddbHostDlg::CachePath(const cddbproto::Match& match) const {
  if (m_strLocalFolder.empty() || !cddbproto::IsCategory(match.category) || !cddbproto::IsDiscId(match.discId))
    return {};
  return m_strLocalFolder + match.category + "-" + match.discId;
}

void CCddbHostDlg::StartRead(int match) {
  m_nReadMatch = match;
  const cddbproto::Match& m = m_matches[static_cast<size_t>(match)];
  m_strCategory = cddbproto::IsCategory(m.category) ? m.category : kNewDiscCategory;
  m_bCacheAnswer = false;
  if (const std::string path = CachePath(m); !path.empty()) {
    std::string cached;
    const plat::WholeFile read = plat::ReadWholeFile(path, plat::filelimit::kCddbAnswer, &cached);
    cddbproto::DiscTexts texts;
    cddbproto::AnswerFault fault = cddbproto::AnswerFault::kNone;
    // Parsing is tried only after a full read, so for a missing or unreadable file the fault stays
    // kNone and cutShort is false.
    const bool parses = read == plat::WholeFile::kRead && cddbproto::ParseReadAnswer(cached, &texts, &fault);
    const bool cutShort = !parses && fault == cddbproto::AnswerFault::kCutShort;
    // Only a whole answer is used: one cut short (a full disk, a kill) would
    // give the disc empty or cut titles. The server's answer replaces it.
    if (parses) {
      // A cache hit ends the lookup here, with no transfer started.
      m_texts = std::move(texts);
      TellCharactersNotStored();
      Answer(m_nRegister != 0 ? cddbmsg::kRegister : cddbmsg::kLookupDone, 0);
      return;
    }
    // Decides whether OnReadAnswer may write the file. A missing, cut short or damaged entry may
    // be replaced; one that could not be accessed may not.
    m_bCacheAnswer = read != plat::WholeFile::kNoAccess;
    if (!m_bCacheAnswer) {
      // Not damaged: left as it is, and not written over.
      ShowFilesUnreadable({path});
    } else if (read != plat::WholeFile::kMissing && !parses && !cutShort) {
      // A cached answer that cannot be used at all is kept aside.
      if (const std::string aside = plat::SetAsideDamaged(path); !aside.empty()) ShowFilesSetAside({{path, aside}});
    }
  }
  plat::HttpRequest request;
  request.url = cddbproto::ReadUrl(m_pManager->GetServerUrl(), m.category, m.discId, m_hello);
  Start(Step::kRead, std::move(request));
}

void CCddbHostDlg::OnReadAnswer(const plat::HttpResponse& response) {
  cddbproto::DiscTexts texts;
  cddbproto::AnswerFault fault = cddbproto::AnswerFault::kNone;
  if (!response.ok() || !cddbproto::ParseReadAnswer(response.body, &texts, &fault)) {
    ShowFailure(response, fault);
    Answer(cddbmsg::kLookupDone, cddb::kNotReached);
    return;
  }
  // Reached only once the answer has parsed, so a body that fails to parse never gets into the
  // cache. The raw body is what is saved, and StartRead parses it again in the same way.
  m_texts = std::move(texts);
  // Kept whole or not at all: written beside the old entry and renamed over
  // it (a failure is told once and keeps what was there).
  if (m_bCacheAnswer && m_nReadMatch >= 0 && m_nReadMatch < GetMatchCount()) {
    if (const std::string path = CachePath(m_matches[static_cast<size_t>(m_nReadMatch)]); !path.empty())
      plat::SaveWholeFile(path, response.body);
  }
  TellCharactersNotStored();
  Answer(m_nRegister != 0 ? cddbmsg::kRegister : cddbmsg::kLookupDone, 0);
}

void CCddbHostDlg::OnSubmitAnswer(const plat::HttpResponse& response) {
  // No answer and a refusal both reach the manager as kNotAccepted, but only the missing answer
  // shows a message here.
  if (!response.ok()) {
    plat::Trace("cddb: registering the disc in %s failed: no answer", m_strCategory.c_str());
    ShowFailure(response, cddbproto::AnswerFault::kNone);
    Answer(cddbmsg::kSubmitDone, cddb::kNotAccepted);
    return;
  }
  const bool accepted = cddbproto::SubmissionAccepted(response.body);
  plat::Trace("cddb: registering the disc in %s: %s", m_strCategory.c_str(), accepted ? "accepted" : "refused");
  Answer(cddbmsg::kSubmitDone, accepted ? 0 : cddb::kNotAccepted);
}

void CCddbHostDlg::Answer(plat::UINT msg, int code) {
  // Posted rather than sent, so the calling handler finishes before the manager acts on the
  // result. The cast through the signed LPARAM keeps the sign of a negative code.
  plat::PostMessage(m_pManager->GetSafeHwnd(), msg, static_cast<plat::WPARAM>(static_cast<plat::LPARAM>(code)), 0);
}

void CCddbHostDlg::TellCharactersNotStored() {
  if (!m_texts.lostCharacters) return;
  CStackMarker marker;
  marker.ShowErrorMessage(kCharactersNotStored, plat::MB_OK | plat::MB_ICONINFORMATION);
}

void CCddbHostDlg::ShowFailure(const plat::HttpResponse& response, cddbproto::AnswerFault fault) {
  CStackMarker marker;
  marker.ShowErrorMessage(FailureMessage(response, fault), plat::MB_OK);
}
