// The wording of a failed step while prize pictures are written into their
// folder, shared by the award dialog's "添加" and the workbook import (the
// encoder and the writer are the picture's own, media/picture.h).
#pragma once

#include <QString>

// A failed file step: the caption names it, the rest follows the file-error
// scheme (access denied and in use get their remedies).
QString PrizeFileErrorText(const QString& caption, const QString& path, int code);

// The warning after a prize picture has been chosen; empty when there is
// nothing to say. fileBytes: the file's size.
QString PrizePictureWarning(int width, int height, qint64 fileBytes, bool hasTransparency);
