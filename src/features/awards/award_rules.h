// What an award may hold, decided without a window: the field checks of the
// add, modify and mid-event dialogs, the name-character test shared by every
// importer, and where mid-event awards are inserted.
#pragma once

#include <QString>

#include <vector>

#include "model/records.h"
#include "features/kit/field_check.h"

constexpr int kMaxAwardName = 47;
constexpr int kMaxPrizePicture = 63;

// The award fields' object names: a refusal names the field that gets the focus.
inline const QString kAwardName = QStringLiteral("awardNameEdit");
inline const QString kAwardQuota = QStringLiteral("awardQuotaEdit");
inline const QString kAwardPerDraw = QStringLiteral("perDrawEdit");
inline const QString kAwardPrizeName = QStringLiteral("prizeNameEdit");
inline const QString kAwardPicture = QStringLiteral("prizePictureCombo");
inline const QString kAwardColumns = QStringLiteral("columnsEdit");
inline const QString kAwardFontSize = QStringLiteral("fontSizeEdit");

// Raw texts of the fields as typed.
struct AwardFields {
    QString name;
    QString quota;
    QString perDraw;
    QString prizeName;
    QString prizePicture;
    QString columns;
    QString fontSize;
};

// Runs every test of the add/modify dialogs in order. On success fills the
// award's name, quota, perDraw, prizeName, prizePicture, columns and fontSize
// (nothing else). editedIndex is the row being modified (it does not clash
// with itself), or -1 when adding.
FieldError CheckAwardFields(const AwardFields& fields, const std::vector<Award>& awards, int editedIndex,
                            Award* out);

// The mid-event column/font-size change for an award drawing perDraw per stop.
FieldError CheckColumnsAndFontSize(const QString& columnsText, const QString& fontSizeText, int perDraw,
                                   int* columns, int* fontSize);

// Where awards added during an event go: before the current award while it is
// still open, after it once it is complete.
int MidEventInsertIndex(const std::vector<Award>& awards, const DrawState& draw);
