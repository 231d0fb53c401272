#include "files/envelope.h"

#include "files/file_errors.h"
#include "files/folders.h"
#include "platform/permissions.h"

bool LoadSettingsFile(QObject* owner, const QString& path, EnvelopeVariant variant, qint64 maxBytes,
                      const std::function<bool(PayloadReader&)>& readPayload,
                      const std::function<void()>& putDefaults) {
    int code = 0;
    QString shown;
    switch (ReadEnvelopeFile(path, variant, maxBytes, readPayload, &code, &shown)) {
        case EnvelopeRead::Loaded:
        case EnvelopeRead::Missing: return true;
        case EnvelopeRead::Damaged:
            putDefaults();
            ShowFileReadMessage(owner, DamagedFileText(shown));
            return false;
        case EnvelopeRead::SystemError:
            putDefaults();
            ShowFileReadMessage(owner, ReadFailureText(shown, code, AdviceKind()));
            return false;
    }
    return false;
}

bool SaveSettingsFile(QObject* owner, const QString& path, EnvelopeVariant variant,
                      const std::function<bool(PayloadWriter&)>& writePayload) {
    const int code = WriteEnvelopeFile(path, variant, writePayload);
    if (code == 0) return true;
    if (code == kSaveInterrupted) return false;
    ShowFileWriteMessage(owner, SettingsWriteFailureText(RelativeToProgramFolder(TempPathOf(path)),
                                                         code, AdviceKind()));
    return false;
}
