// The protected-file envelope shared by every .lx8 settings file: a payload,
// the MD5 of the payload, and (variant A) the tag "mhr\0", saved atomically
// through a temporary twin. This header brings the pieces together and adds
// the settings files' load and save with their typed errors.
#pragma once

#include <QString>

#include <functional>

#include "files/atomic_save.h"
#include "files/file_error.h"
#include "files/payload_stream.h"
#include "files/save_steps.h"

// Loads a settings file: readPayload reads the items (calling Damage() on a
// violated limit); putDefaults restores the defaults after a failure.
// Fails as Damaged or with the system's error (a file longer than maxBytes
// is damage; the error's path is the file that was opened or failed); a
// missing file is success with the defaults.
FileResult LoadSettingsFile(const QString& path, EnvelopeVariant variant, qint64 maxBytes,
                      const std::function<bool(PayloadReader&)>& readPayload,
                      const std::function<void()>& putDefaults);

// Saves a settings file through its temporary twin, creating folders on the
// way (each level from the data folder down to the file's folder). The
// error's path is the file's own (the message names its temporary twin).
FileResult SaveSettingsFile(const QString& path, EnvelopeVariant variant,
                      const std::function<bool(PayloadWriter&)>& writePayload);
