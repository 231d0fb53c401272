// A picture held in memory: loaded from a file (with every check the stage
// needs and a text saying what went wrong) or taken from the built-in
// artwork, reduced once, and drawn many times.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>

#include "files/file_advice.h"

// The stage's own pictures.
enum class BuiltinPicture {
    DefaultLogo,       // shown when no logo is loaded
    PrizePlaceholder,  // the prize-picture area in the edit mode
    MissingPicture,    // the award names a prize picture that could not be loaded
    PlaceholderPhoto,  // a rolling photo that cannot be read
};

// The size LimitSize reduces a picture of `size` to (unchanged when it fits).
QSize LimitedSize(QSize size, int maxSide);

struct Picture {
    QString path;       // source file; empty for a built-in picture
    QImage image;       // 32-bit; premultiplied when asked for
    int width = 0;      // 0 when nothing is loaded
    int height = 0;
    // The size the picture has in its file, upright; larger than width x
    // height when the decoder already reduced it.
    QSize sourceSize;
    QString lastError;  // what the last failed load found

    bool IsLoaded() const { return !image.isNull(); }
    // Frees the pixels and zeroes the size.
    void Clear();
    // Loads a picture file (orientation applied). On failure the picture is
    // left empty and lastError says why; the caller shows it. fitSide > 0:
    // the caller reduces to that square anyway (LimitSize), so a JPEG may be
    // decoded straight at the reduced size, which is many times faster for
    // camera photos; the result is the size LimitSize gives.
    bool LoadFile(const QString& file, bool premultiply = true, int fitSide = 0);
    // One of the built-in pictures (always premultiplied).
    bool LoadResource(BuiltinPicture which);
    // Scales down (high quality) so the longer side is at most maxSide.
    void LimitSize(int maxSide);
    // Whether any pixel (sampled on a 2% grid) is not fully opaque.
    bool HasTransparency() const;
};

// Suffixes of the picture files the program offers in open dialogs, and
// their filter text.
extern const QStringList kPictureSuffixes;  // ".jpg" ... ".ico", all eleven
extern const QString kPictureFilter;        // "图片(jpg/png/gif/heic/webp/bmp/ico) (*.jpg ...)"
// The eight suffixes the picture folders list (no .heic/.heif/.webp).
extern const QStringList kFolderPictureSuffixes;

// The loader's texts.
extern const QString kPictureNotFound;         // "文件不存在"
extern const QString kPictureFromNetwork;      // "文件路径无效，不可从网络读取"
extern const QString kPictureTooSmall;         // "图片不可小于10像素"
extern const QString kPictureUnsupported;      // .heic / .heif / .webp that cannot be decoded
extern const QString kPictureInvalid;          // a file that opens but does not decode
extern const QString kPictureAccessDeniedOld;  // "拒绝访问：可尝试管理员身份登录电脑..."
extern const QString kPictureAccessDenied;     // "拒绝访问：用鼠标右键点击软件图标..."
extern const QString kPictureInUse;            // "被别的程序占用：..."

// The format pictures are encoded in when written (tests name one without an
// encoder; empty = PNG for transparent pictures, else JPEG).
void SetPictureEncoderFormat(const QByteArray& format);
// Encodes a loaded picture: PNG when it has transparent pixels, else JPEG.
// False with *error (the encoder's text) and *format set when it fails.
bool EncodePicture(const Picture& picture, QByteArray* bytes, QByteArray* format, QString* error);
// Writes a picture file through its twin (the name with "t" appended), so a
// failed write leaves the picture of that name as it was. Returns the
// Windows-style code of the step that failed, 0 when written.
int WritePictureFile(const QString& path, const QByteArray& bytes);

// The text for a picture file that did not decode and could not be opened
// either (code: Windows-style error of the open).
QString PictureOpenFailureText(int code, Advice advice);

// The built-in artwork drawn at the given size (transparent where the
// picture has no content). Used for the resources and by the tool that
// writes the shipped pictures.
QImage RenderBuiltinPicture(BuiltinPicture which, int width, int height);
// The shipped default background (festive red and gold) and logo.
QImage RenderDefaultBackground(int width, int height);
QImage RenderDefaultLogo(int width, int height);
// The shipped defaults of the two playback screens, of the same family.
QImage RenderPlayWinnersBackground(int width, int height);
QImage RenderPlayParticipantsBackground(int width, int height);
QImage RenderPlayWinnersLogo(int width, int height);
QImage RenderPlayParticipantsLogo(int width, int height);
