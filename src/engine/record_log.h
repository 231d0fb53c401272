// The draw record of the running event: what the engine, the winners
// management and the list dialogs append to it, and the seed every stop's
// batch comes from. The draw data stay authoritative: a record that cannot be
// written is reported once and the event goes on.
#pragma once

#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

#include "model/draw_record.h"
#include "model/records.h"

// Whether the running event has a record (and so a seed to draw from).
bool RecordActive();

// Event start: a fresh seed, its file, and the record's first entry with the
// list, the awards and the seed's commitment.
void RecordEventStart();

// The stop's batch from the seed, this stop's number and the pool in list
// order, written into draw.batch[0 … count−1]. False without a record (the
// caller keeps the batch on the stage).
bool DeriveStopBatch(DrawState& draw, int count);

// A roll starts: the pool's digest is worked out now rather than at the stop.
void PrepareStopDigest(const EntryList& pool);

// The stop of draw.batch for the current award. Its entry describes the pool
// before the stop, so it is put together while that pool is at hand, and
// written once the winners are on screen; its outcome follows.
struct StopEntry {
    QJsonObject fields;  // empty without a record
};
StopEntry PrepareStopEntry(const DrawState& draw, const QString& awardName);
void RecordStopEntry(const StopEntry& entry);
// Both at once.
void RecordStopEntry(const DrawState& draw, const QString& awardName);
// Withdrawals and abandonments that turn `before` into `after`.
void RecordTakeBacks(const DrawState& before, const DrawState& after);
// Participants appended to the list while the event runs.
void RecordListAdded(const EntryList& list, std::size_t firstNew);
// The award list saved while the event runs.
void RecordAwardsChanged(const std::vector<Award>& awards);
// Whether the save after the last of the entries above reached the disk; a
// failed one is cancelled in the record by a void entry.
void RecordOutcome(bool saved);

// After the event's end was saved: the end entry reveals the seed, and the
// seed file goes.
void RecordEventEnd();

// Start-up with an unfinished event in the core data file: picks up its
// record and seed, checks the record against the draw data, cancels an entry
// whose save never happened, notes the restart. Returns a message for the
// operator when something is wrong (empty when all is well).
QString ResumeRecord(const std::vector<Award>& awards, const EntryList& participants, const DrawState& draw);
// Whether that resume cancelled a stop: its winners were on the stage when
// the program ended, but never reached the disk, so they have not won.
bool ResumeCancelledAStop();
// Start-up without a running event: a seed file left behind (the program
// stopped between the end's save and its record entry, or an event started
// but never stopped once) is revealed in its record and removed.
void CloseLeftoverRecord(const QString& coreFolder);

// 8 groups of 4 hex digits of the record's last entry; empty without a record.
QString RecordFingerprint();
// The record file of the running event; empty without one.
QString RecordPath();

// Forgets the running record (tests, and a program folder that changes).
void ResetRecordSession();

// Where a new event's seed comes from; tests install a reproducible one.
using SeedSource = std::function<RecordSeed()>;
void SetRecordSeedSource(SeedSource source);
