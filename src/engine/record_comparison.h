// Holding a record's replayed state against the winners of a core data file
// or of a results export.
#pragma once

#include "engine/record_replay.h"
#include "engine/results_export_reader.h"

// The results of a core data file's draw state as texts, read once so that
// the record's state after every entry can be held against them.
struct DrawTexts {
    AwardTexts winners;    // non-empty nodes
    AwardTexts abandoned;  // non-empty nodes
    QStringList pool;
};
DrawTexts TextsOfDraw(const DrawState& draw);

// The first difference between the record's state and the draw state of the
// core data file; empty when they agree.
QString CompareWithDraw(const ReplayState& state, const DrawTexts& draw);
QString CompareWithDraw(const ReplayState& state, const DrawState& draw);
QString CompareWithExport(const ReplayState& state, const ExportedWinners& exported);
