/*
 * Tests picture loading and the prize-picture size warning. The loader tests cover the order of
 * rejection checks, the text chosen for each open failure, the EXIF-style orientation and the
 * pixel format, size limiting, grid-sampled transparency and the built-in resources. Each test
 * builds its own Picture, and the tests that need files write them into a fresh QTemporaryDir
 * using the small helpers below. The last two tests check PrizePictureWarning's text for a set of
 * sizes and then check that WarnAboutPrizePicture shows that text as a single informational
 * message.
 */
#include <QtTest>

#include <QImageWriter>
#include <QTemporaryDir>

#include "platform/error_codes.h"
#include "media/picture.h"
#include "features/awards/prize_picture_ui.h"
#include "features/awards/prize_pictures.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

namespace {

// Writes the image under name in dir, and lets QImageWriter pick the format from the suffix when
// format is null. A write failure is only logged and the path is still returned, so any trouble
// surfaces in the load that follows.
QString WriteImage(const QTemporaryDir& dir, const QString& name, const QImage& image,
                   const char* format = nullptr) {
    const QString path = dir.filePath(name);
    QImageWriter writer(path, format);
    if (!writer.write(image)) qWarning() << writer.errorString();
    return path;
}

// Writes raw bytes under a picture suffix, so the file name promises a format that the content
// does not deliver. The open and write results are not checked, because the helper only writes
// into a fresh temporary folder.
QString WriteBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Returns a w × h image of one colour. It is ARGB32 unless a format is given, so the alpha of c is
// kept.
QImage Filled(int w, int h, QColor c, QImage::Format format = QImage::Format_ARGB32) {
    QImage img(w, h, format);
    img.fill(c);
    return img;
}

}  // namespace

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    // Each check, in order, stops the load with its own text and leaves the
    // picture empty.
    void loaderChecksInOrder_data() {
        QTest::addColumn<QString>("name");  // "@" stands for the temporary folder
        QTest::addColumn<QString>("error");
        // A one-character name gets the same not-found text as a missing file.
        QTest::newRow("too short") << "a" << kPictureNotFound;
        // A share path counts as network in both its backslash and its forward-slash form.
        QTest::newRow("network share") << "\\\\server\\share\\logo.png" << kPictureFromNetwork;
        QTest::newRow("network, slashes") << "//server/share/logo.png" << kPictureFromNetwork;
        QTest::newRow("missing") << "@/none.png" << kPictureNotFound;
        QTest::newRow("missing folder") << "@/no/such/logo.png" << kPictureNotFound;
        // The test body creates folder.png as a directory, so a name with a picture suffix that
        // turns out to be a folder reads as not found.
        QTest::newRow("a folder") << "@/folder.png" << kPictureNotFound;
        // The 9 × 500 image decodes; only its 9-pixel width makes it too small.
        QTest::newRow("narrow") << "@/narrow.png" << kPictureTooSmall;
        // The file starts with the JPEG signature bytes and then holds text, so it is refused as
        // invalid, while the broken webp below is refused as unsupported.
        QTest::newRow("corrupt jpg") << "@/corrupt.jpg" << kPictureInvalid;
        QTest::newRow("undecodable webp") << "@/corrupt.webp" << kPictureUnsupported;
        // Both files are zero-filled, and the uppercase HEIC suffix expects the same answer as the
        // lowercase heif one.
        QTest::newRow("heic, no decoder") << "@/photo.HEIC" << kPictureUnsupported;
        QTest::newRow("heif, no decoder") << "@/photo.heif" << kPictureUnsupported;
    }
    void loaderChecksInOrder() {
        QFETCH(QString, name);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("folder.png");
        WriteImage(dir, "narrow.png", Filled(9, 500, Qt::red));
        WriteBytes(dir, "corrupt.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a jpeg"));
        WriteBytes(dir, "corrupt.webp", "RIFF....WEBPVP8 broken");
        WriteBytes(dir, "photo.HEIC", QByteArray(64, '\0'));
        WriteBytes(dir, "photo.heif", QByteArray(64, '\0'));
        Picture picture;
        QVERIFY(picture.LoadResource(BuiltinPicture::DefaultLogo));  // a load failure empties it
        // replace edits the fetched copy, swapping "@" for the real temporary path.
        QVERIFY(!picture.LoadFile(name.replace("@", dir.path())));
        QCOMPARE(picture.lastError, error);
        QVERIFY(!picture.IsLoaded());
        // A failed load must also reset the size to 0 × 0, not only clear the image.
        QCOMPARE(picture.width, 0);
        QCOMPARE(picture.height, 0);
    }

    void openFailureTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("advice");
        QTest::addColumn<QString>("text");
        // The three access-denied rows differ only in the advice, and with no advice the plain
        // system text is used.
        QTest::newRow("denied, run as admin") << ERROR_ACCESS_DENIED << int(Advice::RunAsAdmin) << kPictureAccessDenied;
        QTest::newRow("denied, log in as admin") << ERROR_ACCESS_DENIED << int(Advice::LogInAsAdmin) << kPictureAccessDeniedOld;
        QTest::newRow("denied, rights present") << ERROR_ACCESS_DENIED << int(Advice::None) << SystemErrorText(ERROR_ACCESS_DENIED);
        // Sharing and lock violations both give the in-use text, whatever the advice.
        QTest::newRow("sharing violation") << ERROR_SHARING_VIOLATION << int(Advice::RunAsAdmin) << kPictureInUse;
        QTest::newRow("lock violation") << ERROR_LOCK_VIOLATION << int(Advice::None) << kPictureInUse;
        QTest::newRow("other") << ERROR_DISK_FULL << int(Advice::RunAsAdmin) << SystemErrorText(ERROR_DISK_FULL);
    }
    void openFailureTexts() {
        QFETCH(int, code);
        QFETCH(int, advice);
        QFETCH(QString, text);
        // Makes sure SystemErrorText produced text, so a row cannot pass by comparing two empty
        // strings.
        QVERIFY(!text.isEmpty());
        QCOMPARE(PictureOpenFailureText(code, static_cast<Advice>(advice)), text);
    }

    void loadsWithOrientationApplied() {
        QTemporaryDir dir;
        // Stored 60 x 20, marked as turned a quarter: shown 20 x 60.
        const QString path = dir.filePath("turned.jpg");
        QImageWriter writer(path, "jpg");
        // The Rotate90 tag is stored in the file, and the loader must apply it, so width and
        // height come back swapped.
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(Filled(60, 20, Qt::blue, QImage::Format_RGB32)));
        Picture picture;
        QVERIFY2(picture.LoadFile(path), qPrintable(picture.lastError));
        QCOMPARE(QSize(picture.width, picture.height), QSize(20, 60));
        // A load with the default second argument gives a premultiplied image.
        QCOMPARE(picture.image.format(), QImage::Format_ARGB32_Premultiplied);
        QVERIFY(picture.lastError.isEmpty());
        // Passing false as the second argument asks for a straight-alpha image; the logo is red at
        // alpha 128.
        QVERIFY(picture.LoadFile(WriteImage(dir, "logo.png", Filled(40, 30, QColor(255, 0, 0, 128))), false));
        QCOMPARE(picture.image.format(), QImage::Format_ARGB32);
        // Premultiplied, red would read 255 × 128 / 255 = 128, so a red of 255 proves the alpha
        // was left unapplied.
        QCOMPARE(qAlpha(picture.image.pixel(5, 5)), 128);
        QCOMPARE(qRed(picture.image.pixel(5, 5)), 255);  // not premultiplied when not asked
    }

    void limitSizeKeepsAspect_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QSize>("limited");
        // Width is the larger side, so it becomes 2500, and height is 1000 × 2500 / 3000 = 833.3,
        // stored as 833.
        QTest::newRow("wide background") << QSize(3000, 1000) << 2500 << QSize(2500, 833);
        // Height is the larger side here: 1200 → 500, so width is 600 × 500 / 1200 = 250.
        QTest::newRow("tall logo") << QSize(600, 1200) << 500 << QSize(250, 500);
        // 10 × 500 / 4000 = 1.25, so the sliver keeps a height of 1.
        QTest::newRow("sliver stays 1 px") << QSize(4000, 10) << 500 << QSize(500, 1);
        QTest::newRow("small enough") << QSize(400, 300) << 500 << QSize(400, 300);
    }
    void limitSizeKeepsAspect() {
        QFETCH(QSize, size);
        QFETCH(int, limit);
        QFETCH(QSize, limited);
        Picture picture;
        // The image and the stored width and height are set by hand, so LimitSize must update both
        // the fields and the image.
        picture.image = Filled(size.width(), size.height(), Qt::green);
        picture.width = size.width();
        picture.height = size.height();
        picture.LimitSize(limit);
        QCOMPARE(QSize(picture.width, picture.height), limited);
        QCOMPARE(picture.image.size(), limited);
    }

    void transparencyIsSampledOnAGrid() {
        Picture picture;
        picture.image = Filled(1000, 1000, Qt::white);
        picture.width = picture.height = 1000;
        QVERIFY(!picture.HasTransparency());
        picture.image.setPixel(7, 7, qRgba(0, 0, 0, 0));  // between the 20-pixel samples
        QVERIFY(!picture.HasTransparency());
        // 980 and 940 are both multiples of 20, so this pixel is sampled, and an alpha of 254 is
        // enough to count as transparent.
        picture.image.setPixel(980, 940, qRgba(0, 0, 0, 254));
        QVERIFY(picture.HasTransparency());
    }

    void builtinPicturesLoad() {
        for (const BuiltinPicture which : {BuiltinPicture::DefaultLogo, BuiltinPicture::PrizePlaceholder,
                                           BuiltinPicture::MissingPicture, BuiltinPicture::PlaceholderPhoto}) {
            Picture picture;
            QVERIFY(picture.LoadResource(which));
            QVERIFY(picture.path.isEmpty());
            // Built-in pictures carry no file path and are at least 100 pixels on each side.
            QVERIFY(picture.width >= 100 && picture.height >= 100);
            QCOMPARE(picture.image.format(), QImage::Format_ARGB32_Premultiplied);
            // Drawn on the stage over the background: only the photo is opaque.
            QCOMPARE(picture.HasTransparency(), which != BuiltinPicture::PlaceholderPhoto);
        }
    }

    void prizePictureWarning_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("mib");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<QString>("text");
        const QString tail = "\n\n( 如有卡顿，可改用小一些的图片 ! )　　　\n\n ";
        // 1000 × 980 gets no warning, while 990 × 990 in the next row does.
        QTest::newRow("just below the size limit") << 1000 << 980 << 1.0 << false << QString();
        QTest::newRow("large") << 990 << 990 << 1.0 << false << "提示：奖品图尺寸较大 (990×990)" + tail;
        QTest::newRow("4 MB opaque") << 800 << 600 << 4.0 << false << "提示： 奖品图文件较大 (4.0MB)" + tail;
        // A transparent picture is allowed a larger file: 4 MB warns only when the picture is
        // opaque, and 6 MB warns even when it is transparent.
        QTest::newRow("4 MB transparent") << 800 << 600 << 4.0 << true << QString();
        QTest::newRow("6 MB transparent") << 800 << 600 << 6.0 << true << "提示： 奖品图文件较大 (6.0MB)" + tail;
        QTest::newRow("3 MB opaque") << 800 << 600 << 3.0 << false << QString();
    }
    void prizePictureWarning() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(double, mib);
        QFETCH(bool, transparent);
        QFETCH(QString, text);
        // mib is turned into bytes, for example 4.0 → 4,194,304.
        QCOMPARE(PrizePictureWarning(w, h, qint64(mib * 1024 * 1024), transparent), text);
    }

    void prizePictureWarningIsShown() {
        TempProgram program;
        QTemporaryDir dir;
        Picture picture;
        QVERIFY(picture.LoadFile(WriteImage(dir, "prize.png", Filled(1000, 990, Qt::yellow))));
        MessageResponder messages;
        // The responder answers OK to a message whose text holds the picture's size.
        messages.answer(IDOK, "(1000×990)");
        QVERIFY(WarnAboutPrizePicture(nullptr, picture));
        QCOMPARE(messages.count(), 1);
        // The 0xF0 mask keeps only the icon bits of the message flags.
        QCOMPARE(messages.last().flags & 0xF0, unsigned(MB_ICONINFORMATION));
        QVERIFY(picture.IsLoaded());  // informational only
        QVERIFY(picture.LoadFile(WriteImage(dir, "small.png", Filled(400, 300, Qt::yellow))));
        // A 400 × 300 picture shows no message, and the call returns false.
        QVERIFY(!WarnAboutPrizePicture(nullptr, picture));
    }
};

QTEST_MAIN(TestPicture)
#include "test_picture.moc"
