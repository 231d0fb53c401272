// What every loader harness shares: a throw-away program folder with its own
// Application, a presenter that answers every message and counts them, input
// bytes written where a loader looks for them, and invariant checks that stop
// the run the way a crash does.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "files/envelope.h"
#include "model/application.h"

struct CoreData;

namespace fuzz {

// The program of this process: created on first use in a temporary folder
// with its data folders made, installed as App(), removed at exit.
Application& Program();

// Messages shown since the last call (each one answered with OK / No / Cancel,
// the answer that changes nothing).
int TakeMessageCount();

// Writes the bytes to path as they are: a plain write, no fsync (loaders only
// read, and the folder is thrown away).
void WriteFile(const QString& path, const uint8_t* data, std::size_t size);

// Writes an input as an envelope file whose digest is right, so that a
// mutation reaches the checks behind the digest instead of dying at it.
// Variant A: when the input ends in the tag "mhr" (fourth byte free), the 16
// bytes before the tag become the MD5 of everything before them. Variant B:
// when the input has the size the writer gives a payload of payloadSize
// bytes, its last 16 bytes become the MD5 of the rest. Any other input is
// written as it is, so the digest and tag checks are fuzzed too.
void WriteSealed(const QString& path, EnvelopeVariant variant, const uint8_t* data,
                 std::size_t size, std::size_t payloadSize = 0);

// The core payload of a state, as WriteCorePayload writes it (no envelope),
// into bytes (whose allocation is kept from run to run).
void WriteCorePayloadTo(QByteArray& bytes, const ListSettings& settings, const EntryList& participants,
                        const std::vector<Award>& awards, const DrawState& draw);
// Reads a core payload back; false when the reader refuses it or leaves
// bytes unread.
bool ReadCorePayloadBytes(const QByteArray& payload, CoreData& out);

// Stops the run: prints what failed and aborts, which libFuzzer keeps as a
// finding with the input that caused it.
[[noreturn]] void Fail(const char* what, const char* file, int line);

}  // namespace fuzz

#define FUZZ_CHECK(cond) ((cond) ? void() : fuzz::Fail(#cond, __FILE__, __LINE__))
