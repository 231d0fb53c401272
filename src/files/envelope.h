// The protected-file envelope shared by every .lx8 settings file: a payload,
// the MD5 of the payload, and (variant A) the tag "mhr\0", saved atomically
// through a temporary twin. This header brings the pieces together and adds
// the settings files' load and save with their messages.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "files/atomic_save.h"
#include "files/payload_stream.h"
#include "files/save_steps.h"

// Loads a settings file: readPayload reads the items (calling Damage() on a
// violated limit); putDefaults restores the defaults after a failure. Shows
// the read-failure message to owner and returns false on damage or error
// (a file longer than maxBytes is damage); a missing file is success with
// the defaults.
bool LoadSettingsFile(QObject* owner, const QString& path, EnvelopeVariant variant, qint64 maxBytes,
                      const std::function<bool(PayloadReader&)>& readPayload,
                      const std::function<void()>& putDefaults);

// Saves a settings file through its temporary twin, creating folders on the
// way (each level from the data folder down to the file's folder). Shows
// the write-failure message to owner and returns false on failure.
bool SaveSettingsFile(QObject* owner, const QString& path, EnvelopeVariant variant,
                      const std::function<bool(PayloadWriter&)>& writePayload);
