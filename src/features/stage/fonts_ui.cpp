// The embedded collection lives in the widget library's resources; this is
// where it is pulled in and registered.
#include "features/stage/fonts_ui.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QtGlobal>

#include "media/fonts.h"

namespace {
int& RegisteredId() {
    static int id = -2;  // -2: not tried yet, -1: failed
    return id;
}
}  // namespace

static void InitFontResource() {
    Q_INIT_RESOURCE(fonts);
    Q_INIT_RESOURCE(fonts_fixed);
}

bool RegisterEmbeddedFont() {
    if (RegisteredId() == -2) {
        InitFontResource();
        const int proportional =
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/wqy-microhei.ttc"));
        const int fixed = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/wqy-zenhei.ttc"));
        RegisteredId() = proportional >= 0 && fixed >= 0 ? proportional : -1;
        RefreshInstalledFaces();
    }
    return RegisteredId() >= 0;
}

bool EmbeddedFontRegistered() { return RegisteredId() >= 0; }

void FillFaceList(QComboBox& combo, bool fixedPitch) {
    combo.clear();
    for (const FaceListItem& item : FaceList(fixedPitch)) combo.addItem(item.name, item.charset);
}
