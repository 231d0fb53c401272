// How a face name in a FontStyle becomes a family that can draw: the
// embedded Chinese collection as the guaranteed fallback, and the filter
// that decides which installed faces the program accepts.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "model/paint_types.h"  // kEmbeddedFamily, kEmbeddedFixedFamily: the embedded faces

// Registers the Chinese collections with the application's font database
// (once; later calls only report): the program folder's own copy
// (Lotix_8x_res/fonts.rcc) when it has one, else the files of Debian's
// fonts-wqy-microhei and fonts-wqy-zenhei. Defined with the widget layer;
// the program calls it at start-up, tests in initTestCase.
bool RegisterEmbeddedFont();
// The same from a given pack file (falling back to the system's files when
// it is missing or unreadable). True when both faces were added.
bool RegisterFontPack(const QString& packFile);
bool EmbeddedFontRegistered();

// One face as the enumeration sees it: a family once per character set it
// covers.
struct FaceInfo {
    QString name;
    int charset = 0;
    bool trueType = true;  // outline font (not a bitmap font)
    bool fixedPitch = false;
};

// The acceptance filter of the face list and of the resolution: outline
// fonts, no vertical "@" variants, no symbol fonts, fixed pitch when asked.
bool AcceptFace(const FaceInfo& face, bool fixedPitch);

// The face list of the font dialogs, filtered: accepted faces not hidden by
// the user, each name once (the first character set seen is kept).
struct FaceListItem {
    QString name;
    int charset = 0;
};
std::vector<FaceListItem> FilterFaceList(const std::vector<FaceInfo>& faces, bool fixedPitch,
                                         const QStringList& inactive);

// Where a resolution ended: the installed face asked for, the embedded
// fallback, the first face of that character set, or the system default.
enum class ResolveStep { Named = 1, Embedded = 2, FirstOfCharset = 3, SystemDefault = 4 };
struct ResolvedFamily {
    QString family;
    ResolveStep step = ResolveStep::SystemDefault;
};

// The resolution as a pure function of the installed faces. embeddedFamily /
// embeddedFixedFamily: the registered embedded faces (empty when the
// collection could not be registered); defaultFamily: the system's
// substitute face.
ResolvedFamily ResolveFamilyFrom(const std::vector<FaceInfo>& installed, const QString& face,
                                 int charset, bool fixedPitch, const QString& embeddedFamily,
                                 const QString& embeddedFixedFamily, const QString& defaultFamily);

// The faces installed on this machine (application fonts included), one
// entry per family and character set. Cached; RefreshInstalledFaces() reads
// the font database again.
const std::vector<FaceInfo>& InstalledFaces();
void RefreshInstalledFaces();

// The name the font database knows a face by: the English twin of a Windows
// Chinese name ("宋体" -> "SimSun"), else the name itself.
QString FamilyNameOf(const QString& face);

// The face that draws a style's face name on this machine.
QString ResolveFamily(const QString& face, int charset, bool fixedPitch);

// Faces the user has hidden (the desktop keeps no such list here; empty).
QStringList InactiveFonts();
// The names and character sets the font dialogs offer.
std::vector<FaceListItem> FaceList(bool fixedPitch);
