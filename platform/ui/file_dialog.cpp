/*
 * Asks for file paths, through a test hook when one is installed and otherwise with Qt's file
 * dialog, and returns them in the local 8-bit encoding. Both entry points follow the same order:
 * off the UI thread they return nullopt, then a hook answers, then an offscreen run reports the
 * request as unanswered, and only after that is a dialog run. The hooks and the last folder are
 * globals here, so the folder of one accepted dialog is where the next one opens unless its
 * request names another.
 */
#include "platform/ui/file_dialog.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include "platform/ui/app.h"
#include "platform/ui/ui_private.h"

namespace plat {

using namespace detail;

namespace {

test::FileDialogHook g_fileDialogHook;
test::OpenFilesHook g_filesHook;
QString g_lastFolder;

// "Desc (*.a)|*.a|Other (*.b;*.c)|*.b;*.c||" -> "Desc (*.a);;Other (*.b *.c)"
QString QtFilter(const std::string& filter) {
  // The trailing "||" leaves empty parts after the last pair, and the loop stops at the first
  // empty description.
  QStringList parts = QString::fromUtf8(filter.c_str()).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    QString desc = parts[i];
    const int open = desc.indexOf('(');
    // Qt takes the patterns from the parentheses, so the description's own pair is cut before the
    // space-separated list is added.
    if (open >= 0) desc = desc.left(open).trimmed();
    out << desc + " (" + patterns + ")";
  }
  return out.join(";;");
}

// Runs the desktop's dialog; an empty list when it was cancelled.
QStringList RunQtDialog(HWND owner, const FileDialogRequest& request, bool many) {
  QWidget* parent = nullptr;
  if (auto st = StateOf(GetTopLevel(owner)); st && st->widget && st->visible) parent = st->widget;
  // exec runs a nested event loop in which the parent may be destroyed and take the dialog with
  // it. The QPointer then turns null, which is tested before the dialog is read or deleted.
  QPointer<QFileDialog> dlg = new QFileDialog(parent, QString::fromUtf8(request.title.c_str()));
  const bool save = request.save && !many;
  dlg->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg->setFileMode(save ? QFileDialog::AnyFile : many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (!request.defaultExt.empty()) dlg->setDefaultSuffix(QString::fromUtf8(request.defaultExt.c_str()));
  if (!request.filter.empty()) dlg->setNameFilter(QtFilter(request.filter));
  const QString folder = !request.folder.empty() ? QString::fromLocal8Bit(request.folder.c_str()) : g_lastFolder;
  if (!folder.isEmpty()) dlg->setDirectory(folder);
  if (!request.defaultName.empty()) dlg->selectFile(QString::fromLocal8Bit(request.defaultName.c_str()));
  BeginForeignModal();
  const int code = dlg->exec();
  EndForeignModal();
  if (!dlg) return {};
  QStringList chosen;
  if (code == QDialog::Accepted) {
    chosen = dlg->selectedFiles();
    if (!chosen.isEmpty()) g_lastFolder = dlg->directory().absolutePath();
  }
  delete dlg.data();
  return chosen;
}

}  // namespace

std::optional<std::vector<std::string>> RunOpenFilesDialog(HWND owner, const FileDialogRequest& request) {
  if (!IsUiThread()) return std::nullopt;
  if (g_filesHook) {
    // The hook is called through a copy, so one that replaces or clears itself does not destroy
    // the function being run.
    test::OpenFilesHook hook = g_filesHook;
    return hook(request);
  }
  if (g_fileDialogHook) {
    test::FileDialogHook hook = g_fileDialogHook;
    std::optional<std::string> one = hook(request);
    if (!one) return std::nullopt;
    return std::vector<std::string>{*one};
  }
  if (IsOffscreen()) {
    ReportUnanswered("file dialog: " + request.defaultName);
    return std::nullopt;
  }
  const QStringList chosen = RunQtDialog(owner, request, true);
  if (chosen.isEmpty()) return std::nullopt;
  std::vector<std::string> paths;
  for (const QString& path : chosen) paths.emplace_back(path.toLocal8Bit().constData());
  return paths;
}

std::optional<std::string> RunFileDialog(HWND owner, const FileDialogRequest& request) {
  if (!IsUiThread()) return std::nullopt;
  if (g_fileDialogHook) {
    test::FileDialogHook hook = g_fileDialogHook;
    return hook(request);
  }
  if (IsOffscreen()) {
    ReportUnanswered("file dialog: " + request.defaultName);
    return std::nullopt;
  }
  const QStringList chosen = RunQtDialog(owner, request, false);
  if (chosen.isEmpty()) return std::nullopt;
  return std::string(chosen.front().toLocal8Bit().constData());
}

namespace test {
void SetFileDialogHook(FileDialogHook hook) { g_fileDialogHook = std::move(hook); }
void SetOpenFilesHook(OpenFilesHook hook) { g_filesHook = std::move(hook); }
}  // namespace test

}  // namespace plat
