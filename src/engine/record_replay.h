// Replaying a draw record: its chain, the seed against its commitment, every
// batch recomputed. The same rules as tools/verify_draw_record.py, which
// must agree with this on every file.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "model/draw_record.h"
#include "model/records.h"

// Per award, in the order each award got its first entry.
using AwardTexts = QList<QPair<QString, QStringList>>;

struct AwardRule {
    int quota = 0;
    int perDraw = 0;
};

// The event as the record tells it.
struct ReplayState {
    QStringList list;                // the participant list
    QHash<QString, qsizetype> inList;  // each participant's place in it
    std::vector<char> out;           // by place: won or abandoned, not in the pool
    AwardTexts winners;
    AwardTexts abandoned;
    QHash<QString, AwardRule> awards;
    uint32_t stops = 0;     // stops that count
    QStringList Pool() const;  // the list less `out`, in list order
    bool InPool(const QString& text) const;
    void SetOut(const QString& text, bool isOut);
};

struct RecordVerdict {
    bool chainOk = false;    // every line parses and links to the one before
    bool ok = false;         // everything checked holds
    bool ended = false;      // the seed is revealed
    bool batchesChecked = false;
    int entries = 0;
    int failedEntry = -1;    // 0-based line of the first problem, -1 = none or not a line
    QString problem;         // the first discrepancy, empty when ok
    QString fingerprint;     // of the last entry
    QByteArray head;         // SHA-256 of the last entry
    ReplayState state;       // after the last entry
    std::optional<ReplayState> pinned;  // at the entry whose fingerprint was asked for
    bool pinFound = false;
    bool lastEntryUndoable = false;  // the last entry changes state and is not cancelled
    ReplayState beforeLast;          // the state without the last entry, when asked
};

struct VerifyOptions {
    const RecordSeed* seed = nullptr;  // recompute batches before the reveal (the program itself)
    QString pinFingerprint;            // keep the state at this chain head
    bool keepBeforeLast = false;
    // Called after each entry with the state it leaves (a voided entry leaves
    // the one before it).
    std::function<void(int entry, const ReplayState& state)> afterEntry;
};

RecordVerdict VerifyRecordLines(const std::vector<QByteArray>& lines, bool torn, const VerifyOptions& options = {});
RecordVerdict VerifyRecordFile(const QString& path, const VerifyOptions& options = {});

// The texts of one award in a list of award nodes, added when missing.
QStringList& AwardTextsOf(AwardTexts& list, const QString& award);
const QStringList* FindAwardTexts(const AwardTexts& list, const QString& award);
// A name in a checker's message.
inline QString Quoted(const QString& s) { return u'"' + s + u'"'; }
