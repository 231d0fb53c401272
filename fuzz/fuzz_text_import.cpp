// The pasted-text import without its dialog: the box's text split into lines,
// the dialog's line rules (long lines cut to 95 characters), RunTextImport and
// ApplyTextImport, as a first import and then, for the text after a form feed,
// as an append to that list with its stored layout.
//
// The input is the pasted text in UTF-8; its last four bytes (when there are
// that many) are taken as the alignment dialog's choices. A run either fails
// with a message and changes nothing, or gives a list without two entries for
// the same participant whose entries and settings the core data file accepts.

#include <QGuiApplication>
#include <QSet>

#include <cstring>
#include <memory>

#include "features/participants/text_import.h"
#include "fuzz_program.h"
#include "model/core_file.h"

namespace {

const QString kSeparators[] = {QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("-"),
                               QStringLiteral("/"), QStringLiteral("_")};

void CheckEntries(const EntryList& entries, int columnCount) {
    for (const ParticipantEntry& e : entries) {
        const QString text = EntryText(e);
        FUZZ_CHECK(!text.isEmpty() && text.size() <= kMaxEntryText && e.text[kMaxEntryText] == 0);
        FUZZ_CHECK(e.textHash == EntryHash(e.text));
        for (int i = 0; i < kMaxColumns; ++i) {
            const ColumnSpan span = e.columnSpans[i];
            if (i >= columnCount) {
                FUZZ_CHECK(span.start == 0 && span.end == 0 && e.columnWidths[i] == 0);
                continue;
            }
            FUZZ_CHECK(span.start <= span.end && span.end <= text.size());
        }
    }
}

// Two entries are the same participant when SameEntry says so: same hash,
// same text but for case.
void CheckNoDuplicates(const EntryList& list) {
    QSet<QString> seen;
    for (const ParticipantEntry& e : list) {
        const QString key = QString::number(e.textHash) + u'|' + EntryText(e).toCaseFolded();
        FUZZ_CHECK(!seen.contains(key));
        seen.insert(key);
    }
}

// A list the import made must survive a save and the next start's load.
void CheckStorable(const ListSettings& settings, const EntryList& participants) {
    static auto emptyDraw = [] {
        auto d = std::make_unique<DrawState>();
        ResetDrawState(*d);
        return d;
    }();
    static QByteArray payload;
    static auto back = std::make_unique<CoreData>();
    fuzz::WriteCorePayloadTo(payload, settings, participants, {}, *emptyDraw);
    FUZZ_CHECK(fuzz::ReadCorePayloadBytes(payload, *back));
    FUZZ_CHECK(back->participants.size() == participants.size());
}

// One press of the dialog's "next" button with the alignment dialog accepted.
void Import(const QString& boxText, bool append, ListSettings& settings, EntryList& participants) {
    QStringList lines = SplitBoxLines(boxText);
    const int limit = ImportLineLimit(append, static_cast<int>(participants.size()));
    if (lines.size() > limit) lines = lines.mid(0, limit);
    if (FirstLongLine(lines, kMaxEntryText) >= 0)
        for (QString& line : lines) line.truncate(kMaxEntryText);

    TextImportJob job;
    job.lines = lines;
    job.append = append;
    job.settings = settings;
    if (append) job.existing = participants;
    ImportProgress progress;
    const TextImportResult result = RunTextImport(job, progress);
    FUZZ_CHECK(result.code == 1 || result.code == -1);
    if (result.code < 0) {
        FUZZ_CHECK(!result.error.isEmpty() && result.entries.empty());
        FUZZ_CHECK(append || result.tooManyColumns.isEmpty());
        return;
    }
    FUZZ_CHECK(progress.done == TextImportSteps(static_cast<int>(lines.size())));
    FUZZ_CHECK(result.columnCount >= 0 && result.columnCount <= kMaxColumns);
    FUZZ_CHECK(result.entries.size() + std::size_t(result.duplicates.size()) <= std::size_t(lines.size()));
    CheckEntries(result.entries, result.columnCount);

    const std::size_t before = participants.size();
    ApplyTextImport(job, result, settings, participants);
    FUZZ_CHECK(participants.size() == (append ? before : 0) + result.entries.size());
    FUZZ_CHECK(participants.size() <= std::size_t(kMaxParticipants));
    FUZZ_CHECK(settings.columnCount == (append ? job.settings.columnCount : result.columnCount));
    CheckNoDuplicates(participants);
    CheckStorable(settings, participants);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);  // fonts measure the entries
    fuzz::Program();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint32_t choices = 0;
    if (size >= 4) {
        std::memcpy(&choices, data + size - 4, 4);
        size -= 4;
    }
    ListSettings settings;
    settings.alignColumns = choices & 1;
    for (int i = 0; i < kMaxColumns; ++i) settings.columnAlign[i] = int32_t((choices >> (2 + 2 * i)) % 4 % 3);
    SetFixedText(settings.tabReplacement, kSeparators[(choices >> 18) % 5]);

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype split = text.indexOf(u'\f');
    EntryList participants;
    Import(split < 0 ? text : text.left(split), false, settings, participants);
    if (split >= 0) Import(text.mid(split + 1), true, settings, participants);
    return 0;
}
