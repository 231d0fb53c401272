/*
 * Runs the command-line check of a draw record, optionally against a core data file and a results
 * export. The export is read first so that its fingerprint can pin a point of the record, and a
 * core data file holding a running draw installs a callback that compares it with the replayed
 * state after every entry. VerifyRecordFile then replays the record; a summary line is printed,
 * followed by one verdict line. Checks run in a fixed order, record, core, export, then whether
 * the event has ended, and the first failure ends the run with exit code 1; bad usage gives 2.
 */
#include "engine/verify_command.h"

#include <optional>

#include "engine/record_comparison.h"
#include "files/envelope.h"
#include "model/core_file.h"

namespace {

// "entry 12 (stop 5)": where a copy of the core data file from during the
// event belongs in the record.
QString MatchedPoint(int entry, uint32_t stops) {
    // MatchedPoint(7, 0) gives "entry 7 (before the first stop)".
    return stops == 0 ? QStringLiteral("entry %1 (before the first stop)").arg(entry)
                      : QStringLiteral("entry %1 (stop %2)").arg(entry).arg(stops);
}

}  // namespace

int RunVerifyCommand(const QStringList& arguments, QString& out) {
    QString recordPath, corePath, exportPath;
    // An option without its value, a second bare argument, or any other option starting with --
    // falls to the usage text and exit code 2.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--core" && i + 1 < arguments.size())
            corePath = arguments[++i];
        else if (a == u"--export" && i + 1 < arguments.size())
            exportPath = arguments[++i];
        else if (recordPath.isEmpty() && !a.startsWith(u"--"))
            recordPath = a;
        else {
            out += QStringLiteral(
                "usage: lx82 --verify RECORD [--core 核心数据.lx8] [--export "
                "全部奖项.txt|.xlsx]\n");
            return 2;
        }
    }
    // Options alone, with no record path, are bad usage as well.
    if (recordPath.isEmpty()) {
        out += QStringLiteral(
            "usage: lx82 --verify RECORD [--core 核心数据.lx8] [--export 全部奖项.txt|.xlsx]\n");
        return 2;
    }
    // Appends the one verdict line and returns the exit code that goes with it.
    auto verdict = [&](bool ok, const QString& text) {
        out +=
            (ok ? QStringLiteral("VERIFIED: ") : QStringLiteral("NOT VERIFIED: ")) + text + u'\n';
        return ok ? 0 : 1;
    };

    ExportedWinners exported;
    if (!exportPath.isEmpty()) {
        exported = ReadResultsExport(exportPath);
        // An unreadable export fails the run before the record is opened.
        if (!exported.read) return verdict(false, QStringLiteral("[export] ") + exported.error);
    }
    VerifyOptions options;
    // Empty when there is no export or it printed no fingerprint, in which case nothing is pinned.
    options.pinFingerprint = exported.fingerprint;
    // The core data file is read before the replay: a copy kept from during
    // the event (a backup before its end, say) is looked for at every entry.
    CoreData data;
    bool coreLoaded = false;
    std::optional<DrawTexts> running;
    QStringList matches;  // the entries whose state the copy is, where each such stretch begins
    if (!corePath.isEmpty()) {
        int err = 0;
        // Only EnvelopeRead::Loaded counts; any other outcome is reported as an unreadable core
        // file once the record itself has passed.
        coreLoaded = ReadEnvelopeFile(
                         corePath, EnvelopeVariant::A, CoreFileMaxBytes(),
                         [&](PayloadReader& in) { return ReadCorePayload(in, data); }, &err,
                         nullptr) == EnvelopeRead::Loaded;
        // A currentAward below zero is taken as no running event: running stays empty and no
        // comparison is installed.
        if (coreLoaded && data.draw.currentAward >= 0) {
            running = TextsOfDraw(data.draw);
            // Records only where each stretch of matching entries begins: same remembers whether
            // the previous entry matched, so matches after entries 4, 5 and 9 give "entry 4" and
            // "entry 9".
            options.afterEntry = [&, same = false](int entry, const ReplayState& state) mutable {
                const bool now = CompareWithDraw(state, *running).isEmpty();
                if (now && !same) matches << MatchedPoint(entry, state.stops);
                same = now;
            };
        }
    }
    const RecordVerdict v = VerifyRecordFile(recordPath, options);
    out += QStringLiteral("record: %1\nentries: %2, stops: %3, fingerprint: %4\n")
               .arg(recordPath)
               .arg(v.entries)
               .arg(v.state.stops)
               .arg(v.fingerprint.isEmpty() ? QStringLiteral("-") : v.fingerprint);
    // A broken chain or record ends the run before the core and export checks.
    if (!v.ok) return verdict(false, v.problem);

    if (!corePath.isEmpty()) {
        if (!coreLoaded)
            return verdict(
                false, QStringLiteral("[core] cannot read the core data file %1").arg(corePath));
        // A core file with no running event passes only if the record's event has ended.
        if (!running) {
            if (!v.ended)
                return verdict(false,
                               QStringLiteral("[core] the core data file holds no running event, "
                                              "but the record's event has not ended"));
            out += QStringLiteral(
                "core data file: the event has ended there, no winners left to compare\n");
        } else if (v.ended) {
            // A copy from before the end: it must be the record's state after some entry.
            if (matches.isEmpty())
                return verdict(
                    false, QStringLiteral(
                               "[core] the core data file holds a running event that matches no "
                               "point of the record; against the record's end: %1")
                               .arg(CompareWithDraw(v.state, *running)));
            out += QStringLiteral(
                       "core data file: a copy from during the event; its winners, the abandoned "
                       "and the "
                       "pool are the record's after %1\n")
                       .arg(matches.join(QStringLiteral(", and again after ")));
        } else {
            // Both still running: the core file must hold exactly the record's final state.
            const QString p = CompareWithDraw(v.state, *running);
            if (!p.isEmpty()) return verdict(false, QStringLiteral("[core] ") + p);
            out += QStringLiteral(
                "core data file: the winners, the abandoned and the pool agree with the record\n");
        }
    }
    if (!exportPath.isEmpty()) {
        // A fingerprint that no replayed entry produced fails at once; otherwise the export is
        // compared with the state at that entry, or with the final state when the export has no
        // fingerprint.
        if (!exported.fingerprint.isEmpty() && !v.pinFound)
            return verdict(
                false,
                QStringLiteral("[export] the export's fingerprint %1 is no entry of this record")
                    .arg(exported.fingerprint));
        const ReplayState& at = v.pinned ? *v.pinned : v.state;
        const QString p = CompareWithExport(at, exported);
        if (!p.isEmpty()) return verdict(false, QStringLiteral("[export] ") + p);
        out += QStringLiteral("export: the winners agree with the record%1\n")
                   .arg(exported.fingerprint.isEmpty()
                            ? QString()
                            : QStringLiteral(" at fingerprint ") + exported.fingerprint);
    }
    // Agreement of every file still gives NOT VERIFIED while the event is open, since the batches
    // cannot be recomputed.
    if (!v.ended)
        return verdict(
            false,
            QStringLiteral("[open] the event has not ended, so its seed is not revealed and the "
                           "batches cannot be recomputed yet (the chain is intact)"));
    // The batch count reported is the number of stops the replay reached.
    return verdict(
        true,
        QStringLiteral("the chain is intact, the seed matches its commitment, and all %1 batches "
                       "are the ones the seed gives")
            .arg(v.state.stops));
}
