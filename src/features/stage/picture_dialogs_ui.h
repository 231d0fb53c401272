// The edit mode's picture dialogs for the screen being edited: 286 (背景图:
// the background picture and colour) and 453 (Logo: shown, picture, rounded
// border, alignment). OK and "应用(&A)" write into the live record, reload
// the pictures and repaint; Cancel leaves the record alone.
#pragma once

#include <QDialog>
#include <functional>

#include "features/rendering/picture_folders.h"
#include "model/paint_types.h"

class ColorSwatch;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;

// Loads the background and logo a screen's record names from its folders
// (a missing or broken file leaves that picture empty, without a message).
void ReloadScreenPictures(int screen);

// Tests: "添加" takes its file from this instead of a file dialog (an empty
// answer is a cancelled dialog); an empty function restores the dialog.
void SetPictureFileChooser(std::function<QString(QWidget*)> chooser);

class PictureDialog : public QDialog {
    Q_OBJECT
  public:
    PictureDialog(QWidget* owner, PictureKind kind, int screen);

    // "添加": chooses a file, adds it to the folder and selects it.
    void AddPicture();
    // Writes the choices into the record; false (nothing written) when the
    // name is refused.
    bool Apply();
    void accept() override;

  private:
    void RefreshPreview();

    PictureKind kind_;
    int screen_;
    QString folder_;
    QComboBox* names_ = nullptr;
    QPlainTextEdit* preview_ = nullptr;
    ColorSwatch* swatch_ = nullptr;   // background only
    QCheckBox* logoShown_ = nullptr;  // logo only
    TextAlign align_{};
    RoundedBorder border_{};
};

bool RunBackgroundDialog(QWidget* owner, int screen);
bool RunLogoDialog(QWidget* owner, int screen);
