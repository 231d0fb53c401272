#include "platform/folders_ui.h"

#include <QDir>
#include <QFileDialog>
#include <optional>

namespace {
std::optional<QString>& NextFolder() {
    static std::optional<QString> next;
    return next;
}
}  // namespace

void SetNextChosenFolder(const QString& folder) { NextFolder() = folder; }

bool ChooseFolder(QWidget* owner, const QString& title, QString& path) {
    QString chosen;
    if (NextFolder()) {
        chosen = *std::exchange(NextFolder(), std::nullopt);
    } else {
        // The browser opens at the top of the user's own files, not at the last path.
        chosen = QFileDialog::getExistingDirectory(owner, title, QDir::homePath(),
                                                   QFileDialog::ShowDirsOnly);
    }
    if (chosen.isEmpty()) return false;
    path = QDir::toNativeSeparators(QDir::cleanPath(chosen));
    return true;
}
