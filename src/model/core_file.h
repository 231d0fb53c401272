// The core data file 核心数据.lx8: list settings, participants, awards with
// their per-award lists, and the draw state with the results.
#pragma once

#include <QString>

#include "files/envelope.h"
#include "files/file_error.h"
#include "model/records.h"

// What a save of the core data file is doing; the title of its failure message.
enum CoreSaveKind : int {
    kSaveParticipants = 0,
    kClearParticipants = 1,
    kSaveAwards = 2,
    kClearAwardLists = 3,
    kSaveStop = 4,
    kSaveWinnersManagement = 5,
    kSaveEndEvent = 6,
};

// Loads App()'s lists and draw state; on failure leaves empty data. Sets
// App().eventStarted and App().coreReadFailed (a read error, not damage).
FileResult LoadCoreData();

// Writes exactly the data passed in. Clears coreReadFailed on success.
FileResult SaveCoreData(const ListSettings& listSettings, const EntryList& participants,
                        const std::vector<Award>& awards, const DrawState& draw);

// Everything the file holds, for reading it apart from App().
struct CoreData {
    CoreData() { ResetDrawState(draw); }
    ListSettings listSettings;
    EntryList participants;
    std::vector<Award> awards;
    DrawState draw;
};

// The largest file LoadCoreData reads: every count at the limit the reader
// enforces. Each award's three lists and each result list may hold the whole
// list, so this is tens of gigabytes: it refuses only what no save of this
// program can have written, never a file it can have written.
qint64 CoreFileMaxBytes();

// The payload of the file, item by item. The reader forces the last character
// of every text array to 0 and calls Damage() on any count or value outside
// the program's limits; the writer writes exactly what it is given.
bool ReadCorePayload(PayloadReader& in, CoreData& data);
bool WriteCorePayload(PayloadWriter& out, const ListSettings& listSettings,
                      const EntryList& participants, const std::vector<Award>& awards,
                      const DrawState& draw);
