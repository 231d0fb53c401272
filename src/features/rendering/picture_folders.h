// The two picture folders of every screen (背景图 and Logos) without a
// window: listing them, adding a picture from anywhere on disk (reduced and
// written into the folder, so a copied screen folder carries its pictures),
// the preview caption with its size warnings, and the record's names.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "files/file_advice.h"
#include "media/picture.h"

struct Application;
struct ScreenBase;

enum class PictureKind { Background, Logo };

// The longer side a picture of the kind is reduced to: 2500 or 500 pixels.
int PictureSideLimit(PictureKind kind);
// The folder of that kind of the screen.
QString PictureFolderOf(const Application& app, int screen, PictureKind kind);
// The record of a screen.
ScreenBase& ScreenBaseOf(Application& app, int screen);

// The folder's pictures of the eight listed suffixes, in the order the file
// system gives them. A missing folder is an empty one; any other failure
// gives an empty list and its message in *error, the width of its box in
// *errorWidth.
QStringList ListFolderPictures(const QString& folder, PictureKind kind, QString* error, int* errorWidth = nullptr,
                               Advice advice = AdviceKind());
QString EnumerationErrorText(PictureKind kind, const QString& folder, int code, Advice advice);

// A failed write into a picture folder (caption, then the destination).
QString PictureWriteErrorText(const QString& caption, const QString& path, int code, Advice advice);

// What the preview box says about a picture file: its name, pixel size and
// file size, and the warning when it is large for its kind.
QString PictureSizeCaption(const QString& name, QSize size, qint64 bytes);
// Empty when the picture is not large for its kind.
QString LargePictureWarning(PictureKind kind, QSize size, qint64 bytes, bool transparent);
// The preview text of a picture of the folder (the loader's text when it
// cannot be loaded); *warning receives the size warning, if any.
QString PicturePreviewText(PictureKind kind, const QString& folder, const QString& name,
                           QString* warning = nullptr);

// "添加": the picture at source is loaded, reduced for its kind and written
// into folder under its own file name, asking before it replaces a file.
// Every refusal and failure is shown over owner. The name written, or empty.
struct AddedPicture {
    QString name;
    QSize stored;              // the size written
    bool decodedReduced = false;  // the decoder produced the reduced size itself
};
AddedPicture AddPictureToFolder(QObject* owner, PictureKind kind, const QString& folder,
                                const QString& source);

// The longest name the record holds.
inline constexpr int kMaxPictureName = 63;
// The refusal of a longer name.
QString LongPictureNameText(PictureKind kind, const QString& name);

// The stored texts.
namespace picture_folder_texts {
extern const QString kInsideDataFolder;  // %1: the data folder
extern const QString kLoadFailed;        // "添加失败，无法加载图片：\n%1\n%2\n\n%3"
extern const QString kReplaceQuestion;   // %1: the name, %2: the folder's name
extern const QString kNoBackground;      // preview of an empty background name
extern const QString kNoLogo;            // preview of an empty logo name
extern const QString kDownloadNote;      // "好看的背景图下载"
extern const QString kToolsNote;         // "图像处理软件推荐"
extern const QString kTransparencyNote;  // "透明化"
}  // namespace picture_folder_texts
