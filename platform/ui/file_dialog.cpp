#include "platform/ui/file_dialog.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include "platform/ui/app.h"
#include "platform/ui/ui_private.h"

namespace plat {

using namespace detail;

namespace {

test::FileDialogHook g_hook;
QString g_lastFolder;

// "Desc (*.a)|*.a|Other (*.b;*.c)|*.b;*.c||" -> "Desc (*.a);;Other (*.b *.c)"
QString QtFilter(const std::string& filter) {
  QStringList parts = QString::fromUtf8(filter.c_str()).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    QString desc = parts[i];
    const int open = desc.indexOf('(');
    if (open >= 0) desc = desc.left(open).trimmed();
    out << desc + " (" + patterns + ")";
  }
  return out.join(";;");
}

}  // namespace

std::optional<std::string> RunFileDialog(HWND owner, const FileDialogRequest& request) {
  if (!IsUiThread()) return std::nullopt;
  if (g_hook) {
    test::FileDialogHook hook = g_hook;
    return hook(request);
  }
  if (IsOffscreen()) {
    ReportUnanswered("file dialog: " + request.defaultName);
    return std::nullopt;
  }
  QWidget* parent = nullptr;
  if (auto st = StateOf(GetTopLevel(owner)); st && st->widget && st->visible) parent = st->widget;
  QPointer<QFileDialog> dlg = new QFileDialog(parent, QString::fromUtf8(request.title.c_str()));
  dlg->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.defaultExt.empty()) dlg->setDefaultSuffix(QString::fromUtf8(request.defaultExt.c_str()));
  if (!request.filter.empty()) dlg->setNameFilter(QtFilter(request.filter));
  const QString folder = !request.folder.empty() ? QString::fromLocal8Bit(request.folder.c_str()) : g_lastFolder;
  if (!folder.isEmpty()) dlg->setDirectory(folder);
  if (!request.defaultName.empty()) dlg->selectFile(QString::fromLocal8Bit(request.defaultName.c_str()));
  BeginForeignModal();
  const int code = dlg->exec();
  EndForeignModal();
  if (!dlg) return std::nullopt;
  std::optional<std::string> chosen;
  if (code == QDialog::Accepted && !dlg->selectedFiles().isEmpty()) {
    const QString path = dlg->selectedFiles().front();
    g_lastFolder = dlg->directory().absolutePath();
    chosen = std::string(path.toLocal8Bit().constData());
  }
  delete dlg.data();
  return chosen;
}

namespace test {
void SetFileDialogHook(FileDialogHook hook) { g_hook = std::move(hook); }
}  // namespace test

}  // namespace plat
