// The application object: settings and folders with their defaults, the
// sub-windows, the one-message pump, the wait cursor, the version texts and
// stamp, and the About dialog.
#include "app/quenday_app.h"
#include "app/database_files.h"
#include "app/genre_file.h"
#include "app/link_loss.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "app/about_dlg.h"
#include "app/app_version.h"
#include "app/message_popup.h"
#include "app/api/frames.h"
#include "app/api/recording.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "link/comm_driver.h"
#include "platform/core/codepage.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/trace.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/tray.h"
#include "skin/volume_bar.h"
#include "units/system_unit.h"
#include "units/source_type.h"

const std::array<const char*, 16> SoundEventNames = {
    ".Default",   "AppGPFault",  "Close",       "MailBeep",    "Maximize",          "MenuCommand",
    "MenuPopup",  "Minimize",    "Open",        "RestoreDown", "RestoreUp",         "SystemAsterisk",
    "SystemExclamation", "SystemHand", "SystemQuestion", "SystemStart"};

namespace {

// Head of a chain of application objects: the constructor puts the new object here and keeps the
// one before it in m_pPrevious, and the destructor puts that one back. This relies on the last
// object made being the first destroyed.
CQuendayApp* g_pApp = nullptr;

// The default hosts are settings of the installation.
constexpr const char* kSearchUrls[5] = {
    "http://search1.example.com/bin/search?p=",
    "http://search2.example.com/search?q=",
    "http://search3.example.com/search.gw?c=web&search=",
    "http://search4.example.com/?MT=",
    "http://search5.example.com/fullsearch.htm?terms=",
};
constexpr const char* kSupportUrl = "http://www.example.com/en/Products/homeaudio/";
constexpr const char* kCddbUrl = "http://cdinfo.example.com/";

// The default rectangle of a new frame window; its view sizes it.
constexpr plat::RECT kDefaultFrameRect{120, 120, 760, 600};

// Callers append file and folder names straight to the result. Either separator counts as an
// ending, and an empty path stays empty so that it does not turn into the root folder.
std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path;
}

constexpr int kIdsFolderNotFollowed = 63935;
constexpr const char* kProgramFolderLock = ".tavrel.lock";

// A folder of the settings: as ReadOrWrite, but a stored folder outside the
// home in use is replaced by the default (and noted in *notFollowed).
std::string FolderSetting(const char* section, const char* entry, const std::string& def,
                          std::vector<std::string>* notFollowed) {
  // The empty default makes a missing entry and an empty one look alike; both end at the default
  // below without being noted as not followed.
  std::string v = plat::GetProfileString(section, entry, "");
  if (!v.empty() && plat::IsInsideHome(v)) return v;
  if (!v.empty()) notFollowed->push_back(v);
  // Overwriting the refused value keeps it from being met, and reported, again at the next start.
  plat::WriteProfileString(std::string_view(section), std::string_view(entry), std::string_view(def));
  return def;
}

// A string value, its default written back when it is missing or empty.
std::string ReadOrWrite(const char* section, const char* entry, const std::string& def) {
  // A stored value is returned unchecked; the address getters test theirs with IsWebAddress when
  // they are asked.
  std::string v = plat::GetProfileString(section, entry, "");
  if (v.empty()) {
    v = def;
    plat::WriteProfileString(std::string_view(section), std::string_view(entry), std::string_view(v));
  }
  return v;
}

}  // namespace

// m_pPrevious takes the old g_pApp in the initialiser list, before the body overwrites it.
CQuendayApp::CQuendayApp() : m_pPrevious(g_pApp) {
  g_pApp = this;
  m_parts.SetHost(this);
  RegisterCoreParts(m_parts);
  // Only the outermost object installs the notice, and the destructor removes it under the same
  // condition, so a nested object leaves it in place.
  if (m_pPrevious == nullptr) InstallSaveFailureNotice();
}

CQuendayApp::~CQuendayApp() {
  // The link is reset by hand further down, so member order alone would not take the link watch
  // away first; it has to go here.
  m_pLinkLoss.reset();
  KillEffectTimer();
  if (m_pInfoPopup) {
    m_pInfoPopup->DestroyWindow();
    m_pInfoPopup.reset();
  }
  if (m_pLink) {
    m_pLink->Disconnect();
    m_pLink.reset();
  }
  FreeSkinBitmaps();
  if (m_pPrevious == nullptr) RemoveSaveFailureNotice();
  // With A made before B, destroying B makes A current again. An object that is not the current
  // one leaves the pointer alone.
  if (g_pApp == this) g_pApp = m_pPrevious;
}

CQuendayApp* CQuendayApp::Get() { return g_pApp; }

// ===================================================================== settings

std::string CQuendayApp::DefaultSearchUrl(int engine) {
  return engine >= 0 && engine < 5 ? kSearchUrls[engine] : std::string();
}
const char* CQuendayApp::DefaultSupportUrl() { return kSupportUrl; }
const char* CQuendayApp::DefaultCddbUrl() { return kCddbUrl; }

// Accepts http and https in any letter case, followed by a host of at least one character. The
// getters use it so that other text in the profile is not handed on as an address.
bool CQuendayApp::IsWebAddress(const std::string& url) {
  std::string lower(url.size(), '\0');
  // The lower-case copy serves the scheme test only. The characters go through unsigned char
  // because tolower is undefined for negative values.
  std::transform(url.begin(), url.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  size_t hostStart;
  if (lower.rfind("http://", 0) == 0) hostStart = 7;
  else if (lower.rfind("https://", 0) == 0) hostStart = 8;
  else return false;
  // Blanks, control characters and DEL are refused anywhere in the address; bytes from 0x80 up
  // pass.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  const size_t hostEnd = url.find_first_of("/?#", hostStart);
  return (hostEnd == std::string::npos ? url.size() : hostEnd) > hostStart;
}

// Reads the profile at every call. A value that is not a web address gives an empty string; the
// default is not put in its place.
std::string CQuendayApp::GetSearchUrl(int engine) const {
  if (engine < 0 || engine > 4) return {};
  const std::string v = plat::GetProfileString(appsec::kOption, "URL" + std::to_string(engine), "");
  return IsWebAddress(v) ? v : std::string();
}

std::string CQuendayApp::GetSupportUrl() const {
  const std::string v = plat::GetProfileString(appsec::kOption, "SUPPORTHP", "");
  return IsWebAddress(v) ? v : std::string();
}

std::string CQuendayApp::GetCddbUrl() const {
  const std::string v = plat::GetProfileString(appsec::kOption, "CDDBHP", "");
  return IsWebAddress(v) ? v : std::string();
}

void CQuendayApp::ReadSettings() {
  using namespace appsec;
  // The main bar.
  m_nToolBar = plat::GetProfileInt(kMainBar, "ToolBar", 0);
  m_nTimeMode = plat::GetProfileInt(kMainBar, "TimeMode", 1);
  m_nBarOffset = plat::GetProfileInt(kMainBar, "WinOffset", 0);
  m_textVariant = TextVariant::kFirst;
  m_ptBar = plat::POINT{0, 0};
  const std::string pos = plat::GetProfileString(kMainBar, "Position", "");
  if (!pos.empty()) {
    int x = 0, y = 0;
    // Both numbers must parse: "120,45" moves the bar there, while "120" alone yields one value
    // and leaves it at 0,0.
    if (std::sscanf(pos.c_str(), "%d,%d", &x, &y) == 2) m_ptBar = plat::POINT{x, y};
  }
  const plat::RECT work = plat::GetWorkArea();
  // A position above the work area is pulled down to its top edge: with the top at 24, a stored y
  // of 0 becomes 24.
  if (m_ptBar.y < work.top) m_ptBar.y = work.top;

  // Folders: the program folder, the databases, jackets and clips.
  std::vector<std::string> notFollowed;
  // This must come before the other folders, because their defaults are built from m_strAppPath.
  m_strAppPath = WithSlash(FolderSetting(kMainBar, "AppPath", plat::AppPath(), &notFollowed));
  const std::string dbRoot = m_strAppPath + "Database/";
  // The database folder has no profile entry of its own; it follows the program folder.
  m_strDbPath = m_strAppPath + dbfile::kFolder;
  m_strJacketPath = WithSlash(FolderSetting(kMainBar, "JacketPath", m_strAppPath + "Jacket/", &notFollowed));
  m_strClipPath = WithSlash(FolderSetting(kMainBar, "ClipPath", m_strAppPath + "CLIP/", &notFollowed));
  // The refused folders are collected first so that the user gets one box listing them, not one
  // for each.
  if (!notFollowed.empty()) {
    std::string text = plat::LoadString(kIdsFolderNotFollowed);
    for (const std::string& folder : notFollowed) text += "\n" + plat::FileNameText(folder);
    plat::MessageBox(nullptr, text, "", plat::MB_OK | plat::MB_ICONWARNING);
  }
  // Stays empty until SetEffectSoundPattern chooses a pattern.
  m_strSoundPath.clear();

  WriteVersionStamp(plat::GetProfileString(kConfiguration, "AAA", ""));

  // Values written when missing.
  if (plat::GetProfileInt(kSound, "regbkup", 255) == 255) plat::WriteProfileInt(kSound, "regbkup", 0);
  if (plat::GetProfileInt(kSound, "Switch", 255) == 255) plat::WriteProfileInt(kSound, "Switch", 1);
  if (plat::GetProfileInt(kOption, "SearchEngine", -1) == -1) plat::WriteProfileInt(kOption, "SearchEngine", 0);
  for (int i = 0; i < 5; ++i) ReadOrWrite(kOption, ("URL" + std::to_string(i)).c_str(), kSearchUrls[i]);
  ReadOrWrite(kOption, "SUPPORTHP", kSupportUrl);
  ReadOrWrite(kOption, "CDDBHP", kCddbUrl);

  m_nLibSound = plat::GetProfileInt(kSound, "LIBCONT", 0);
  m_nEasyMode = plat::GetProfileInt(kMainBarEasy, "EasyMode", 0);

  // Folders that do not exist are made; a failure is not reported.
  for (const std::string& f : {dbRoot, m_strDbPath, m_strJacketPath, m_strClipPath})
    if (!plat::DirectoryExists(f)) plat::CreateDirectories(f);
  std::vector<std::pair<std::string, std::string>> setAside;
  // The genre file is put in place before the table over the same folder is made.
  InstallGenreFile(m_strAppPath, &setAside);
  ShowFilesSetAside(setAside);
  m_pGenres = std::make_unique<CGenreTable>(m_strAppPath);
}

// Call this after ReadSettings: until then m_strAppPath is empty and the lock would be a file in
// the current directory.
bool CQuendayApp::LockProgramFolder() {
  return m_lockProgramFolder.AcquireFile(m_strAppPath + kProgramFolderLock);
}

// ================================================================== sub-windows

CAppFrameApi* CQuendayApp::GetFrame(WindowKind kind) const {
  // A negative kind becomes a huge unsigned number, so the one comparison below covers both ends
  // of the range.
  const auto k = static_cast<std::size_t>(kind);
  return k < m_frames.size() ? m_frames[k] : nullptr;
}

CDiscWinApi* CQuendayApp::GetSourceWindow() const {
  // The cast gives null both for an empty slot and for a frame that lacks this interface, so
  // callers test the result. The other typed getters work the same way.
  return dynamic_cast<CDiscWinApi*>(GetFrame(WindowKind::kSourceWindow));
}
CDiscWinApi* CQuendayApp::GetRecordingWindow() const {
  return dynamic_cast<CDiscWinApi*>(GetFrame(WindowKind::kRecordingWindow));
}
CTimerWinApi* CQuendayApp::GetTimerWindow() const {
  return dynamic_cast<CTimerWinApi*>(GetFrame(WindowKind::kTimerWindow));
}
CClipWinApi* CQuendayApp::GetClipWindow() const { return dynamic_cast<CClipWinApi*>(GetFrame(WindowKind::kClipEditor)); }
CClipViewerApi* CQuendayApp::GetClipViewer() const {
  return dynamic_cast<CClipViewerApi*>(GetFrame(WindowKind::kClipViewer));
}

// Only the pointer is replaced; a frame already in the slot is not destroyed. Kinds out of range
// are ignored.
void CQuendayApp::SetFrame(WindowKind kind, CAppFrameApi* frame) {
  const auto k = static_cast<std::size_t>(kind);
  if (k < m_frames.size()) m_frames[k] = frame;
}

void CQuendayApp::CloseFrame(WindowKind kind) {
  CAppFrameApi* closing = GetFrame(kind);
  if (closing == nullptr) return;
  // The slot is cleared first because the frame deletes itself with its window. Code that runs
  // during the destruction then finds no frame instead of one that is going away.
  SetFrame(kind, nullptr);
  if (plat::Window* w = closing->GetFrameWindow(); w != nullptr && w->IsWindow()) w->DestroyWindow();
}

void CQuendayApp::CloseAllFrames() {
  // The old value is restored rather than false, so the flag stays set if SetClosingWindows was
  // called before.
  const bool was = m_bClosingWindows;
  m_bClosingWindows = true;
  for (WindowKind kind : {WindowKind::kRecordingWindow, WindowKind::kSourceWindow, WindowKind::kTimerWindow,
                          WindowKind::kClipEditor, WindowKind::kClipViewer, WindowKind::kSearchResult})
    CloseFrame(kind);
  m_bClosingWindows = was;
}

bool CQuendayApp::CreateFrame(WindowKind kind, int kindWord, const std::string& title) {
  CAppFrameApi* frame = m_parts.NewWindow(kind, kindWord);
  if (frame == nullptr) {
    // The subsystem that makes this window is not in this program.
    plat::Trace("window \"%s\" is not available in this program", title.c_str());
    return false;
  }
  plat::Window* w = frame->GetFrameWindow();
  if (w == nullptr ||
      !w->CreateEx(0, title, plat::WS_OVERLAPPEDWINDOW, kDefaultFrameRect.left, kDefaultFrameRect.top,
                   kDefaultFrameRect.Width(), kDefaultFrameRect.Height(), m_pMainWnd)) {
    // Without a window there is nothing that would delete the frame, so it is deleted here. Once
    // the window exists, the frame's life is tied to it.
    delete frame;
    return false;
  }
  // The frame is entered only after its window was made, so GetFrame does not return it while
  // CreateEx is running.
  SetFrame(kind, frame);
  return true;
}

void CQuendayApp::OpenDiscWindow(int value) {
  // The kind is the second byte: 0x0203 gives 2, the recording window. The whole value goes on to
  // the part that makes the window.
  const int kind = (value >> 8) & 0xFF;
  if (kind != 1 && kind != 2) return;
  std::string title = kind == 1 ? "Sub Window" : "Recording Window";
  if (IsNoConnectedMode()) title = appver::kProductName;
  CreateFrame(kind == 1 ? WindowKind::kSourceWindow : WindowKind::kRecordingWindow, value, title);
}

void CQuendayApp::OpenTimerWindow() {
  if (!CreateFrame(WindowKind::kTimerWindow, 0, "Timer Window")) return;
  GetTimerWindow()->CreateViews();
  // This is kEventMaskAll with bit 0x80 added (0x55B + 0x80 = 0x5DB). There may be no link, hence
  // the test.
  if (m_pLink) m_pLink->SetEventMask(0x5DB);
}

namespace {

// The recording job's state when a recording must not be disturbed (the
// recording window shows and the job is registering or busy), else 0.
int RecordingBlocks(const CQuendayApp& app) {
  const CDiscWinApi* record = app.GetRecordingWindow();
  if (record == nullptr || record->IsHidden() != 0) return 0;
  const CAppRecJob* job = app.m_pDoc != nullptr ? app.m_pDoc->GetRecJob() : nullptr;
  if (job == nullptr) return 0;
  const int state = job->GetState();
  // States -2, -1 and above 0 are passed on unchanged and become the result of the callers that
  // return one; 0 and lower negatives do not block.
  return state == -2 || state == -1 || state > 0 ? state : 0;
}

}  // namespace

// Returns 0 without a document, a recording job or a new frame, the job's state while a recording
// blocks, and otherwise the editor's own result. An editor that is already open is reused.
int CQuendayApp::OpenClipWindow(FunctionSlot sourceType, int discKey, int track, int value, int show) {
  if (m_pDoc == nullptr || m_pDoc->GetRecJob() == nullptr) return 0;
  if (const int state = RecordingBlocks(*this); state != 0) return state;
  if (CClipWinApi* clip = GetClipWindow()) return clip->ShowEditor(sourceType, discKey, track, value, show);
  if (!CreateFrame(WindowKind::kClipEditor, 0, "Clip Window")) return 0;
  const int r = GetClipWindow()->CreateEditorView(sourceType, discKey, track, value, show);
  // The viewer comes along only with a newly made editor and show 1; ShowTrackClip passes 0 and so
  // gets the editor alone.
  if (show == 1) OpenClipViewer();
  return r;
}

int CQuendayApp::OpenClipViewer() {
  if (m_pDoc == nullptr || m_pDoc->GetRecJob() == nullptr) return 0;
  if (const int state = RecordingBlocks(*this); state != 0) return state;
  if (CClipViewerApi* viewer = GetClipViewer()) {
    viewer->ShowViewer();
    return 0;
  }
  if (!CreateFrame(WindowKind::kClipViewer, 0, "ClipViewer Window")) return 0;
  GetClipViewer()->CreateViewerView();
  return 0;
}

// Called for a track whose clip may be shown. Force 1 passes over the auto-play setting; otherwise
// the clip is taken up only with auto-play on or a display already open.
void CQuendayApp::ShowTrackClip(FunctionSlot sourceType, int discKey, int track, int value, int force) {
  if (m_pDoc == nullptr || m_pDoc->GetRecJob() == nullptr) return;
  if (sourceType == slot::kDvdChanger && m_pDoc->GetDvdDiscKind(value) != 1) return;
  if (RecordingBlocks(*this) != 0) return;
  int autoPlay = 0;
  if (force != 1) autoPlay = plat::GetProfileInt(appsec::kOption, "ClipAutoPlay", 1);
  CClipViewerApi* viewer = GetClipViewer();
  // A display is open: a visible clip viewer or the full-screen show.
  const bool viewerShows = viewer != nullptr && plat::IsWindowVisible(viewer->GetFrameWindow());
  const CClipWinApi* clip = GetClipWindow();
  const bool showing = viewerShows || (clip != nullptr && clip->HasFullScreen());
  if (force != 1 && autoPlay == 0 && !showing) return;

  // Only the sources whose tracks carry clips.
  const SourceRow* row = m_parts.Sources().FindBySlot(sourceType);
  if (row == nullptr || !row->trackClips) return;
  CDiscDatabase* db = m_pDoc->GetDatabase(static_cast<CQuendayDoc::DbKind>(row->database));
  // With no display open, a track without a clip ends here. An open display is still told of the
  // track, even if it has no clip or there is no database.
  if (!showing && (db == nullptr || db->GetTrackClip(discKey, track) < 0)) return;
  if (GetClipWindow() == nullptr) {
    OpenClipWindow(sourceType, discKey, track, value, 0);
    // OpenClipWindow can return without having made an editor, so the slot is looked up again
    // before it is used.
    if (GetClipWindow() == nullptr) return;
    GetClipWindow()->SaveClipDatabases();
  }
  // 1 only when a display is open, nothing is forced and auto-play is off. With force 1 or
  // auto-play on it is 0.
  const int background = showing && force != 1 && autoPlay == 0 ? 1 : 0;
  GetClipWindow()->SelectTrackClip(sourceType, discKey, track, value, background);
}

bool CQuendayApp::IsClipWindowVisible() const {
  const CClipWinApi* clip = GetClipWindow();
  return clip != nullptr && clip->IsViewVisible();
}

// ============================================================== small services

bool CQuendayApp::PumpOneMessage() { return plat::PumpOneMessage(); }

VolumeBarContext CQuendayApp::MakeVolumeBarContext() {
  VolumeBarContext context;
  context.link = GetLink();
  const CSystemUnit* unit = m_pDoc != nullptr ? m_pDoc->GetMainUnit() : nullptr;
  context.unlistedUnit = unit != nullptr && unit->IsUnlisted();
  // The function holds a pointer to this object, so the context must not be used after the object
  // is gone.
  context.pump = [this] { return PumpOneMessage(); };
  return context;
}

// Counts nested requests: after +1, +1, -1 the count is 1 and the cursor still shows. Only the
// sign of step matters, 0 just reports the count, and a surplus -1 is ignored so that begin and
// end calls stay paired.
int CQuendayApp::DoWaitCursor(int step) {
  if (step > 0) {
    plat::BeginWaitCursor();
    ++m_nWaitCount;
  } else if (step < 0 && m_nWaitCount > 0) {
    plat::EndWaitCursor();
    --m_nWaitCount;
  }
  m_bWaitCursor = m_nWaitCount > 0 ? 1 : 0;
  return m_nWaitCount;
}

void CQuendayApp::SetLibraryEffectSound(int on) {
  m_nLibSound = on;
  plat::WriteProfileInt(appsec::kSound, "LIBCONT", on == 1 ? 1 : 0);
}

// Patterns 1 and 2 turn the sounds on; any other value clears the path, the flag and the pattern
// together. The path is built from m_strAppPath, so ReadSettings must have run. The choice is not
// stored in the profile here.
void CQuendayApp::SetEffectSoundPattern(int pattern) {
  const bool on = pattern == 1 || pattern == 2;
  m_strSoundPath = on ? m_strAppPath + (pattern == 1 ? "Beep1/" : "Beep2/") : std::string();
  m_bEffectOn = on ? 1 : 0;
  m_nEffectPattern = on ? pattern : 0;
  plat::Trace("effect sounds: pattern %d", m_nEffectPattern);
}

void CQuendayApp::LoadVersionBlock() { m_strInternalName = appver::kInternalName; }

void CQuendayApp::GetProductName(std::string* out) {
  *out = appver::kProductName;
  // This also sets m_strInternalName, without which IsTrayIconInPlace returns false. ReadSettings
  // gets here through WriteVersionStamp.
  LoadVersionBlock();
}

void CQuendayApp::GetVersionText(std::string* out) const { *out = std::string("Ver ") + appver::kFileVersion; }

// For example, product "Ab" and version "Ver 1" join to "AbVer 1", become "abver 1", then "1
// revba", and with 3 added to each byte "4#uhyed".
std::string CQuendayApp::MakeVersionStamp(const std::string& product, const std::string& version) {
  std::string s = product + version;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::reverse(s.begin(), s.end());
  for (char& c : s) c = static_cast<char>(static_cast<unsigned char>(c) + 3);
  return s;
}

bool CQuendayApp::WriteVersionStamp(const std::string& stored) {
  std::string product, version;
  GetProductName(&product);
  GetVersionText(&version);
  const std::string stamp = MakeVersionStamp(product, version);
  // An equal stamp leaves the profile untouched; a missing entry arrives as an empty string and so
  // gets written.
  if (stamp == stored) return false;
  plat::WriteProfileString(std::string_view(appsec::kConfiguration), std::string_view("AAA"), std::string_view(stamp));
  return true;
}

int CQuendayApp::InitComModule() {
  // Nothing to initialise on this platform; the flag tells shut-down.
  m_nComInit = 1;
  return 1;
}

void CQuendayApp::ExitComModule() { m_nComInit = 0; }

void CQuendayApp::OnAppAbout() {
  CAboutDlg dlg(this, m_pMainWnd);
  dlg.DoModal();
}

bool CQuendayApp::IsTrayIconInPlace() const {
  // An empty internal name is refused because it would match an icon that has no tip.
  if (m_pMainWnd == nullptr || m_strInternalName.empty()) return false;
  return plat::IsTrayIconShown(m_pMainWnd, 0) && plat::GetTrayIconTip(m_pMainWnd, 0) == m_strInternalName;
}
