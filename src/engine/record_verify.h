// Checking a draw record, and the files of its event against it.
#pragma once

#include "engine/record_comparison.h"
#include "engine/record_replay.h"
#include "engine/results_export_reader.h"
#include "engine/verify_command.h"
