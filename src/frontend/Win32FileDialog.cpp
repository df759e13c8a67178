/*
 * Turns a file request into a modal Qt file dialog over the main window and returns the chosen
 * path. Run builds the dialog, Configure applies the request, and ConvertFilter translates its
 * filter text.
 */
#include "frontend/Win32FileDialog.h"

#include "frontend/Win32PlatformServices.h"

QStringList Win32FileDialog::ConvertFilter(const std::string& filter) {
  const QStringList parts = QString::fromUtf8(filter).split(u'|');
  QStringList filters;
  // Takes description and pattern in pairs, so "Maps|*.a;*.b||" gives the one filter "Maps (*.a
  // *.b)". An empty description ends the list, and a last description without a pattern is
  // skipped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    // The description already names its patterns, as "Tarvex Maps (*.tvp)".
    const QString pattern = QString(parts[i + 1]).replace(u';', u' ');
    filters << (parts[i].contains(u'(') ? parts[i] : parts[i] + QStringLiteral(" (") + pattern + u')');
  }
  return filters;
}

void Win32FileDialog::Configure(QFileDialog& dialog, const FPFileDialogRequest& request) {
  dialog.setWindowTitle(QString::fromUtf8(request.title));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDirectory(QString::fromStdString(request.startFolder.string()));
  const QStringList filters = ConvertFilter(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  QString suffix = QString::fromUtf8(request.defaultExtension);
  // ".tvp" and "tvp" both give the suffix "tvp".
  if (suffix.startsWith(u'.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!request.proposedName.empty()) dialog.selectFile(QString::fromUtf8(request.proposedName));
}

std::optional<std::string> Win32FileDialog::Run(const FPFileDialogRequest& request) {
  QFileDialog dialog(Win32PlatformServices::GetMainWindow());
  Configure(dialog, request);
  // No value means the player cancelled, which callers can tell from a chosen path.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first().toStdString();
}
