// The wording of a failed step while prize pictures are written into their
// folder, shared by the award dialog's "添加" and the workbook import (the
// encoder and the writer are the picture's own, features/stage/picture.h).
#pragma once

#include <QString>

// A failed file step: the caption names it, the rest follows the file-error
// scheme (access denied and in use get their remedies).
QString PrizeFileErrorText(const QString& caption, const QString& path, int code);
