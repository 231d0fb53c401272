/*
 * Reads and writes the fingerprint setting, caching the last value by file path so asking again
 * reads nothing until the data folder changes. A successful save updates the cache, so a later
 * read sees the new value without reading the file.
 */
#include "model/record_settings.h"

#include <QDir>
#include <QFileInfo>

#include "files/envelope.h"
#include "model/application.h"

namespace {

struct Cached {
    QString path;  // the file the value was read from; another program folder reads again
    bool on = false;
};

Cached& Cache() {
    static Cached cached;
    return cached;
}

}  // namespace

QString RecordFingerprintSettingPath() { return App().paths.data + QStringLiteral("/记录指纹.lx8"); }

bool ShowRecordFingerprint() {
    Cached& c = Cache();
    const QString path = RecordFingerprintSettingPath();
    if (c.path == path) return c.on;
    // Stays 0 when nothing is read, and only a stored 1 turns the setting on.
    int32_t on = 0;
    int err = 0;
    const EnvelopeRead r = ReadEnvelopeFile(
        path, EnvelopeVariant::B, EnvelopeFileCap(4), [&](PayloadReader& in) { return in.Value(on); }, &err, nullptr);
    // A missing or damaged file means the default: off.
    c = Cached{path, r == EnvelopeRead::Loaded && on == 1};
    return c.on;
}

bool SetShowRecordFingerprint(bool on, int* errorCode) {
    const QString path = RecordFingerprintSettingPath();
    const int32_t value = on ? 1 : 0;
    // Creates the data folder first so the write does not fail for a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int code = WriteEnvelopeFile(path, EnvelopeVariant::B, [&](PayloadWriter& out) { return out.Value(value); });
    if (errorCode) *errorCode = code;
    if (code != 0) return false;
    Cache() = Cached{path, on};
    return true;
}
