// The participant list's "导出": dialog 387 and one text or xlsx file for
// text participants; a new folder with the names and the photos (350, 429)
// for photo participants.
#pragma once

#include "model/records.h"

class QWidget;

void ExportParticipants(QWidget* owner, const ListSettings& settings, const EntryList& entries);
