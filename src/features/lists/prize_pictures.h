// Writing prize pictures into the prize-picture folder, shared by the award
// dialog's "添加" and the workbook import: the encoding chosen by the
// picture's transparency, a write that never leaves half a file under the
// picture's name, and the wording of a failed step.
#pragma once

#include <QByteArray>
#include <QString>

struct Picture;

// The format prize pictures are encoded in (tests name one without an
// encoder; empty = PNG for transparent pictures, else JPEG).
void SetPrizePictureFormat(const QByteArray& format);

// Encodes a loaded picture: PNG when it has transparent pixels, else JPEG.
// False with *error (the encoder's text) and *format set when it fails.
bool EncodePrizePicture(const Picture& picture, QByteArray* bytes, QByteArray* format, QString* error);

// Writes a picture file through its twin (the name with "t" appended), so a
// failed write leaves the picture of that name as it was. Returns the
// Windows-style code of the step that failed, 0 when written.
int WritePictureFile(const QString& path, const QByteArray& bytes);

// A failed file step: the caption names it, the rest follows the file-error
// scheme (access denied and in use get their remedies).
QString PrizeFileErrorText(const QString& caption, const QString& path, int code);
