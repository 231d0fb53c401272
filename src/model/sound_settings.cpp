/*
 * Fills, loads and saves the sound settings record, names the folder for each sound kind, and
 * tells audio file names apart by extension. Loading resets the live record, reads into a local
 * copy, terminates every name, and only then replaces the live record, so a failed read leaves
 * defaults. Saving writes whichever record it is given as raw bytes.
 */
#include "model/sound_settings.h"

#include <cstring>

#include "files/envelope.h"
#include "files/folders.h"
#include "model/application.h"
#include "model/records.h"

// Zeroes the record first, so every name's tail and every field not set here is 0.
void ResetSoundSettings(SoundSettings& s) {
    std::memset(&s, 0, sizeof s);
    s.rollSoundEnabled = 1;
    s.stopSoundEnabled = 1;
    SetFixedText(s.rollSoundFile, QStringLiteral("Roll-01.mp3"));
    SetFixedText(s.stopSoundFile, QStringLiteral("Stop-01.wav"));
    SetFixedText(s.music1File, QStringLiteral("颁奖A.mp3"));
    SetFixedText(s.music2File, QStringLiteral("EnglishSongA.mp3"));
    s.volume = 80;
    SetFixedText(s.outputDevice, kDefaultSoundDevice);
}

SoundSettings DefaultSoundSettings() {
    SoundSettings s;
    ResetSoundSettings(s);
    return s;
}

const QStringList& SoundExtensions() {
    static const QStringList list = {
        QStringLiteral(".aac"), QStringLiteral(".ape"), QStringLiteral(".cda"), QStringLiteral(".flac"),
        QStringLiteral(".m1a"), QStringLiteral(".m2a"), QStringLiteral(".m4a"), QStringLiteral(".mp2"),
        QStringLiteral(".mp3"), QStringLiteral(".mpa"), QStringLiteral(".ogg"), QStringLiteral(".tak"),
        QStringLiteral(".tta"), QStringLiteral(".wav"), QStringLiteral(".wma"), QStringLiteral(".wv")};
    return list;
}

// Matches from the last dot and ignores case: "Song.MP3" matches, while "mp3" with no dot and
// "a.mp3.bak" do not.
bool HasSoundExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= 0 && SoundExtensions().contains(fileName.mid(dot), Qt::CaseInsensitive);
}

QString SoundFolder(SoundKind kind) {
    const ProgramPaths& p = App().paths;
    switch (kind) {
        case SoundKind::Roll: return p.rollSounds;
        case SoundKind::Stop: return p.stopSounds;
        case SoundKind::Music: break;
    }
    return p.music;
}

int EnsureSoundFolder(SoundKind kind) { return MakeFolderChain(SoundFolder(kind)); }

FileResult LoadSoundSettings() {
    Application& app = App();
    ResetSoundSettings(app.sound);  // what an absent file leaves
    return LoadSettingsFile(
        app.paths.soundFile, EnvelopeVariant::A, EnvelopeFileCap(sizeof(SoundSettings)),
        [&app](PayloadReader& in) {
            // Reading into a local copy keeps app.sound as it was if the read fails.
            SoundSettings loaded;
            if (!in.Read(&loaded, sizeof loaded)) return false;
            // Whatever the file held, every name ends inside its field.
            loaded.rollSoundFile[63] = loaded.stopSoundFile[63] = 0;
            loaded.music1File[63] = loaded.music2File[63] = 0;
            loaded.outputDevice[255] = 0;
            app.sound = loaded;
            return true;
        },
        [&app] { ResetSoundSettings(app.sound); });
}

// Saves the record passed in, byte for byte, which need not be the live app.sound.
FileResult SaveSoundSettings(const SoundSettings& settings) {
    return SaveSettingsFile(App().paths.soundFile, EnvelopeVariant::A,
                            [&settings](PayloadWriter& out) { return out.Write(&settings, sizeof settings); });
}
