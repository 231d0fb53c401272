/*
 * Turns the envelope layer's outcomes into FileResult values for settings files. Loading resets to
 * the defaults only after damage or a system error. A missing file is success and leaves the
 * caller's current values untouched.
 */
#include "files/envelope.h"

#include "files/folders.h"

FileResult LoadSettingsFile(const QString& path, EnvelopeVariant variant, qint64 maxBytes,
                            const std::function<bool(PayloadReader&)>& readPayload,
                            const std::function<void()>& putDefaults) {
    int code = 0;
    QString shown;
    switch (ReadEnvelopeFile(path, variant, maxBytes, readPayload, &code, &shown)) {
        case EnvelopeRead::Loaded:
        case EnvelopeRead::Missing: return {};
        case EnvelopeRead::Damaged:
            putDefaults();
            return DamagedFileError(shown);
        case EnvelopeRead::SystemError:
            putDefaults();
            return FileErrorFromCode(code, shown);
    }
    // Reached only for a value outside the listed cases; the function still needs a return there.
    return FileErrorFromCode(code, shown);
}

FileResult SaveSettingsFile(const QString& path, EnvelopeVariant variant,
                            const std::function<bool(PayloadWriter&)>& writePayload) {
    const int code = WriteEnvelopeFile(path, variant, writePayload);
    if (code == 0) return {};
    // An interrupted save gets its own result, which names the file itself.
    if (code == kSaveInterrupted) return InterruptedSave(path);
    return FileErrorFromCode(code, path);
}
