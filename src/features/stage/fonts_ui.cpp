// The Chinese collections the stage falls back to: the portable folder's own
// copy (Lotix_8x_res/fonts.rcc), else Debian's font packages.
#include "features/stage/fonts_ui.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QResource>
#include <QtGlobal>

#include "media/fonts.h"

namespace {
int& RegisteredId() {
    static int id = -2;  // -2: not tried yet, -1: failed
    return id;
}
}  // namespace

bool RegisterEmbeddedFont() {
    if (RegisteredId() == -2) {
        const QString pack = QCoreApplication::applicationDirPath() + QStringLiteral("/Lotix_8x_res/fonts.rcc");
        RegisteredId() = RegisterFontPack(pack) ? 0 : -1;
    }
    return RegisteredId() >= 0;
}

bool RegisterFontPack(const QString& packFile) {
    // A portable program folder brings its own copy of the collections; an
    // installed program uses the ones of Debian's font packages.
    QString proportional = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    QString fixed = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
    if (QFileInfo(packFile).isFile() && QResource::registerResource(packFile, QStringLiteral("/lotix"))) {
        proportional = QStringLiteral(":/lotix/fonts/wqy-microhei.ttc");
        fixed = QStringLiteral(":/lotix/fonts/wqy-zenhei.ttc");
    }
    const bool ok = QFontDatabase::addApplicationFont(proportional) >= 0 && QFontDatabase::addApplicationFont(fixed) >= 0;
    RefreshInstalledFaces();
    return ok;
}

bool EmbeddedFontRegistered() { return RegisteredId() >= 0; }

void FillFaceList(QComboBox& combo, bool fixedPitch) {
    combo.clear();
    for (const FaceListItem& item : FaceList(fixedPitch)) combo.addItem(item.name, item.charset);
}
