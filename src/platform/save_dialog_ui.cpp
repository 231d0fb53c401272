/*
 * Picks an export path either from a one-shot answer stored by SetNextSavePath or from a
 * QFileDialog, then accepts it only when its folder exists. The stored answer is cleared as it is
 * taken, so it affects exactly one call.
 */
#include "platform/save_dialog_ui.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <optional>

namespace {
std::optional<QString>& NextPath() {
    static std::optional<QString> next;
    return next;
}
}  // namespace

void SetNextSavePath(const QString& path) { NextPath() = path; }

bool ChooseSavePath(QWidget* owner, const SaveDialogOptions& options, QString& path) {
    QString chosen;
    if (NextPath()) {
        chosen = *std::exchange(NextPath(), std::nullopt);
    } else {
        QFileDialog dialog(owner);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The program asks about an existing name in its own words.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // Falls back to the home folder when the platform reports no desktop folder or that folder
        // does not exist.
        if (start.isEmpty() || !QDir(start).exists()) start = QDir::homePath();
        dialog.setDirectory(start);
        if (!options.filter.isEmpty()) dialog.setNameFilter(options.filter);
        if (!options.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(options.defaultSuffix);
        dialog.selectFile(options.initialName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        chosen = dialog.selectedFiles().constFirst();
    }
    if (chosen.isEmpty()) return false;
    // The folder must exist; the name itself is new or replaced.
    const QFileInfo info(chosen);
    if (!info.absoluteDir().exists()) return false;
    // cleanPath removes "." and ".." parts and doubled separators, so callers get the absolute
    // path in one form.
    path = QDir::cleanPath(info.absoluteFilePath());
    return true;
}
