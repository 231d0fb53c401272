// The photo import: every name check and its message, the reduced copies
// (size, orientation, PNG or JPEG), the list's layout figures, cancelling,
// emptying the photo folder, and dialog 184 driven through its file chooser.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "model/core_file.h"
#include "platform/error_codes.h"
#include "features/participants/participant_dialog_ui.h"
#include "features/participants/photo_import.h"
#include "features/participants/photo_import_ui.h"
#include "media/fonts.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

namespace {

// A photo-like picture: a left half and a right half of different colours,
// so a turn shows where the halves went.
QImage TwoHalves(int w, int h, bool transparentCorner = false) {
    // Format_ARGB32 keeps an alpha channel, so the transparent corner survives into a PNG. The red
    // half is w/2 wide and the blue half takes the rest; a width of 1001 gives 500 red and 501
    // blue columns.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    QPainter p(&image);
    p.fillRect(w / 2, 0, w - w / 2, h, QColor(30, 30, 200));
    if (transparentCorner) {
        // Source mode writes the transparent colour as it is. The default source-over mode would
        // blend a fully transparent fill into nothing and leave the corner red.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // The corner covers the top-left third in each direction, which is why the pixel checks in
        // copies sample the red half lower down, below this corner.
        p.fillRect(0, 0, w / 3, h / 3, Qt::transparent);
    }
    return image;
}

void Save(const QString& path, const QImage& image) { QVERIFY(image.save(path)); }

// A JPEG whose EXIF orientation says "turn 90° clockwise to show", as phones write.
void SaveTurnedJpeg(const QString& path, const QImage& image) {
    // The picture is encoded into memory first so the EXIF segment can be spliced in before the
    // bytes reach the file. The inner scope closes the buffer before jpeg is changed.
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "JPEG"));
    }
    const QByteArray tiff = QByteArray("MM\0\x2A\0\0\0\x08", 8) + QByteArray("\0\x01", 2) +
                            QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) + QByteArray(4, '\0');
    // An APP1 payload starts with the Exif identifier and its two zero bytes, followed by the TIFF
    // data.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    // The two-byte big-endian length field counts itself as well as the payload, hence the + 2.
    // Here the payload is 6 + 26 = 32 bytes, so 34 is written as 0x00 0x22.
    app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF)).append(payload);
    jpeg.insert(2, app1);  // right after the start-of-image marker
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
}

// Turns entries into their display texts so whole lists compare with QCOMPARE and print readably
// on a mismatch.
QStringList Texts(const EntryList& entries) {
    QStringList out;
    for (const ParticipantEntry& e : entries) out << EntryText(e);
    return out;
}

// Keeps the job next to its result, because ApplyPhotoImport needs both.
struct Run {
    PhotoImportJob job;
    PhotoImportResult result;
};

// Runs one import synchronously with a fresh progress object that is not cancelled. The size is
// the side of the square the copies are reduced to, 300 unless given.
Run Import(const QString& source, const QStringList& names, const QString& photos, int size = 300) {
    Run run;
    run.job.sourceFolder = source;
    run.job.names = names;
    run.job.photoFolder = photos;
    run.job.size = size;
    ImportProgress progress;
    run.result = RunPhotoImport(run.job, progress);
    return run;
}

// The format is judged by the eight-byte PNG signature rather than by the name, since every copy
// ends in ".lx" whatever its data.
bool IsPngData(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8);
}
// JPEG data starts with the start-of-image marker followed by the first byte of the next marker.
bool IsJpegData(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(3) == QByteArray("\xFF\xD8\xFF", 3);
}

// Entries in the folder, dot entries left out.
QStringList Listing(const QString& folder) {
    // Hidden entries are included so no leftover goes unseen, and sorting by name makes listings
    // comparable. A folder that does not exist lists as empty.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void Press(QDialog* d, const QString& name) { ControlNamed<QPushButton>(d, name)->click(); }

// The chooser's own line: several files are typed as quoted names.
std::function<void(QFileDialog*)> Choose(const QString& folder, const QStringList& names) {
    // The lambda copies folder and names because it runs later, when the chooser opens.
    return [folder, names](QFileDialog* f) {
        // The import's chooser must allow several existing files; any other mode fails the test
        // here.
        QCOMPARE(f->fileMode(), QFileDialog::ExistingFiles);
        f->setDirectory(folder);
        QStringList quoted;
        for (const QString& n : names) quoted << '"' + n + '"';
        // Typed into the chooser's name line, as a person picking several files does.
        QLineEdit* line = f->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(line);
        line->setText(quoted.join(' '));
        // Confirms that the quoted list split into one selected file per name before the chooser
        // is accepted.
        QCOMPARE(f->selectedFiles().size(), names.size());
        static_cast<QDialog*>(f)->accept();  // QFileDialog::accept, as the Open button
    };
}

// Switches the list dialog to photo mode and asks for a new import, which opens the photo import
// dialog for the script's next step.
std::function<void(QDialog*)> PhotoModeAndReimport() {
    return [](QDialog* d) {
        ControlNamed<QRadioButton>(d, "photoModeOption")->click();
        Press(d, "reimportButton");
    };
}

}  // namespace

class TestPhotoImport : public QObject {
    Q_OBJECT
private slots:
    // Registered once, before any test runs.
    void initTestCase() { RegisterEmbeddedFont(); }

    // Which names fail, with which message, and which photo of the list is reported.
    void nameChecks_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("existing");  // non-empty: an append to these
        QTest::addColumn<QString>("message");       // empty: success
        QTest::addColumn<QStringList>("texts");
        // Ideographic and plain spaces that follow the first line of the refusal messages; rows
        // quoting the full message include them.
        const QString pad = QStringLiteral("　　　　  ");
        // Names that differ only in suffix give the same person. The later one, "李四.png", is
        // named, and nothing is imported.
        QTest::newRow("two photos of one person") << QStringList{"张三.jpg", "李四.jpg", "李四.png"} << QStringList{}
                                                  << "导入失败，未导入任何照片" + pad + "\n\n照片重名：\n\"李四.png\"\n " << QStringList{};
        // Letter case is ignored when names are compared.
        QTest::newRow("same name in another letter case") << QStringList{"Ann.jpg", "ANN.bmp"} << QStringList{}
                                                          << "照片重名：\n\"ANN.bmp\"" << QStringList{};
        // The space before the suffix is trimmed from the entry text, while the copy keeps the
        // full name, as "王五 .jpg.lx".
        QTest::newRow("trailing space trimmed") << QStringList{"王五 .jpg", "赵六.jpeg"} << QStringList{} << QString()
                                                << QStringList{"王五", "赵六"};
        QTest::newRow("leading space refused") << QStringList{"张三.jpg", " 王五.jpg"} << QStringList{}
                                               << "导入失败，未导入任何照片" + pad + "\n\n照片名含有不支持的字符：\n\" 王五.jpg\"\n "
                                               << QStringList{};
        QTest::newRow("control character") << QStringList{"a\x01" "b.png"} << QStringList{} << "照片名含不可打印字符"
                                           << QStringList{};
        // An ideographic space alone leaves nothing once it is trimmed.
        QTest::newRow("nothing before the suffix") << QStringList{"\u3000.jpg"} << QStringList{} << "照片名无效"
                                                   << QStringList{};
        // 89 letters plus ".jpg" make 93 characters. The message shows the first 92, ending in
        // ".jp", and then "...".
        QTest::newRow("93 characters") << QStringList{QString(89, u'a') + ".jpg"} << QStringList{}
                                       << "导入失败，未导入任何照片\n\n照片名不可超出 92 个字：\n" + QString(89, u'a') + ".jp..."
                                       << QStringList{};
        // 88 + 4 = 92 characters is still accepted, so the limit lies between these two rows.
        QTest::newRow("92 characters") << QStringList{QString(88, u'a') + ".jpg"} << QStringList{} << QString()
                                       << QStringList{QString(88, u'a')};
        // The first failure in list order wins, whether a picture or a name failed.
        QTest::newRow("unreadable before a duplicate") << QStringList{"甲.jpg", "坏.jpg", "甲.png"} << QStringList{}
                                                       << "导入失败，未导入任何照片\n\n照片加载失败：\n坏.jpg\n" << QStringList{};
        // When appending, a name matching an existing entry's text is refused with a message of
        // its own, and nothing is appended.
        QTest::newRow("append: already in the list") << QStringList{"新人.jpg", "张三.png"} << QStringList{"张三"}
                                                     << "导入失败，未追加任何照片" + pad + "\n\n与原名单有重名：\n\"张三.png\"\n "
                                                     << QStringList{};
        // Duplicates inside the appended photos are refused as well, apart from clashes with the
        // existing list.
        QTest::newRow("append: duplicate within the run") << QStringList{"新人.jpg", "新人.png"} << QStringList{"张三"}
                                                          << "导入失败，未追加任何照片" + pad + "\n\n照片重名" << QStringList{};
        // A successful append returns only the new entries, not the existing one.
        QTest::newRow("append: success") << QStringList{"新人.jpg"} << QStringList{"张三"} << QString()
                                         << QStringList{"新人"};
    }
    void nameChecks() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, existing);
        QFETCH(QString, message);
        QFETCH(QStringList, texts);
        QTemporaryDir source, data;
        // Every name gets a file so that only the name rules can fail. The exceptions are 坏 names,
        // which get non-picture bytes, and names over kMaxPhotoNameChars, which get no file, so
        // the length check must fire before any read.
        for (const QString& name : names) {
            if (name.startsWith(u'坏')) {
                QFile bad(source.filePath(name));
                QVERIFY(bad.open(QIODevice::WriteOnly));
                bad.write("not a picture at all");
            } else if (name.size() <= kMaxPhotoNameChars) {
                Save(source.filePath(name), TwoHalves(40, 30));
            }
        }
        PhotoImportJob job;
        job.sourceFolder = source.path();
        job.names = names;
        job.photoFolder = data.filePath("照片");
        // A non-empty existing list switches the job to append mode, where names are also checked
        // against it.
        job.append = !existing.isEmpty();
        for (const QString& t : existing) job.existing.push_back(MakeEntry(t));
        ImportProgress progress;
        const PhotoImportResult result = RunPhotoImport(job, progress);
        if (message.isEmpty()) {
            // Code 1 is success and -1 a refusal; cancelledRunKeepsNothing shows 0 for a cancelled
            // run.
            QCOMPARE(result.code, 1);
            QCOMPARE(Texts(result.entries), texts);
            for (int i = 0; i < names.size(); ++i) {
                // Each copy is named after the whole source file name, suffix included, plus
                // ".lx". So "王五 .jpg" becomes "王五 .jpg.lx" although the entry text is trimmed.
                QCOMPARE(FixedText(result.entries[i].photoFile), names[i] + ".lx");
                QVERIFY(QFile::exists(job.photoFolder + '/' + names[i] + ".lx"));
            }
        } else {
            QCOMPARE(result.code, -1);
            QVERIFY2(result.message.startsWith(message) || result.message.contains(message), qPrintable(result.message));
            // A refusal returns no entries at all, not even those before the failing photo.
            QVERIFY(result.entries.empty());
        }
    }

    // The copy: reduced to fit the size's square, PNG only where something is transparent.
    void copies_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<int>("size");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("png");
        // 4000×3000 into a 300 square: the long side becomes 300 and the other 3000×300/4000 =
        // 225.
        QTest::newRow("camera jpeg") << "大照片.jpg" << QSize(4000, 3000) << false << 300 << QSize(300, 225) << false;
        // The height is the long side here: 2000 becomes 700, a factor of 0.35, so the width is
        // 1500×0.35 = 525.
        QTest::newRow("portrait jpeg at 700") << "竖.jpg" << QSize(1500, 2000) << false << 700 << QSize(525, 700) << false;
        // 333×100/1001 ≈ 33.3 is stored as 33.
        QTest::newRow("odd rounding") << "窄.jpeg" << QSize(1001, 333) << false << 100 << QSize(100, 33) << false;
        // A picture already inside the square is not enlarged.
        QTest::newRow("small stays") << "小.jpg" << QSize(120, 90) << false << 300 << QSize(120, 90) << false;
        QTest::newRow("transparent png stays png") << "透明.png" << QSize(600, 400) << true << 300 << QSize(300, 200) << true;
        // An opaque PNG is stored as JPEG data, even though its copy keeps the ".png.lx" name.
        QTest::newRow("opaque png becomes jpeg") << "不透明.png" << QSize(80, 60) << false << 300 << QSize(80, 60) << false;
        // 640×480 at 320 gives 320×240.
        QTest::newRow("bmp") << "位图.bmp" << QSize(640, 480) << false << 320 << QSize(320, 240) << false;
    }
    void copies() {
        QFETCH(QString, name);
        QFETCH(QSize, source);
        QFETCH(bool, transparent);
        QFETCH(int, size);
        QFETCH(QSize, stored);
        QFETCH(bool, png);
        QTemporaryDir src, data;
        Save(src.filePath(name), TwoHalves(source.width(), source.height(), transparent));
        const QString photos = data.filePath("照片");
        const Run run = Import(src.path(), {name}, photos, size);
        QCOMPARE(run.result.code, 1);
        const QString copy = photos + '/' + name + ".lx";
        // QImageReader::size reads the stored dimensions from the header without decoding the
        // picture.
        QImageReader reader(copy);
        QCOMPARE(reader.size(), stored);
        // The format is judged from the bytes, so a PNG name with JPEG data is caught.
        QCOMPARE(IsPngData(copy), png);
        QCOMPARE(IsJpegData(copy), !png);
        // Not garbled by the reduction: the left half is still red, the right still blue.
        const QImage image = reader.read();
        // Samples the left quarter two thirds down, below the transparent corner, and the right
        // quarter at mid-height. For 300×200 that is (75, 133), which must be red, and (225, 100),
        // which must be blue.
        QVERIFY(qRed(image.pixel(stored.width() / 4, stored.height() * 2 / 3)) > 150);
        QVERIFY(qBlue(image.pixel(stored.width() * 3 / 4, stored.height() / 2)) > 150);
    }

    // A phone photo carries its turn in EXIF; the copy is stored upright, on
    // both the reduced and the full-size decode.
    void exifTurnedPhotoComesOutUpright_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("stored");
        // 1200×800 shown turned is 800×1200, which fits the 300 square as 200×300.
        QTest::newRow("reduced") << QSize(1200, 800) << QSize(200, 300);
        // 240×160 turned is 160×240, already inside 300, so only the turn applies.
        QTest::newRow("fits already") << QSize(240, 160) << QSize(160, 240);
    }
    void exifTurnedPhotoComesOutUpright() {
        QFETCH(QSize, source);
        QFETCH(QSize, stored);
        QTemporaryDir src, data;
        SaveTurnedJpeg(src.filePath("手机.jpg"), TwoHalves(source.width(), source.height()));
        const QString photos = data.filePath("照片");
        const Run run = Import(src.path(), {"手机.jpg"}, photos);
        QCOMPARE(run.result.code, 1);
        QImage copy(photos + "/手机.jpg.lx");
        QCOMPARE(copy.size(), stored);
        // Turned clockwise: the file's left (red) half is now on top.
        QVERIFY(qRed(copy.pixel(stored.width() / 2, stored.height() / 4)) > 150);
        QVERIFY(qBlue(copy.pixel(stored.width() / 2, stored.height() * 3 / 4)) > 150);
        // Tall photos count toward a narrow list.
        QCOMPARE(run.result.sums.a, 1.0);
        QCOMPARE(run.result.sums.b, 1.5);
    }

    void lineWidthRatio_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("merged");
        // With no earlier entries the ratio is simply a/b, here 2.5/3.0.
        QTest::newRow("first import") << 0 << 0.0 << 2.5 << 3.0 << 2.5 / 3.0;
        // A stored 1.5 counts as a wide list, so the n old entries weigh in as n×ratio over n:
        // (4×1.5 + 1)/(4 + 2) = 7/6.
        QTest::newRow("wide list") << 4 << 1.5 << 1.0 << 2.0 << (6.0 + 1.0) / (4.0 + 2.0);
        // A stored 0.75 counts as a narrow list, so the old entries weigh in as n over n/ratio: (2
        // + 4/3)/(2/0.75 + 1) = (10/3)/(11/3) = 10/11.
        QTest::newRow("narrow list") << 2 << 0.75 << 4.0 / 3.0 << 1.0 << (2.0 + 4.0 / 3.0) / (2.0 / 0.75 + 1.0);
        // Zero sums leave the stored ratio as it was.
        QTest::newRow("nothing added") << 3 << 0.8 << 0.0 << 0.0 << 0.8;
    }
    void lineWidthRatio() {
        QFETCH(int, n);
        QFETCH(double, stored);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, merged);
        AspectSums sums;
        sums.a = a;
        sums.b = b;
        // qFuzzyCompare is unreliable near zero, so both sides get 1 added before they are
        // compared.
        QVERIFY(qFuzzyCompare(MergedLineWidthRatio(std::size_t(n), stored, sums) + 1, merged + 1));
    }

    // A first import and an append store the list's layout figures.
    void firstImportThenAppend() {
        QTemporaryDir src, data;
        Save(src.filePath("甲.jpg"), TwoHalves(900, 300));   // 3:1 counts as 2:1
        Save(src.filePath("欧阳乙.png"), TwoHalves(300, 400));
        Save(src.filePath("丙丙丙丙.jpg"), TwoHalves(400, 300));
        ListSettings settings;
        EntryList list;
        // At size 200, 甲 becomes 200×67 and 欧阳乙 150×200.
        Run first = Import(src.path(), {"甲.jpg", "欧阳乙.png"}, data.filePath("照片"), 200);
        QCOMPARE(first.result.code, 1);
        // Writes the result into the settings and the list as a first import.
        ApplyPhotoImport(first.job, first.result, settings, list);
        QCOMPARE(Texts(list), (QStringList{"甲", "欧阳乙"}));
        QCOMPARE(settings.photoMode, 1);
        QCOMPARE(settings.photoSize, 200);
        QCOMPARE(settings.columnCount, 1);
        QCOMPARE(FixedText(settings.longestLine), QString("欧阳乙"));
        // Column widths are in cells: the three Han characters of "欧阳乙" take 6.
        QCOMPARE(int(settings.columnMaxWidths[0]), 6);
        QCOMPARE(int(list[1].columnWidths[0]), 6);
        QCOMPARE(list[1].textHash, EntryHash(u"欧阳乙"_qs));
        // 甲 adds 2 to a and 1 to b, being capped at 2:1. 欧阳乙 at 150×200 adds 1 to a and 4/3 to b.
        // The ratio is 3/(7/3) = 9/7.
        QVERIFY(qFuzzyCompare(settings.lineWidthRatio, (2.0 + 1.0) / (1.0 + 4.0 / 3.0)));

        PhotoImportJob job;
        job.sourceFolder = src.path();
        job.names = {"丙丙丙丙.jpg"};
        job.photoFolder = data.filePath("照片");
        // The append reuses the stored photo size and settings and passes the current list as the
        // existing one.
        job.size = settings.photoSize;
        job.append = true;
        job.settings = settings;
        job.existing = list;
        ImportProgress progress;
        const PhotoImportResult more = RunPhotoImport(job, progress);
        QCOMPARE(more.code, 1);
        const double before = settings.lineWidthRatio;
        ApplyPhotoImport(job, more, settings, list);
        QCOMPARE(Texts(list), (QStringList{"甲", "欧阳乙", "丙丙丙丙"}));
        QCOMPARE(FixedText(settings.longestLine), QString("丙丙丙丙"));
        QCOMPARE(int(settings.columnMaxWidths[0]), 8);
        // The stored 9/7 is above 1, so the wide formula applies, and 丙丙丙丙 at 4:3 adds 4/3 to a
        // and 1 to b.
        QVERIFY(qFuzzyCompare(settings.lineWidthRatio, (2.0 * before + 4.0 / 3.0) / (2.0 + 1.0)));
        // The copies of both runs share one photo folder.
        QCOMPARE(Listing(data.filePath("照片")), (QStringList{"丙丙丙丙.jpg.lx", "欧阳乙.png.lx", "甲.jpg.lx"}));
    }

    void cancelledRunKeepsNothing() {
        QTemporaryDir src, data;
        for (int i = 0; i < 4; ++i) Save(src.filePath(QString("人%1.jpg").arg(i)), TwoHalves(50, 40));
        Run run;
        run.job.sourceFolder = src.path();
        run.job.names = Listing(src.path());
        run.job.photoFolder = data.filePath("照片");
        ImportProgress progress;
        // Cancel is set before the run starts, so it ends with code 0.
        progress.cancel = true;
        const PhotoImportResult result = RunPhotoImport(run.job, progress);
        QCOMPARE(result.code, 0);
        QVERIFY(result.entries.empty());
        // An empty listing holds whether the folder was emptied or never created.
        QCOMPARE(Listing(run.job.photoFolder), QStringList{});
    }

    void limitKeepsTheFirstPhotos() {
        QTemporaryDir src, data;
        Save(src.filePath("a.jpg"), TwoHalves(40, 30));
        Save(src.filePath("b.jpg"), TwoHalves(40, 30));
        PhotoImportJob job;
        job.sourceFolder = src.path();
        job.names = {"a.jpg", "b.jpg"};
        job.photoFolder = data.filePath("照片");
        job.append = true;
        // kMaxParticipants - 1 entries leave room for one. "a.jpg" fills it and "b.jpg" is left
        // out, yet the run still succeeds, with limitReached set and a message naming the limit.
        job.existing.assign(std::size_t(kMaxParticipants - 1), MakeEntry("x"));
        ImportProgress progress;
        const PhotoImportResult result = RunPhotoImport(job, progress);
        QCOMPARE(result.code, 1);
        QVERIFY(result.limitReached);
        QCOMPARE(Texts(result.entries), QStringList{"a"});
        QVERIFY(result.message.contains("8 万"));
    }

    void selectionRefusals_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("refusal");
        // Suffixes are matched without regard to letter case.
        QTest::newRow("all accepted") << QStringList{"a.JPG", "b.jpe", "c.jfif", "d.gif", "e.ico", "f.bmp", "g.PNG", "h.jpeg"}
                                      << false << QString();
        // The refusal names the file with the unsupported suffix.
        QTest::newRow("heic") << QStringList{"a.jpg", "b.HEIC"} << false << "不支持此后缀的图片：\nb.HEIC";
        QTest::newRow("webp when appending") << QStringList{"x.webp"} << true << "导入失败，未追加任何照片";
        // A name without a suffix is refused and named.
        QTest::newRow("no suffix") << QStringList{"a.jpg", "readme"} << false << "readme\n\n未导入任何照片";
        QTest::newRow("other suffix, append") << QStringList{"a.tif"} << true << "未追加任何照片";
    }
    void selectionRefusals() {
        QFETCH(QStringList, names);
        QFETCH(bool, append);
        QFETCH(QString, refusal);
        // PhotoSelectionRefusal judges names only; an empty text means the selection may go ahead.
        const QString text = PhotoSelectionRefusal(names, append);
        if (refusal.isEmpty()) QVERIFY2(text.isEmpty(), qPrintable(text));
        else QVERIFY2(text.contains(refusal), qPrintable(text));
    }

    // The folder is renamed to the first free "(Del<n>)" name and deleted behind.
    void clearPhotoFolderMovesAndDeletes() {
        QTemporaryDir data;
        const QString photos = data.filePath("照片");
        QVERIFY(QDir().mkpath(photos + "/sub"));
        QVERIFY(TwoHalves(20, 20).save(photos + "/甲.jpg.lx", "JPEG"));
        QVERIFY(QDir().mkpath(data.filePath("照片(Del1)")));  // left by an earlier run
        QString moved;
        // Returns 0 on success and reports the new name through the pointer; "(Del1)" is taken, so
        // "(Del2)" is used.
        QCOMPARE(MovePhotoFolderAway(photos, &moved), 0);
        QCOMPARE(moved, photos + "(Del2)");
        QVERIFY(!QFileInfo::exists(photos));
        // Deletion runs behind the call, so the test waits for it before checking that the renamed
        // folder is gone.
        WaitForPhotoFolderDeletions();
        QVERIFY(!QFileInfo::exists(moved));
        // The older "(Del1)" folder is not touched.
        QCOMPARE(Listing(data.path()), QStringList{"照片(Del1)"});
        // Nothing to empty is no failure.
        QCOMPARE(MovePhotoFolderAway(photos, &moved), 0);
    }

    void clearPhotoFolderFailureIsShown() {
        TempProgram program;
        QTemporaryDir data;
        // A folder that cannot even be looked at: a path through a link loop.
        QVERIFY(QFile::link(data.filePath("loop"), data.filePath("loop")));
        const QString photos = data.filePath("loop/照片");
        // Answers OK to the warning whose text starts with the failure line and the path.
        MessageResponder messages;
        messages.answer(IDOK, "清空照片失败：\n" + photos + "\n\n");
        // With no parent window, ClearPhotoFolder returns false when the folder cannot be moved.
        QVERIFY(!ClearPhotoFolder(nullptr, photos));
        // The mask keeps the icon bits of the message-box flags, so the check holds whatever
        // buttons the warning has.
        QCOMPARE(messages.last().flags & 0xF0u, MB_ICONWARNING);
    }

    void clearPhotoFolderRepairsAccess() {
        // Root ignores permission bits, so the folder would move without any repair.
        if (::geteuid() == 0) QSKIP("root moves any folder; the repair shows only as another user");
        QTemporaryDir data;
        const QString core = data.filePath("核心");
        QVERIFY(QDir().mkpath(core + "/照片"));
        // The parent is left without write permission, so renaming its "照片" child needs that
        // access given back first. The empty listing after the wait shows the move and the
        // deletion happened.
        QVERIFY(QFile::setPermissions(core, QFile::ReadOwner | QFile::ExeOwner));
        QCOMPARE(MovePhotoFolderAway(core + "/照片"), 0);
        WaitForPhotoFolderDeletions();
        QCOMPARE(Listing(core), QStringList{});
    }

    // Dialog 184 from the participant list: the size, the chooser, the worker,
    // the preview, and the saved list with its copies.
    void dialogImportsChosenPhotos() {
        TempProgram program;
        QTemporaryDir src;
        Save(src.filePath("张三.jpg"), TwoHalves(800, 600));
        Save(src.filePath("李四.png"), TwoHalves(300, 400, true));
        MessageResponder messages;
        ModalScript script;
        // The steps follow the order the dialogs open: the list, the import dialog, the chooser,
        // the progress dialog with its count label while the worker runs, then the list again with
        // the result.
        script.on("participantDialog", PhotoModeAndReimport())
            .on("photoImportDialog", [](QDialog* d) {
                QLineEdit* size = ControlNamed<QLineEdit>(d, "photoSizeEdit");
                // A first import starts from size 300.
                QCOMPARE(size->text(), QString("300"));
                size->setText("200");
                Press(d, "choosePhotosButton");
            })
            .onNext<QFileDialog>(Choose(src.path(), {"张三.jpg", "李四.png"}))
            .on("photoImportProgressDialog", [](QDialog* d) { QVERIFY(d->findChild<QLabel*>(QStringLiteral("photoCountLabel"))); })
            .on("participantDialog", [](QDialog* d) {
                QCOMPARE(ControlNamed<QTableView>(d, "participantTable")->model()->rowCount(), 2);
                const QLabel* preview = ControlNamed<QLabel>(d, "photoPreview");
                QVERIFY(preview->isVisible());
                QVERIFY(!preview->pixmap().isNull());
                // The preview is scaled to fit inside its label.
                QVERIFY(preview->pixmap().width() <= preview->width());
                Press(d, "okButton");
            });
        ShowParticipantListDialog(nullptr);
        QVERIFY(script.finished());
        const Application& app = program.app();
        QCOMPARE(Texts(app.participants), (QStringList{"张三", "李四"}));
        QCOMPARE(app.listSettings.photoMode, 1);
        QCOMPARE(app.listSettings.photoSize, 200);
        // 800×600 at size 200 gives 200×150.
        QCOMPARE(QImageReader(app.paths.photos + "/张三.jpg.lx").size(), QSize(200, 150));
        // 李四 has a transparent corner, so its copy stays PNG.
        QVERIFY(IsPngData(app.paths.photos + "/李四.png.lx"));
        // A successful import shows no message box.
        QCOMPARE(messages.count(), 0);
    }

    // Cancelling the worker imports nothing, and leaving the list dialog
    // without a list leaves no copies behind.
    void dialogCancelLeavesNoPhotos() {
        TempProgram program;
        QTemporaryDir src;
        // 120 copies of a 3000×2000 picture make the run last long enough for Cancel to be clicked
        // before it ends.
        Save(src.filePath("原.jpg"), TwoHalves(3000, 2000));
        QStringList names;
        for (int i = 0; i < 120; ++i) {
            // Three-digit numbers keep the names distinct and in order.
            names << QString("员工%1.jpg").arg(i, 3, 10, QChar('0'));
            QVERIFY(QFile::copy(src.filePath("原.jpg"), src.filePath(names.back())));
        }
        MessageResponder messages;
        ModalScript script;
        script.on("participantDialog", PhotoModeAndReimport())
            .click("photoImportDialog", "choosePhotosButton")
            .onNext<QFileDialog>(Choose(src.path(), names))
            .click("photoImportProgressDialog", "cancelButton")
            .on("participantDialog", [](QDialog* d) {
                QCOMPARE(ControlNamed<QTableView>(d, "participantTable")->model()->rowCount(), 0);
                // Rejecting leaves the list dialog without any list.
                d->reject();
            });
        ShowParticipantListDialog(nullptr);
        QVERIFY(script.finished());
        // Deletions run behind the calls, so the checks below wait for them.
        WaitForPhotoFolderDeletions();
        const Application& app = program.app();
        QVERIFY(app.participants.empty());
        QCOMPARE(Listing(app.paths.photos), QStringList{});
        // The filter keeps entries whose name contains "照片", which also catches renamed "(Del<n>)"
        // folders.
        QCOMPARE(Listing(app.paths.core).filter("照片"), QStringList{});
    }

    // Refusals keep dialog 184 open; the demo photos import after a question.
    void dialogRefusesAndImportsDemoPhotos() {
        TempProgram program;
        const Application& app = program.app();
        QVERIFY(QDir().mkpath(app.paths.demoPhotos));
        Save(app.paths.demoPhotos + "/演示.jpg", TwoHalves(60, 80));
        QTemporaryDir src;
        Save(src.filePath("a.jpg"), TwoHalves(60, 80));
        // An empty .heic file is enough, since its suffix is refused before anything is read.
        QFile heic(src.filePath("b.heic"));
        QVERIFY(heic.open(QIODevice::WriteOnly));
        heic.close();
        MessageResponder messages;
        // One answer for each expected message: the size out of range, the choice from the
        // program's own folder, the unsupported suffix, and the demo question answered yes.
        messages.answer(IDOK, "照片导入尺寸：请输入 100 - 700 之间的整数")
            .answer(IDOK, "不能从软件自己的文件夹中导入照片")
            .answer(IDOK, "不支持此后缀的图片：\nb.heic")
            .answer(IDYES, "导入软件自带的演示照片？");
        ModalScript script;
        // The import dialog shows three times: a size refusal and a choice from the demo folder, a
        // choice with a .heic file, and the demo link.
        script.on("participantDialog", PhotoModeAndReimport())
            .on("photoImportDialog", [](QDialog* d) {
                ControlNamed<QLineEdit>(d, "photoSizeEdit")->setText("701");
                Press(d, "choosePhotosButton");
                // A refused size keeps the import dialog open.
                QVERIFY(d->isVisible());
                ControlNamed<QLineEdit>(d, "photoSizeEdit")->setText("300");
                Press(d, "choosePhotosButton");
            })
            .onNext<QFileDialog>(Choose(app.paths.demoPhotos, {"演示.jpg"}))
            .on("photoImportDialog", [](QDialog* d) { Press(d, "choosePhotosButton"); })
            .onNext<QFileDialog>(Choose(src.path(), {"a.jpg", "b.heic"}))
            .on("photoImportDialog", [](QDialog* d) {
                QLabel* demo = ControlNamed<QLabel>(d, "demoPhotosLink");
                // Clicking the demo link asks the question, and yes imports the demo photo.
                QTest::mouseClick(demo, Qt::LeftButton);
            })
            .on("participantDialog", [](QDialog* d) {
                QCOMPARE(ControlNamed<QTableView>(d, "participantTable")->model()->rowCount(), 1);
                Press(d, "okButton");
            });
        ShowParticipantListDialog(nullptr);
        QVERIFY(script.finished());
        // Only the demo photo reaches the saved list, because a.jpg was refused together with
        // b.heic.
        QCOMPARE(Texts(app.participants), QStringList{"演示"});
    }

    // Dialog 388 during an event: the stored size, read-only; the photos are appended.
    void midEventAppendKeepsTheStoredSize() {
        TempProgram program;
        Application& app = program.app();
        QVERIFY(QDir().mkpath(app.paths.photos));
        // An event in progress with one photo entry, size 150 and a narrow ratio of 0.75.
        QVERIFY(TwoHalves(150, 100).save(app.paths.photos + "/张三.jpg.lx", "JPEG"));
        app.participants.push_back(PhotoEntry("张三.jpg"));
        app.listSettings.photoMode = 1;
        app.listSettings.photoSize = 150;
        app.listSettings.lineWidthRatio = 0.75;
        app.eventStarted = 1;
        QTemporaryDir src;
        Save(src.filePath("李四.jpg"), TwoHalves(800, 600));
        MessageResponder messages;
        // OK confirms the append message, and yes answers the question shown when the list dialog
        // is left unsaved.
        messages.answer(IDOK, "已追加 1 条").answer(IDYES, "不保存");
        ModalScript script;
        script.on("participantDialog", [](QDialog* d) { Press(d, "addMidEventButton"); })
            .on("midEventPhotoImportDialog", [](QDialog* d) {
                QLineEdit* size = ControlNamed<QLineEdit>(d, "photoSizeEdit");
                // The stored size is shown and cannot be edited.
                QCOMPARE(size->text(), QString("150"));
                QVERIFY(size->isReadOnly());
                // No demo link is offered in the middle of an event.
                QVERIFY(!d->findChild<QLabel*>(QStringLiteral("demoPhotosLink")));
                Press(d, "choosePhotosButton");
            })
            .onNext<QFileDialog>(Choose(src.path(), {"李四.jpg"}))
            .on("participantDialog", [](QDialog* d) {
                const auto* list = qobject_cast<ParticipantDialog*>(d);
                QCOMPARE(Texts(list->entries()), (QStringList{"张三", "李四"}));
                // The copy is 150×113, adding 150/113 to a and 1 to b. The stored 0.75 makes the
                // one old entry count as 1 over 1/0.75.
                const double expected = (1.0 + 150.0 / 113.0) / (1.0 / 0.75 + 1.0);
                QVERIFY(qFuzzyCompare(list->settings().lineWidthRatio, expected));
                d->reject();
            });
        ShowParticipantListDialog(nullptr);
        QVERIFY(script.finished());
        // 600×150/800 = 112.5 is stored as 113. The copy stays on disk although the list is not
        // saved.
        QCOMPARE(QImageReader(app.paths.photos + "/李四.jpg.lx").size(), QSize(150, 113));
        QCOMPARE(app.participants.size(), std::size_t(1));  // not saved
    }

    void clearFailureTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("advice");
        QTest::addColumn<QString>("text");
        // Every expected text starts with the failure line, the path and a line break.
        const QString head = "清空照片失败：\n/p/照片\n";
        QTest::newRow("denied") << 5 << int(Advice::None) << head + "拒绝访问\n\n您可尝试：\n重新启动下电脑  -  如果有文件在另一个程序中打开，可关闭相关程序或重启下电脑再试。";
        QTest::newRow("denied, run as admin") << 5 << int(Advice::RunAsAdmin) << head + "拒绝访问\n\n您可尝试：\n(1) 以管理员身份重新运行";
        QTest::newRow("denied, log in") << 5 << int(Advice::LogInAsAdmin) << head + "拒绝访问\n\n您可尝试：\n(1) 以管理员身份登录电脑。";
        QTest::newRow("in use") << 32 << int(Advice::RunAsAdmin) << head + "被别的程序占用\n\n您可尝试：\n关闭相关程序，或重启下电脑再试";
        QTest::newRow("locked") << 33 << int(Advice::None) << head + "被别的程序占用";
        // For this row the system's own error text follows the header.
        QTest::newRow("other") << 112 << int(Advice::RunAsAdmin) << head + "\n" + SystemErrorText(112);
    }
    void clearFailureTexts() {
        QFETCH(int, code);
        QFETCH(int, advice);
        QFETCH(QString, text);
        const QString shown = ClearPhotoFolderFailureText("/p/照片", code, Advice(advice));
        // Only the start is compared, so any advice after it does not matter.
        QVERIFY2(shown.startsWith(text), qPrintable(shown));
    }
};

QTEST_MAIN(TestPhotoImport)
#include "test_photo_import.moc"
