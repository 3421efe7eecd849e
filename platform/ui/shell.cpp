// Clipboard, dropped files, addresses, the help viewer and program starts.
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <set>

#include "platform/core/codepage.h"
#include "platform/core/paths.h"
#include "platform/core/trace.h"
#include "platform/ui/app.h"
#include "platform/ui/shell.h"
#include "platform/ui/testing.h"
#include "platform/ui/ui_private.h"

namespace plat {

struct DropFilesData {
  std::vector<std::string> files;
  POINT pt;
};

using namespace detail;

namespace {

// Openness is tracked by this flag and not by g_clipOwner, because a null owner may hold the
// clipboard open too.
bool g_clipOpen = false;
HWND g_clipOwner = nullptr;
bool g_clipOwnerObserved = false;
// Owns each drop from DeliverDrop until DragFinish or ShutdownShell, and doubles as the register
// of valid handles.
std::set<DropFilesData*> g_drops;
test::ShellHook g_shellHook;

// Registers the observer once, at the first open. It closes the clipboard when the owner window is
// destroyed; otherwise the flag would stay set and every later OpenClipboard would fail.
void ObserveClipOwner() {
  if (g_clipOwnerObserved) return;
  g_clipOwnerObserved = true;
  AddDestroyObserver([](HWND h) {
    if (g_clipOpen && g_clipOwner == h) {
      g_clipOpen = false;
      g_clipOwner = nullptr;
    }
  });
}

QClipboard* Board() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

// Looks up the pointer's value without dereferencing it, so a handle that was already finished can
// be tested before its fields are read.
bool Known(HDROP d) { return d && g_drops.count(d); }

// PassOn: do it; otherwise the hook's answer stands.
test::ShellAnswer AskHook(test::ShellRequest::Kind kind, const std::string& target,
                          const std::vector<std::string>& args = {}, const std::string& dir = {}) {
  if (!g_shellHook) return test::ShellAnswer::PassOn;
  // Called through a copy, so that a hook which calls SetShellHook does not destroy the callable
  // that is still running.
  test::ShellHook hook = g_shellHook;
  return hook(test::ShellRequest{kind, target, args, dir});
}

}  // namespace

namespace detail {

std::vector<std::string> LocalFilesOf(const QMimeData* mime) {
  std::vector<std::string> out;
  if (!mime || !mime->hasUrls()) return out;
  // Remote addresses are skipped one by one, so a mixed drop still yields its local files.
  for (const QUrl& u : mime->urls())
    if (u.isLocalFile() && !u.toLocalFile().isEmpty()) out.push_back(QFile::encodeName(u.toLocalFile()).toStdString());
  return out;
}

void DeliverDrop(HWND hwnd, POINT client, std::vector<std::string> files) {
  auto* d = new DropFilesData{std::move(files), client};
  g_drops.insert(d);
  // When posting fails, no receiver will ever get the handle to finish it, so the drop is taken
  // back and freed here.
  if (!PostMessage(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(d), 0)) {
    g_drops.erase(d);
    delete d;
  }
}

// Frees the drops whose receivers never called DragFinish and marks the clipboard closed. Handles
// from before this call are unknown afterwards, so the query functions answer them with 0, false
// or an empty list.
void ShutdownShell() {
  for (DropFilesData* d : g_drops) delete d;
  g_drops.clear();
  g_clipOpen = false;
  g_clipOwner = nullptr;
}

}  // namespace detail

// ------------------------------------------------------------- clipboard
bool OpenClipboard(HWND owner) {
  // Opens do not nest: a second open fails until CloseClipboard, even for the same owner. Without
  // a QGuiApplication there is no board, so the text calls can use Board() unchecked once the flag
  // is set.
  if (g_clipOpen || !Board()) return false;
  ObserveClipOwner();
  g_clipOpen = true;
  g_clipOwner = owner;
  return true;
}

bool CloseClipboard() {
  if (!g_clipOpen) return false;
  g_clipOpen = false;
  g_clipOwner = nullptr;
  return true;
}

bool EmptyClipboard() {
  if (!g_clipOpen) return false;
  Board()->clear();
  return true;
}

bool SetClipboardText(const std::string& text) {
  if (!g_clipOpen) return false;
  QString q = ToQString(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Board()->setText(q);
  return true;
}

bool GetClipboardText(std::string* text) {
  bool lost = false;
  return GetClipboardText(text, &lost);
}

bool GetClipboardText(std::string* text, bool* lost) {
  text->clear();
  *lost = false;
  if (!g_clipOpen) return false;
  const QMimeData* mime = Board()->mimeData();
  if (!mime || !mime->hasText()) return false;
  QString q = mime->text();
  // Line ends are first folded to LF and then expanded. Expanding directly would turn an existing
  // CR LF into CR CR LF; this way "a\r\nb\nc" becomes "a\r\nb\r\nc".
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  q.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  *text = FromUtf8(q.toStdString(), GetCodePage(), lost);
  return true;
}

bool IsClipboardFormatAvailable(UINT format) {
  // Works without opening the clipboard, unlike the text calls, so it can be asked at any time,
  // for instance to enable a paste command.
  if (format != CF_TEXT || !Board()) return false;
  const QMimeData* mime = Board()->mimeData();
  return mime && mime->hasText();
}

// ---------------------------------------------------------- dropped files
void DragAcceptFiles(HWND hwnd, bool accept) {
  auto st = StateOf(hwnd);
  if (!st) return;
  st->acceptFiles = accept;
  if (accept) st->exStyle |= WS_EX_ACCEPTFILES;
  else st->exStyle &= ~WS_EX_ACCEPTFILES;
  // The window state keeps the setting even when there is no widget yet; Qt is told only where one
  // exists.
  if (st->widget) st->widget->setAcceptDrops(accept);
}

UINT DragQueryFile(HDROP drop, UINT index, std::string* path) {
  if (path) path->clear();
  if (!Known(drop)) return 0;
  // This test must precede the range check, which would otherwise treat the count request as an
  // index out of range. With two files, 0xFFFFFFFF gives 2, index 1 gives the second path's length
  // in bytes, and index 2 gives 0. A null `path` asks for the length alone.
  if (index == 0xFFFFFFFF) return static_cast<UINT>(drop->files.size());
  if (index >= drop->files.size()) return 0;
  if (path) *path = drop->files[index];
  return static_cast<UINT>(drop->files[index].size());
}

std::vector<std::string> DragQueryFiles(HDROP drop) {
  return Known(drop) ? drop->files : std::vector<std::string>();
}

bool DragQueryPoint(HDROP drop, POINT* pt) {
  if (!Known(drop)) return false;
  *pt = drop->pt;
  return true;
}

void DragFinish(HDROP drop) {
  if (!Known(drop)) return;
  // Leaves the register before being freed, so a second DragFinish with the same handle is ignored
  // instead of deleting twice.
  g_drops.erase(drop);
  delete drop;
}

// ----------------------------------------------------------------- shell
bool IsWebAddress(const std::string& url) {
  const QUrl q(ToQString(url), QUrl::StrictMode);
  const QString scheme = q.scheme().toLower();
  return q.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !q.host().isEmpty();
}

bool OpenUrl(const std::string& url) {
  // Checked before the hook is asked, so a hook never sees a refused address and cannot approve
  // one.
  if (!IsWebAddress(url)) {
    Trace("shell: address refused: %s", url.c_str());
    return false;
  }
  const QUrl q(ToQString(url), QUrl::StrictMode);
  switch (AskHook(test::ShellRequest::OpenUrl, url)) {
    case test::ShellAnswer::Done: return true;
    case test::ShellAnswer::Failed: return false;
    case test::ShellAnswer::PassOn: break;
  }
  // With no visible desktop, a request that no hook answered is reported and fails, rather than
  // starting a browser.
  if (IsOffscreen()) {
    ReportUnanswered("open address: " + url);
    return false;
  }
  return QDesktopServices::openUrl(q);
}

bool OpenHelpFile(const std::string& name) {
  // The path is confined to the program folder before its existence is checked, and from here on
  // the joined path is used, not `name`.
  const std::optional<std::string> path = JoinInside(AppPath(), name);
  if (!path || !FileExists(*path)) {
    Trace("shell: help file refused: %s", name.c_str());
    return false;
  }
  switch (AskHook(test::ShellRequest::OpenFile, *path)) {
    case test::ShellAnswer::Done: return true;
    case test::ShellAnswer::Failed: return false;
    case test::ShellAnswer::PassOn: break;
  }
  if (IsOffscreen()) {
    ReportUnanswered("open file: " + *path);
    return false;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path->c_str())));
}

bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& workDir) {
  if (program.empty()) return false;
  switch (AskHook(test::ShellRequest::StartProgram, program, args, workDir)) {
    case test::ShellAnswer::Done: return true;
    case test::ShellAnswer::Failed: return false;
    case test::ShellAnswer::PassOn: break;
  }
  QStringList qargs;
  // Each argument is built from its length and decoded as file name bytes, the encoding in which
  // this module hands out paths. A dropped file's path can thus be passed on as it is.
  for (const std::string& a : args) qargs << QFile::decodeName(QByteArray(a.data(), static_cast<qsizetype>(a.size())));
  const bool ok = QProcess::startDetached(QFile::decodeName(program.c_str()), qargs,
                                          workDir.empty() ? QString() : QFile::decodeName(workDir.c_str()));
  if (!ok) Trace("shell: could not start %s", program.c_str());
  return ok;
}

bool StartWatchedProgram(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                         std::function<void(int status, const std::string& output, const std::string& errors)> ended) {
  if (program.empty()) return false;
  switch (AskHook(test::ShellRequest::StartProgram, program, args, workDir)) {
    // A hook's Done stands for a program that ended well without output: `ended` runs directly
    // here, before the function returns, and not from the queue.
    case test::ShellAnswer::Done:
      if (ended) ended(0, std::string(), std::string());
      return true;
    case test::ShellAnswer::Failed: return false;
    case test::ShellAnswer::PassOn: break;
  }
  QStringList qargs;
  for (const std::string& a : args) qargs << QFile::decodeName(QByteArray(a.data(), static_cast<qsizetype>(a.size())));
  // Lives on the heap because it outlasts this call. It is released by deleteLater in the finished
  // handler, or deleted below when the start fails.
  auto* process = new QProcess();
  process->setProgram(QFile::decodeName(program.c_str()));
  process->setArguments(qargs);
  if (!workDir.empty()) process->setWorkingDirectory(QFile::decodeName(workDir.c_str()));
  // Each channel is passed on to ours and its last bytes kept.
  struct Kept {
    std::string output, errors;
  };
  // Shared by the handlers and the queued task, because the task runs after the process, and the
  // handlers with it, may be gone.
  auto kept = std::make_shared<Kept>();
  auto take = [](const QByteArray& chunk, std::string* into, std::FILE* passOn) {
    std::fwrite(chunk.constData(), 1, static_cast<size_t>(chunk.size()), passOn);
    into->append(chunk.constData(), static_cast<size_t>(chunk.size()));
    // Drops the oldest bytes, so the tail remains: 4000 bytes kept plus a chunk of 200 make 4200,
    // and the first 104 are erased. The cut goes by bytes and may fall inside a line or a
    // character.
    if (into->size() > kWatchedOutputLimit) into->erase(0, into->size() - kWatchedOutputLimit);
  };
  QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                   [process, kept, take] { take(process->readAllStandardOutput(), &kept->output, stdout); });
  QObject::connect(process, &QProcess::readyReadStandardError, process,
                   [process, kept, take] { take(process->readAllStandardError(), &kept->errors, stderr); });
  QObject::connect(process, &QProcess::finished, process,
                   [process, kept, take, ended = std::move(ended)](int code, QProcess::ExitStatus how) {
                     // Collects what arrived after the last ready signal, so that `ended` gets the
                     // final bytes as well.
                     take(process->readAllStandardOutput(), &kept->output, stdout);
                     take(process->readAllStandardError(), &kept->errors, stderr);
                     process->deleteLater();
                     // Told from the queue once the process's own signal has
                     // returned: `ended` may show a box, whose loop would
                     // delete the process under that signal.
                     const int status = how == QProcess::NormalExit ? code : -1;
                     if (ended) PostTask([ended, kept, status] { ended(status, kept->output, kept->errors); });
                   });
  process->start();
  // Blocks the caller for up to five seconds. On failure the handlers are disconnected before the
  // delete, so that destroying the process cannot queue `ended` after false was returned.
  if (!process->waitForStarted(5000)) {
    Trace("shell: could not start %s", program.c_str());
    process->disconnect();
    delete process;
    return false;
  }
  return true;
}

namespace test {
// An empty hook restores normal behaviour, since AskHook then answers PassOn.
void SetShellHook(ShellHook hook) { g_shellHook = std::move(hook); }
}  // namespace test

}  // namespace plat
