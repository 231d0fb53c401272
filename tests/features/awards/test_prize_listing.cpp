/*
 * Tests of prize-picture folder listing: ListFolderFiles runs on a folder built under a temporary
 * root for each Fixture case, and an award edit dialog opens on a folder whose listing fails.
 * Build creates the files, folders and symbolic links a case needs and returns the folder to list,
 * or an empty string if setup failed. The dialog test checks that the listing error appears only
 * once the dialog is shown, with the code's system text.
 */
#include <unistd.h>

#include <cerrno>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "features/awards/award_dialog_ui.h"
#include "files/folder_listing.h"
#include "platform/error_codes.h"
#include "media/fonts.h"
#include "media/picture.h"
#include "features/awards/award_rules.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

namespace {

enum class Fixture { Missing, MissingParent, Mixed, Loop, LongName };

bool Touch(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

// POSIX symlink stores the target as given, so a relative target resolves from the link's own
// folder.
bool Link(const QString& target, const QString& at) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
}

// Builds the case under root and returns the folder to list.
QString Build(const QString& root, Fixture fixture) {
    switch (fixture) {
        case Fixture::Missing: return root + "/none";
        case Fixture::MissingParent: return root + "/none/deeper";
        case Fixture::Loop:
            // Every lookup through "环" goes round until the system gives up.
            if (!Link("环", root + "/环")) return {};
            return root + "/环/奖品图";
        case Fixture::LongName: return root + '/' + QString(300, u'a');
        case Fixture::Mixed: break;
    }
    const QString dir = root + "/图";
    bool ok = QDir().mkpath(dir + "/folder.png");  // a folder is never a candidate
    // Listing keeps names whose last suffix is a picture suffix, ignoring case; ".ico" counts
    // though it has no stem, while c.txt, noext and a bare "png" do not.
    for (const char* name : {"a.PNG", "b.jpg", "c.txt", "noext", "v.tar.jpeg", ".ico", "png"})
        ok = ok && Touch(dir + '/' + name);
    // link.gif points to a real file and is listed; dangling.bmp points nowhere and is left out.
    ok = ok && Link("a.PNG", dir + "/link.gif") && Link("gone.png", dir + "/dangling.bmp");
    return ok ? dir : QString();
}

}  // namespace

class TestPrizeListing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterEmbeddedFont(); }

    void listFolderFiles_data() {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("code");
        QTest::newRow("missing folder") << Fixture::Missing << QStringList{} << 0;
        QTest::newRow("missing parent") << Fixture::MissingParent << QStringList{} << 0;
        QTest::newRow("mixed suffixes") << Fixture::Mixed
                                        << QStringList{".ico", "a.PNG", "b.jpg", "link.gif", "v.tar.jpeg"} << 0;
        // A missing folder or parent gives an empty list with code 0, while the loop and the
        // 300-character name give their error codes.
        QTest::newRow("link loop") << Fixture::Loop << QStringList{} << WinCodeFromErrno(ELOOP);
        QTest::newRow("name too long") << Fixture::LongName << QStringList{} << ERROR_FILENAME_EXCED_RANGE;
    }
    void listFolderFiles() {
        QFETCH(Fixture, fixture);
        QFETCH(QStringList, names);
        QFETCH(int, code);
        QTemporaryDir root;
        const QString folder = Build(root.path(), fixture);
        QVERIFY(!folder.isEmpty());
        // got starts at -1 so the code must be written even on success.
        int got = -1;
        QStringList listed = ListFolderFiles(folder, kFolderPictureSuffixes, &got);
        listed.sort();  // the file system's order is its own
        QCOMPARE(listed, names);
        QCOMPARE(got, code);
    }

    // A listing that fails for a reason other than access is reported once
    // the dialog is up, and leaves the picture list empty.
    void failedListingIsReportedAfterTheDialogOpens() {
        TempProgram program;
        QVERIFY(Link("环", program.folder() + "/环"));
        program.app().paths.prizePictures = program.folder() + "/环/奖品图";
        MessageResponder messages;
        messages.answer(IDOK, "奖品图枚举报错：\n");
        AwardEditDialog dialog(nullptr, AwardEditDialog::Add, {}, -1);
        dialog.show();
        // No message is shown while the dialog is built, and the combo stays empty; QTRY_COMPARE
        // then runs the event loop until the report appears.
        QCOMPARE(messages.count(), 0);  // not while the dialog is being built
        QCOMPARE(ControlNamed<QComboBox>(&dialog, "prizePictureCombo")->count(), 0);
        QTRY_COMPARE(messages.count(), 1);
        const MessageRequest shown = messages.last();
        QVERIFY2(shown.text.startsWith("奖品图枚举报错：\n"), qPrintable(shown.text));
        QVERIFY2(shown.text.contains(SystemErrorText(WinCodeFromErrno(ELOOP))), qPrintable(shown.text));
        QVERIFY(shown.text.contains("奖品图"));
        // The icon bits of the flags must be the error icon.
        QCOMPARE(shown.flags & 0xF0u, MB_ICONERROR);
    }
};

QTEST_MAIN(TestPrizeListing)
#include "test_prize_listing.moc"
