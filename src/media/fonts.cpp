#include "media/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>

#include "model/paint_types.h"

namespace {

// The Windows names of common Chinese faces and their English twins: a
// style saved with either spelling must find the face installed under the
// other.
QString CanonicalFaceName(const QString& face) {
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("宋体"), QStringLiteral("SimSun")},
        {QStringLiteral("新宋体"), QStringLiteral("NSimSun")},
        {QStringLiteral("黑体"), QStringLiteral("SimHei")},
        {QStringLiteral("楷体"), QStringLiteral("KaiTi")},
        {QStringLiteral("仿宋"), QStringLiteral("FangSong")},
        {QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi_GB2312")},
        {QStringLiteral("仿宋_GB2312"), QStringLiteral("FangSong_GB2312")},
        {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")},
        {QStringLiteral("文泉驿微米黑"), kEmbeddedFamily},
        {QStringLiteral("文泉驛微米黑"), kEmbeddedFamily},
        {QStringLiteral("文泉驿等宽微米黑"), QStringLiteral("WenQuanYi Micro Hei Mono")},
        {QStringLiteral("文泉驛等寬微米黑"), QStringLiteral("WenQuanYi Micro Hei Mono")},
        {QStringLiteral("文泉驿等宽正黑"), kEmbeddedFixedFamily},
        {QStringLiteral("文泉驛等寬正黑"), kEmbeddedFixedFamily},
    };
    return aliases.value(face, face);
}

// The Windows Chinese faces are fixed pitch: Latin letters, digits and the
// space are each half a Chinese character wide, and lists saved on Windows
// are padded into columns for exactly that. A style naming one of them is
// served by the embedded fixed-pitch face when it is missing, so those
// columns still line up.
bool NamesFixedChineseFace(const QString& face) {
    static const QStringList fixedFaces = {
        QStringLiteral("SimHei"),       QStringLiteral("SimSun"),
        QStringLiteral("NSimSun"),      QStringLiteral("FangSong"),
        QStringLiteral("KaiTi"),        QStringLiteral("FangSong_GB2312"),
        QStringLiteral("KaiTi_GB2312"), kEmbeddedFixedFamily,
        QStringLiteral("WenQuanYi Micro Hei Mono"),
    };
    return fixedFaces.contains(CanonicalFaceName(face), Qt::CaseInsensitive);
}

bool CharsetMatches(const FaceInfo& f, int charset) {
    return charset == kCharsetDefault || f.charset == charset;
}

int CharsetOf(QFontDatabase::WritingSystem ws) {
    switch (ws) {
    case QFontDatabase::SimplifiedChinese: return kCharsetGb2312;
    case QFontDatabase::TraditionalChinese: return kCharsetBig5;
    case QFontDatabase::Japanese: return kCharsetShiftJis;
    case QFontDatabase::Korean: return kCharsetHangul;
    case QFontDatabase::Latin: return kCharsetAnsi;
    case QFontDatabase::Greek: return 161;
    case QFontDatabase::Cyrillic: return 204;
    case QFontDatabase::Vietnamese: return 163;
    case QFontDatabase::Hebrew: return 177;
    case QFontDatabase::Arabic: return 178;
    case QFontDatabase::Thai: return 222;
    case QFontDatabase::Symbol: return kCharsetSymbol;
    default: return -1;
    }
}

// Fixed pitch in the sense the lists need: Latin letters, digits and the
// space equally wide. fontconfig calls the CJK mono faces "dual" spaced
// (ideographs twice as wide), which the database does not count as fixed.
bool MeasuresFixedPitch(const QString& family, bool eastAsian) {
    if (QFontDatabase::isFixedPitch(family)) return true;
    if (!eastAsian) return false;  // only the CJK faces are "dual" spaced
    QFont font(family);
    font.setPixelSize(40);
    const QFontMetricsF m(font);
    const double i = m.horizontalAdvance(u'i');
    return i > 0 && i == m.horizontalAdvance(u'W') && i == m.horizontalAdvance(u' ') &&
           i == m.horizontalAdvance(u'0');
}

std::vector<FaceInfo>& FaceCache() {
    static std::vector<FaceInfo> faces;
    return faces;
}
bool& FaceCacheValid() {
    static bool valid = false;
    return valid;
}

}  // namespace

bool AcceptFace(const FaceInfo& face, bool fixedPitch) {
    if (!face.trueType) return false;
    if (face.name.startsWith(u'@')) return false;
    if (face.charset == kCharsetSymbol) return false;
    if (fixedPitch && !face.fixedPitch) return false;
    return true;
}

std::vector<FaceListItem> FilterFaceList(const std::vector<FaceInfo>& faces, bool fixedPitch,
                                         const QStringList& inactive) {
    std::vector<FaceListItem> list;
    for (const FaceInfo& f : faces) {
        if (!AcceptFace(f, fixedPitch)) continue;
        if (inactive.contains(f.name, Qt::CaseInsensitive)) continue;
        bool listed = false;
        for (const FaceListItem& item : list) listed = listed || item.name == f.name;
        if (!listed) list.push_back({f.name, f.charset});
    }
    return list;
}

ResolvedFamily ResolveFamilyFrom(const std::vector<FaceInfo>& installed, const QString& face,
                                 int charset, bool fixedPitch, const QString& embeddedFamily,
                                 const QString& embeddedFixedFamily,
                                 const QString& defaultFamily) {
    // 1. The face itself, by either of its names, in the character set asked for.
    const QString canonical = CanonicalFaceName(face);
    if (!face.isEmpty()) {
        for (const FaceInfo& f : installed) {
            if (!AcceptFace(f, fixedPitch) || !CharsetMatches(f, charset)) continue;
            if (f.name.compare(canonical, Qt::CaseInsensitive) == 0 ||
                f.name.compare(face, Qt::CaseInsensitive) == 0)
                return {f.name, ResolveStep::Named};
        }
    }
    // 2. Chinese or any character set: the embedded face. The fixed-pitch
    // one where the text must line up in columns or the style names a
    // fixed-pitch Chinese face; the proportional one reads better elsewhere.
    if (charset == kCharsetGb2312 || charset == kCharsetDefault) {
        const bool wantFixed = fixedPitch || NamesFixedChineseFace(face);
        const QString& embedded = wantFixed ? embeddedFixedFamily : embeddedFamily;
        if (!embedded.isEmpty()) return {embedded, ResolveStep::Embedded};
    }
    // 3. The first acceptable face of that character set.
    for (const FaceInfo& f : installed) {
        if (AcceptFace(f, fixedPitch) && CharsetMatches(f, charset))
            return {f.name, ResolveStep::FirstOfCharset};
    }
    // 4. Whatever the system substitutes.
    return {defaultFamily, ResolveStep::SystemDefault};
}

const std::vector<FaceInfo>& InstalledFaces() {
    if (FaceCacheValid()) return FaceCache();
    std::vector<FaceInfo>& faces = FaceCache();
    faces.clear();
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        const bool outline = QFontDatabase::isSmoothlyScalable(family);
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        // East Asian character sets first: a Chinese face is listed as Chinese.
        std::vector<int> charsets;
        for (auto ws : {QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese,
                        QFontDatabase::Japanese, QFontDatabase::Korean}) {
            if (systems.contains(ws)) charsets.push_back(CharsetOf(ws));
        }
        const bool fixed = MeasuresFixedPitch(family, !charsets.empty());
        for (QFontDatabase::WritingSystem ws : systems) {
            const int cs = CharsetOf(ws);
            if (cs < 0) continue;
            if (std::find(charsets.begin(), charsets.end(), cs) == charsets.end())
                charsets.push_back(cs);
        }
        if (charsets.empty()) charsets.push_back(kCharsetAnsi);
        for (int cs : charsets) faces.push_back({family, cs, outline, fixed});
    }
    FaceCacheValid() = true;
    return faces;
}

void RefreshInstalledFaces() { FaceCacheValid() = false; }

QString ResolveFamily(const QString& face, int charset, bool fixedPitch) {
    const std::vector<FaceInfo>& installed = InstalledFaces();
    auto installedName = [&](const QString& name) {
        for (const FaceInfo& f : installed)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0) return f.name;
        return QString();
    };
    // Registered from the resources at start-up (or installed system-wide).
    const QString proportional = installedName(kEmbeddedFamily);
    const QString fixed = installedName(kEmbeddedFixedFamily);
    static QString systemDefault;
    if (systemDefault.isEmpty()) {
        QFont plain{QString()};
        plain.setPointSize(16);
        systemDefault = QFontInfo(plain).family();
    }
    return ResolveFamilyFrom(installed, face, charset, fixedPitch, proportional, fixed,
                             systemDefault)
        .family;
}

QString FamilyNameOf(const QString& face) { return CanonicalFaceName(face); }

QStringList InactiveFonts() { return {}; }

std::vector<FaceListItem> FaceList(bool fixedPitch) {
    RefreshInstalledFaces();
    return FilterFaceList(InstalledFaces(), fixedPitch, InactiveFonts());
}
