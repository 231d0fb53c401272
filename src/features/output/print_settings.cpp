/*
 * Reads and writes the print settings file through the shared envelope format, and one field list
 * serves both directions.
 */
#include "features/output/print_settings.h"

#include <QFileInfo>

#include <algorithm>

#include "files/envelope.h"
#include "files/folders.h"

namespace {

// The reader and the writer both use this list, so the field order is the same both ways. && stops
// at the first field that fails.
template <class Io>
bool Fields(Io& io, PrintSettings& s) {
    return io.Value(s.printAbandoned) && io.Value(s.winnersAward) && io.Value(s.abandonedAward) &&
           io.Value(s.title) && io.Value(s.withPrize) && io.Value(s.remarkWidth) && io.Value(s.textSize) &&
           io.Value(s.photoStyle) && io.Value(s.photoSize) && io.Value(s.margins);
}

}  // namespace

bool LoadPrintSettings(const QString& path, PrintSettings* settings) {
    // Reads into a local copy, so *settings changes only on success.
    PrintSettings read;
    int err = 0;
    QString shown;
    const EnvelopeRead result = ReadEnvelopeFile(
        path, EnvelopeVariant::B, EnvelopeFileCap(kPrintSettingsPayload),
        [&read](PayloadReader& reader) { return Fields(reader, read); }, &err, &shown);
    if (result != EnvelopeRead::Loaded) return false;
    // Setting the last element of each text array to 0 keeps the text terminated whatever the file
    // held. The numbers are clamped to their allowed ranges.
    read.winnersAward[47] = 0;
    read.abandonedAward[47] = 0;
    read.title[63] = 0;
    read.remarkWidth = std::clamp(read.remarkWidth, 0, 25);
    read.textSize = std::clamp(read.textSize, 6, 12);
    *settings = read;
    return true;
}

int SavePrintSettings(const QString& path, const PrintSettings& settings) {
    if (const int code = MakeFolderChain(QFileInfo(path).absolutePath()); code != 0) return code;
    // Fields takes a non-const reference, which is why the settings are copied.
    PrintSettings copy = settings;
    return WriteEnvelopeFile(path, EnvelopeVariant::B, [&copy](PayloadWriter& writer) { return Fields(writer, copy); });
}
