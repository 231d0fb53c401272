// Prize pictures as the award dialogs handle them: the folder's candidates,
// adding a picture from elsewhere, and the preview box that shows one.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "media/picture.h"

class QLabel;
class QWidget;

// The file chooser of "添加" (tests replace it; empty = the system dialog).
void SetPrizePictureChooser(std::function<QString(QWidget*)> chooser);
// Asks for a picture to add; empty when the operator cancelled.
QString ChoosePrizePictureSource(QWidget* owner);

// Milliseconds of a steady clock, used to space the preview reloads of
// clicks (tests replace it; empty = the system's steady clock).
void SetPreviewClock(std::function<qint64()> clock);
qint64 PreviewNowMs();

// A click reloads the preview (the file may have been replaced meanwhile),
// but not more often than this.
constexpr qint64 kClickPreviewGapMs = 250;

QString PrizeFolder();

// Copies a picture into the prize-picture folder (reduced to 700 pixels,
// PNG when transparent); returns the file name, or empty after a refusal or
// failure that has been shown.
QString AddPrizePicture(QWidget* owner, const QString& source);

// The candidate pictures of the prize-picture folder, sorted. A missing
// folder has none; when the folder cannot be read even after its access is
// repaired, *error receives the text to show.
QStringList PrizePictureFiles(QString* error);

// The framed box a prize picture is previewed in.
QLabel* PrizePreviewBox(QWidget* parent);
// Loads a prize picture into a preview box: the picture scaled to fit, or a
// note; returns the loaded picture (empty on failure or without a name).
Picture ShowPrizePreview(QLabel* box, QLabel* caption, const QString& name);
// Shows the prize picture warning (information only; the picture is kept).
// True when shown.
bool WarnAboutPrizePicture(QObject* owner, const Picture& picture);
