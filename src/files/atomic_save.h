// Saving a file so that a crash leaves either the old or the new one
// complete: the new bytes go to a temporary twin (the name with "t"
// appended), which is made durable and then swapped in; reading falls back
// to the twin when the file itself is absent.
#pragma once

#include <QString>

#include <functional>

#include "files/payload_stream.h"
#include "files/save_steps.h"

QString TempPathOf(const QString& path);  // path + "t"

// Makes a rename or a new file in the folder durable. A folder that cannot be
// synced (some file systems refuse) does not undo what has happened in it.
void SyncFolder(const QString& folder);
// Writes every byte to fd, going on after interrupted writes; false on error
// (errno tells which).
bool WriteAll(int fd, const char* data, std::size_t size);

// Opens a file with the permission-repair retries; err receives a
// Windows-style code. OpenForRead returns nullptr with err 0 when the path
// does not exist (or is a folder).
std::FILE* OpenForRead(const QString& path, int* err);
std::FILE* OpenForWrite(const QString& path, int* err);

// Settles what an interrupted save left behind. folder is the folder repaired
// on access denial. Returns a Windows-style code (0 = ready to save).
int PrepareSave(const QString& path, const QString& folder);
// Swaps the written temporary file in. Returns a Windows-style code.
int CommitSave(const QString& path);

// What reading an envelope file came to.
enum class EnvelopeRead { Loaded, Missing, Damaged, SystemError };

// The largest file a loader takes, from the largest payload it accepts: the
// payload, the digest and tag, and a little room for stray bytes after the
// tag (loading ignores them). A longer file is damaged and is not read.
constexpr qint64 kEnvelopeTrailerBytes = 20;
constexpr qint64 kEnvelopeSlackBytes = 4096;
constexpr qint64 EnvelopeFileCap(qint64 maxPayloadBytes) {
    return maxPayloadBytes + kEnvelopeTrailerBytes + kEnvelopeSlackBytes;
}

// Reads path (or, when it is absent, its temporary twin) without any
// message: the caller words the failure. A file longer than maxBytes is
// damaged and none of it is read. *err gets the system error, and
// *shownPath the path of the file that was opened or failed.
EnvelopeRead ReadEnvelopeFile(const QString& path, EnvelopeVariant variant, qint64 maxBytes,
                              const std::function<bool(PayloadReader&)>& readPayload, int* err,
                              QString* shownPath);

// Writes path through its temporary twin without any message. Returns a
// Windows-style code, 0 on success, kSaveInterrupted when a test stopped it.
int WriteEnvelopeFile(const QString& path, EnvelopeVariant variant,
                      const std::function<bool(PayloadWriter&)>& writePayload);
