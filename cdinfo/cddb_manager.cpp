/*
 * Runs one CD lookup or submission at a time for a single attached client and keeps the options
 * behind it. A client attaches, asks for a lookup, waits for a posted answer, fetches the result
 * and detaches; the work goes as posted messages to a host object made on first need. The host's
 * answers return through WindowProc, which drops them once nobody is attached and otherwise passes
 * them to the parent window with the client's id. Option getters read the profile, write a default
 * where a key is absent, and refresh the members that SetProxySettings compares against.
 */
#include "cdinfo/cddb_manager.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "app/error_message.h"
#include "app/api/app_names.h"
#include "cdinfo/cddb_host.h"
#include "cdinfo/cddb_messages.h"
#include "cdinfo/cddb_protocol.h"
#include "discdb/genre_table.h"
#include "platform/core/paths.h"
#include "platform/core/codepage.h"
#include "platform/core/profile.h"
#include "platform/net/desktop_proxy.h"
#include "platform/ui/message.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/secret_store.h"

namespace {

// Handed to the profile reads as the default, so getting it back is taken to mean the key is
// absent. The same goes for kMissingString, which leaves an empty stored string a real value.
constexpr int kMissingInt = 255;
constexpr const char* kMissingString = "Nothing";
constexpr const char* kDefaultServer = "http://gnudb.gnudb.org/~cddb/cddb.cgi";
constexpr const char* kDefaultSubmit = "http://gnudb.gnudb.org/~cddb/submit.cgi";
// DeliverResult stamps this language on a finished result, and GetResult folds accented letters
// only when it finds it.
constexpr const char* kEnglish = "English";
// No secret store answers: the password given is kept in memory only, one
// found in the profile stays there.
constexpr int kIdsPasswordForThisRun = 63939;
constexpr int kIdsPlainPasswordStays = 63940;

// What a byte from 0xA0 up folds to (0 keeps nothing: a space).
char FoldByte(unsigned char b) {
  // Only capitals are listed; small letters are looked up 0x20 lower. The codes left out, such as
  // 0xC6 and 0xD7, match no range and become a space.
  static constexpr struct {
    unsigned char from, to;
    char upper;
  } kRanges[] = {
      {0xC0, 0xC5, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'}, {0xD0, 0xD0, 'D'},
      {0xD1, 0xD1, 'N'}, {0xD2, 0xD6, 'O'}, {0xD8, 0xD8, 'O'}, {0xD9, 0xDC, 'U'}, {0xDD, 0xDD, 'Y'},
  };
  // Must come before the shift: 0xFF - 0x20 is 0xDF, which no range holds, so the letter would be
  // lost as a space.
  if (b == 0xFF) return 'y';
  const bool lower = b >= 0xE0;
  // For example 0xE9 becomes 0xC9, falls in 0xC8..0xCB and gives 'E', which is then returned as
  // 'e'. A byte from 0xA0 to 0xBF is not shifted and finds no range.
  const unsigned char u = lower ? static_cast<unsigned char>(b - 0x20) : b;
  for (const auto& r : kRanges)
    if (u >= r.from && u <= r.to) return lower ? static_cast<char>(r.upper + ('a' - 'A')) : r.upper;
  return ' ';
}

}  // namespace

// Calling the getters fills the members and also writes defaults into the profile for absent keys.
// The password is not loaded here, so m_strProxyPassword stays empty until it is asked for or
// given.
CCddbManagerWnd::CCddbManagerWnd(CAppModal* modal, CAppFrames* frames) : m_pModal(modal), m_pFrames(frames) {
  m_hActiveWnd = plat::GetActiveWindow();
  GetAutoLookup();
  GetProxyUse();
  GetProxyServer();
  GetProxyPort();
  GetProxyPasswordUse();
  GetProxyUsername();
  // The keyring is asked only when a password is needed; a plain one left
  // in the profile moves there now.
  MovePlainPassword();
}

CCddbManagerWnd::~CCddbManagerWnd() {
  // The host holds a pointer to this manager and its window sits under this one, so it goes first,
  // while both still exist.
  m_pHost.reset();
  if (GetSafeHwnd()) DestroyWindow();
}

bool CCddbManagerWnd::Create(plat::Window* parent) {
  // The parent is also where every answer is posted.
  m_hResultWnd = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
  return CreateEx(0, "CDDB", plat::WS_CHILD | plat::WS_VISIBLE, 0, 0, 0, 0, m_hResultWnd, 0);
}

// ------------------------------------------------------------------ clients

void CCddbManagerWnd::SetTransferTimeLimit(long ms) {
  m_nTimeLimitMs = ms;
  if (m_pHost) m_pHost->SetTransferTimeLimit(ms);
}

// Makes the host on the first call and returns 0 at once when it is ready. A host whose window or
// Init fails is dropped, so the next call starts again from nothing.
int CCddbManagerWnd::EnsureHost() {
  if (m_bHostReady) return 0;
  if (!m_pHost) {
    m_pHost = std::make_unique<CCddbHostDlg>(m_pModal, m_pFrames, this);
    if (!m_pHost->Create()) {
      m_pHost.reset();
      return cddb::kNoHost;
    }
    plat::ShowWindow(m_pHost->GetSafeHwnd(), plat::SW_HIDE);
    // Zero means no limit was set here, and the host keeps its own.
    if (m_nTimeLimitMs > 0) m_pHost->SetTransferTimeLimit(m_nTimeLimitMs);
  }
  if (const int rc = m_pHost->Init(); rc != 0) {
    m_pHost.reset();
    return rc;
  }
  m_bHostReady = true;
  return 0;
}

// Client id 0 stands for "nobody", so a caller must pass another number. A second attach is
// refused with kBusy, even from the same client. Success starts a wait cursor that LeaveClient
// ends.
int CCddbManagerWnd::AttachClient(int client) {
  m_hActiveWnd = plat::GetActiveWindow();
  if (!m_bHostReady && EnsureHost() != 0) return cddb::kNoHost;
  if (m_nClient != 0) return cddb::kBusy;
  plat::BeginWaitCursor();
  m_bBusy = true;
  m_nClient = client;
  return 0;
}

void CCddbManagerWnd::LeaveClient() {
  m_bBusy = false;
  m_nClient = 0;
  plat::EndWaitCursor();
  // The window that was active at attach time may have been destroyed since, hence the check
  // before giving it the focus back.
  if (m_hActiveWnd != nullptr && plat::IsWindow(m_hActiveWnd)) {
    plat::SetActiveWindow(m_hActiveWnd);
    plat::SetFocus(m_hActiveWnd);
  }
}

int CCddbManagerWnd::DetachClient() {
  // Without this exit a repeated detach would end a wait cursor that was not begun.
  if (m_nClient == 0 && !m_bBusy) return 0;
  LeaveClient();
  return 0;
}

int CCddbManagerWnd::CancelClient(int client) {
  if (m_nClient == 0 || client != m_nClient) return cddb::kNotAttached;
  // The cancel is only queued, while the client leaves at once. An answer that the host posts in
  // between finds m_bBusy false in WindowProc and is dropped.
  if (m_pHost) plat::PostMessage(m_pHost->GetSafeHwnd(), cddbmsg::kCancel, 0, 0);
  LeaveClient();
  return 0;
}

// A return of 0 means accepted, not found: the outcome comes later as a message. The request is
// kept because DeliverResult takes the disc's track range from it.
int CCddbManagerWnd::RequestLookup(const CCddbTocRequest& request, int mode) {
  if (m_nClient == 0) return cddb::kNotAttached;
  m_request = request;
  m_strTocText = cddbproto::TocText(request);
  if (m_pHost) plat::PostMessage(m_pHost->GetSafeHwnd(), cddbmsg::kLookup, static_cast<plat::WPARAM>(mode), 0);
  return 0;
}

// Fills the host's texts in place before posting kSubmit, so the message itself carries no data.
// The info also replaces the stored result.
void CCddbManagerWnd::SubmitDiscInfo(const CCddbDiscInfo& info) {
  m_result = info;
  if (!m_pHost) return;
  cddbproto::DiscTexts& texts = m_pHost->DiscTexts();
  texts.title = info.title;
  texts.artist = info.artist;
  texts.genre = info.genre;
  texts.language = info.language;
  texts.tracks.clear();
  // The service numbers the disc's tracks from its first one.
  const int first = std::max<int>(m_request.firstTrack, 1);
  // trackCount acts as the last track number, not as a count. With a first track of 3 and
  // trackCount 5, tracks 3, 4 and 5 land in texts.tracks[0] to [2]. Index 0 of info.tracks is not
  // used, which is why first is at least 1.
  for (int n = first; n <= std::min<int>(info.trackCount, cddb::kMaxTracks); ++n) {
    const CCddbTrackInfo& t = info.tracks[static_cast<size_t>(n)];
    texts.tracks.push_back({t.title, t.artist, t.genre});
  }
  plat::PostMessage(m_pHost->GetSafeHwnd(), cddbmsg::kSubmit, 0, 0);
}

// Folds a copy, so m_result keeps the accented text. Genres are left as they are, and a result in
// another language is returned unchanged.
CCddbDiscInfo CCddbManagerWnd::GetResult() {
  CCddbDiscInfo copy = m_result;
  if (copy.language != kEnglish) return copy;
  copy.title = FoldText(copy.title);
  copy.artist = FoldText(copy.artist);
  for (int n = 1; n <= std::min<int>(copy.trackCount, cddb::kMaxTracks); ++n) {
    CCddbTrackInfo& t = copy.tracks[static_cast<size_t>(n)];
    t.title = FoldText(t.title);
    t.artist = FoldText(t.artist);
  }
  return copy;
}

int CCddbManagerWnd::GenreNumber(const std::string& name) {
  // The service's word for a disc without a genre.
  if (name.empty() || name == "Unknown") return -1;
  // The table is built once, so SetGenreFolder has an effect only before the first name that gets
  // this far.
  if (!m_pGenres) m_pGenres = std::make_unique<CGenreTable>(m_strGenreFolder.empty() ? plat::AppPath() : m_strGenreFolder);
  return m_pGenres->FindGenreId(name);
}

int CCddbManagerWnd::ClearCache() {
  if (const int rc = EnsureHost(); rc != 0) return rc;
  return m_pHost->ClearCache();
}

// One lead byte of the code page is enough; the byte after it is not examined.
int CCddbManagerWnd::HasDoubleByteText(const std::string& text) {
  for (unsigned char c : text)
    if (plat::IsDBCSLeadByte(c)) return 1;
  return 0;
}

// Replaces byte for byte, so the length stays the same. Bytes below 0xA0, including 0x80 to 0x9F,
// pass through.
std::string CCddbManagerWnd::FoldText(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) >= 0xA0) c = FoldByte(static_cast<unsigned char>(c));
  return out;
}

// ------------------------------------------------------------------ answers

plat::LRESULT CCddbManagerWnd::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case cddbmsg::kLookupDone:
    case cddbmsg::kRegister:
    case cddbmsg::kSubmitDone: {
      if (!m_bBusy || m_nClient == 0) return 0;  // nobody waits for it (cancelled)
      // Failure codes are negative, such as -1003, so the value goes back through the signed type
      // before it is narrowed.
      const int code = static_cast<int>(static_cast<plat::LPARAM>(wParam));
      // kRegister is passed on whatever its code, and failures keep their own message. Code 0 of a
      // lookup or a submission goes to DeliverResult, so a successful submission also reaches the
      // client as kLookupDone.
      if (msg == cddbmsg::kRegister) PostToResultWindow(msg, code);
      else if (code != 0) PostToResultWindow(msg, code);
      else DeliverResult();
      return 0;
    }
    default:
      return plat::Window::WindowProc(msg, wParam, lParam);
  }
}

// Reads m_nClient at the time of posting, so it must run before LeaveClient clears it. Posting
// does not detach the client.
void CCddbManagerWnd::PostToResultWindow(plat::UINT msg, int code) {
  plat::PostMessage(m_hResultWnd, msg, static_cast<plat::WPARAM>(static_cast<plat::LPARAM>(code)),
                    static_cast<plat::LPARAM>(m_nClient));
}

// Rebuilds m_result from the host's texts and the kept request, then refuses double-byte text or
// reports success.
void CCddbManagerWnd::DeliverResult() {
  if (m_pHost) {
    const cddbproto::DiscTexts& texts = m_pHost->DiscTexts();
    CCddbDiscInfo r;
    r.trackCount = m_request.lastTrack;
    r.title = texts.title;
    r.artist = texts.artist;
    r.genre = texts.genre;
    r.language = texts.language;
    const int first = m_request.firstTrack;
    for (int n = 1; n <= std::min<int>(r.trackCount, cddb::kMaxTracks); ++n) {
      CCddbTrackInfo& t = r.tracks[static_cast<size_t>(n)];
      t.track = static_cast<std::uint8_t>(n);
      const int k = n - first;  // the host's track, from 0
      // With a first track of 3, tracks 1 and 2 get only their number, and track 3 takes k = 0.
      // Tracks the host has no texts for stay blank as well, which keeps the index inside the
      // vector.
      if (n < first || k >= static_cast<int>(texts.tracks.size())) continue;
      t.title = texts.tracks[static_cast<size_t>(k)].title;
      t.artist = texts.tracks[static_cast<size_t>(k)].artist;
      t.genre = texts.tracks[static_cast<size_t>(k)].genre;
    }
    m_result = r;
  }
  bool doubleByte = HasDoubleByteText(m_result.title) || HasDoubleByteText(m_result.artist);
  for (int n = 1; n <= std::min<int>(m_result.trackCount, cddb::kMaxTracks) && !doubleByte; ++n)
    doubleByte = HasDoubleByteText(m_result.tracks[static_cast<size_t>(n)].title) ||
                 HasDoubleByteText(m_result.tracks[static_cast<size_t>(n)].artist);
  if (doubleByte) {
    CStackMarker marker;
    marker.ShowErrorMessage(kLanguageNotSupported, plat::MB_OK);
    PostToResultWindow(cddbmsg::kLookupDone, cddb::kDoubleByte);
    return;
  }
  // Replaces whatever language the host reported, which is what makes GetResult fold the texts.
  m_result.language = kEnglish;
  PostToResultWindow(cddbmsg::kLookupDone, 0);
}

// ------------------------------------------------------------------ options

int CCddbManagerWnd::ReadOptionInt(const char* name, int whenMissing, bool negativeMissing) {
  int v = plat::GetProfileInt(appsec::kOption, name, kMissingInt);
  if (v == kMissingInt || (negativeMissing && v < 0)) {
    v = whenMissing;
    plat::WriteProfileInt(appsec::kOption, name, v);
  }
  return v;
}

std::string CCddbManagerWnd::ReadOptionString(const char* name, const std::string& whenMissing) {
  std::string v = plat::GetProfileString(appsec::kOption, name, kMissingString);
  if (v == kMissingString) {
    v = whenMissing;
    plat::WriteProfileString(appsec::kOption, name, v);
  }
  return v;
}

int CCddbManagerWnd::GetAutoLookup() { return m_nAuto = ReadOptionInt("CDDBAuto", 0); }
int CCddbManagerWnd::GetUseIeSettings() { return m_nIeUse = ReadOptionInt("CDDBIEUse", 1); }
int CCddbManagerWnd::GetProxyPasswordUse() { return m_nPasswordUse = ReadOptionInt("CDDBProxyPasswordUse", 0); }

int CCddbManagerWnd::GetProxyUse() {
  const int v = plat::GetProfileInt(appsec::kOption, "CDDBProxyUse", kMissingInt);
  return m_nProxyUse = v == kMissingInt ? ReadOptionInt("CDDBProxyUse", GetIeProxyEnable()) : v;
}

int CCddbManagerWnd::GetProxyPort() {
  const int v = plat::GetProfileInt(appsec::kOption, "CDDBProxyPort", kMissingInt);
  return m_nProxyPort = (v == kMissingInt || v < 0) ? ReadOptionInt("CDDBProxyPort", GetIeProxyPort(), true) : v;
}

std::string CCddbManagerWnd::GetProxyServer() {
  const std::string v = plat::GetProfileString(appsec::kOption, "CDDBProxyServer", kMissingString);
  return m_strProxyServer = v == kMissingString ? ReadOptionString("CDDBProxyServer", GetIeProxyServer()) : v;
}

std::string CCddbManagerWnd::GetProxyUsername() {
  if (m_bGivenCredentials) return m_strProxyUsername;
  return m_strProxyUsername = ReadOptionString("CDDBProxyUsername", "");
}

void CCddbManagerWnd::MovePlainPassword() {
  const std::string plain = plat::GetProfileString(appsec::kOption, "CDDBProxyPassword", kMissingString);
  if (plain == kMissingString) return;
  if (!plain.empty() && !plat::Secrets().Write(kPasswordSecret, plain)) {
    TellNoSecretStore(kIdsPlainPasswordStays);
    return;
  }
  plat::RegDeleteValue(plat::HKCU, plat::ProfileKey() + "\\" + appsec::kOption, "CDDBProxyPassword");
}

void CCddbManagerWnd::TellNoSecretStore(int textId) {
  if (std::exchange(m_bNoSecretStoreTold, true)) return;
  CStackMarker marker;
  marker.ShowErrorMessage(textId, plat::MB_OK | plat::MB_ICONWARNING);
}

std::string CCddbManagerWnd::GetProxyPassword() {
  if (m_bGivenCredentials) return m_strProxyPassword;
  MovePlainPassword();
  if (std::optional<std::string> stored = plat::Secrets().Read(kPasswordSecret)) return m_strProxyPassword = *stored;
  // No store has it: one still waiting in the profile for a store, else the
  // one given in this run.
  const std::string plain = plat::GetProfileString(appsec::kOption, "CDDBProxyPassword", "");
  if (!plain.empty()) m_strProxyPassword = plain;
  return m_strProxyPassword;
}

void CCddbManagerWnd::SetAutoLookup(int flag) {
  m_nAuto = flag != 0 ? 1 : 0;
  plat::WriteProfileInt(appsec::kOption, "CDDBAuto", m_nAuto);
}

void CCddbManagerWnd::SetUseIeSettings(int flag) {
  m_nIeUse = flag != 0 ? 1 : 0;
  plat::WriteProfileInt(appsec::kOption, "CDDBIEUse", m_nIeUse);
}

int CCddbManagerWnd::SetProxySettings(const CCddbProxySettings& s) {
  bool changed = false;
  const int use = s.useProxy != 0 ? 1 : 0;
  const int usePassword = s.usePassword != 0 ? 1 : 0;
  if (use != m_nProxyUse) {
    m_nProxyUse = use;
    plat::WriteProfileInt(appsec::kOption, "CDDBProxyUse", use);
    changed = true;
  }
  if (s.server != m_strProxyServer) {
    m_strProxyServer = s.server;
    plat::WriteProfileString(appsec::kOption, "CDDBProxyServer", s.server);
    changed = true;
  }
  if (s.port != m_nProxyPort) {
    m_nProxyPort = s.port;
    plat::WriteProfileInt(appsec::kOption, "CDDBProxyPort", s.port);
    changed = true;
  }
  if (usePassword != m_nPasswordUse) {
    m_nPasswordUse = usePassword;
    plat::WriteProfileInt(appsec::kOption, "CDDBProxyPasswordUse", usePassword);
    changed = true;
  }
  if (s.username != m_strProxyUsername) {
    m_strProxyUsername = s.username;
    changed = true;
  }
  if (s.password != m_strProxyPassword) {
    m_strProxyPassword = s.password;
    changed = true;
  }
  if (changed) {
    // The host takes the user name and password given here, not the
    // stored ones: they are stored only once the host stands, and not at
    // all when it cannot be made.
    m_bGivenCredentials = true;
    const int rc = EnsureHost();
    if (rc == 0) m_pHost->ApplyProxySettings();
    m_bGivenCredentials = false;
    if (rc != 0) return cddb::kNoHost;
  }
  if (s.savePassword == 0) {
    m_strProxyUsername.clear();
    m_strProxyPassword.clear();
  }
  StoreProxyCredentials(m_strProxyUsername, m_strProxyPassword);
  return 0;
}

void CCddbManagerWnd::StoreProxyCredentials(const std::string& username, const std::string& password) {
  m_strProxyUsername = username;
  m_strProxyPassword = password;
  plat::WriteProfileString(appsec::kOption, "CDDBProxyUsername", username);
  if (password.empty()) plat::Secrets().Delete(kPasswordSecret);
  else if (!plat::Secrets().Write(kPasswordSecret, password)) TellNoSecretStore(kIdsPasswordForThisRun);
}

std::string CCddbManagerWnd::GetIeProxyServer() { return plat::ReadDesktopProxy().host; }
int CCddbManagerWnd::GetIeProxyPort() { return plat::ReadDesktopProxy().port; }
int CCddbManagerWnd::GetIeProxyEnable() { return plat::ReadDesktopProxy().enable; }

// TAVREL_CDDB_SERVER and TAVREL_CDDB_SUBMIT (the run command's loopback
// responder) come before the profile.
std::string CCddbManagerWnd::GetServerUrl() const {
  if (const char* env = std::getenv("TAVREL_CDDB_SERVER"); env != nullptr && *env != '\0') return env;
  return plat::GetProfileString(appsec::kOption, "CDDBServer", kDefaultServer);
}

std::string CCddbManagerWnd::GetSubmitUrl() const {
  if (const char* env = std::getenv("TAVREL_CDDB_SUBMIT"); env != nullptr && *env != '\0') return env;
  return plat::GetProfileString(appsec::kOption, "CDDBSubmitServer", kDefaultSubmit);
}
