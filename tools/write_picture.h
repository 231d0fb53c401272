// Writes one generated picture for the picture generators in tools/ and says
// what was written (or why not) on the console.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <cstdio>

inline bool WritePicture(const QImage& image, const QString& path, const char* format, int quality) {
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    if (qstrcmp(format, "jpg") == 0) writer.setOptimizedWrite(true);
    if (!writer.write(image)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    std::printf("wrote %s (%lld bytes)\n", qPrintable(path), QFileInfo(path).size());
    return true;
}
