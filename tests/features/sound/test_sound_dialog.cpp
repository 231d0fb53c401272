// Dialog 147 and the device chooser, driven as the operator does: the lists,
// adding files, the preview on a real device and its reports, OK and Cancel.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "features/sound/channels_ui.h"
#include "features/sound/sound_dialog_ui.h"
#include "model/records.h"
#include "sound_rig.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

using namespace soundrig;

namespace {

// The default single byte makes the file exist and be non-empty, which is enough for it to be
// listed.
void Touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The sound folder of a kind with a trailing slash, so file names can be appended directly.
QString Folder(SoundKind k) { return SoundFolder(k) + u'/'; }

// Replaces the file chooser with one that always returns path, and restores the default by passing
// an empty function when the guard goes out of scope, so each click inside the scope "picks" path
// without a real dialog.
struct ChooserGuard {
    explicit ChooserGuard(QString path) {
        SetSoundFileChooser([path](QWidget*) { return path; });
    }
    ~ChooserGuard() { SetSoundFileChooser({}); }
};

}  // namespace

class TestSoundDialog : public QObject {
    Q_OBJECT
private slots:

    // Only sound files are listed, so note.txt is dropped and the roll list has two entries with
    // A.wav first; the saved name selects b.mp3.
    void opensWithTheRecord() {
        TempProgram program;
        MessageResponder messages;
        for (const char* n : {"b.mp3", "A.wav", "note.txt"}) Touch(Folder(SoundKind::Roll) + QString::fromUtf8(n));
        Touch(Folder(SoundKind::Music) + QStringLiteral("颁奖A.mp3"));
        Touch(Folder(SoundKind::Music) + QStringLiteral("EnglishSongA.mp3"));
        SoundSettings& s = program.app().sound;
        SetFixedText(s.rollSoundFile, QStringLiteral("b.mp3"));
        // With the stop sound off, its list, add button and preview button start disabled and are
        // enabled by ticking checkbox 1116.
        s.stopSoundEnabled = 0;
        SoundSettingsDialog d;
        auto* roll = ControlById<QComboBox>(&d, 1090);
        QCOMPARE(roll->count(), 2);
        QCOMPARE(roll->itemText(0), QStringLiteral("A.wav"));
        QCOMPARE(roll->currentText(), QStringLiteral("b.mp3"));
        QCOMPARE(ControlById<QComboBox>(&d, 1092)->currentIndex(), -1);  // Stop-01.wav is not in the folder
        QCOMPARE(ControlById<QComboBox>(&d, 1117)->currentText(), QStringLiteral("颁奖A.mp3"));
        QCOMPARE(ControlById<QComboBox>(&d, 1119)->currentText(), QStringLiteral("EnglishSongA.mp3"));
        for (int id : {1092, 1433, 1099}) QVERIFY(!ControlById<QWidget>(&d, id)->isEnabled());
        ControlById<QCheckBox>(&d, 1116)->setChecked(true);
        for (int id : {1092, 1433, 1099}) QVERIFY(ControlById<QWidget>(&d, id)->isEnabled());
        // A fresh record gives 80 on a slider whose range is 35 to 100.
        auto* volume = ControlById<QSlider>(&d, 1096);
        QCOMPARE(volume->minimum(), 35);
        QCOMPARE(volume->maximum(), 100);
        QCOMPARE(volume->value(), 80);
        QCOMPARE(ControlById<QLineEdit>(&d, 1997)->text(), QStringLiteral("默认的音频输出设备"));
        // These are the preview's controls, hidden until a preview plays.
        for (int id : {1448, 1715, 1086, 1722, 2362}) QVERIFY(ControlById<QWidget>(&d, id)->isHidden());
        // Every control has a name a screen reader speaks; the four "添加" differ.
        QSet<QString> names;
        // Fourteen ids into a set of size 14 shows every name is distinct, including the four add
        // buttons.
        for (int id : {1090, 1092, 1117, 1119, 1715, 1431, 1433, 1434, 1436, 1095, 1099, 1118, 1120, 2355})
            names << ControlById<QWidget>(&d, id)->accessibleName();
        QCOMPARE(names.size(), 14);
        QVERIFY(!names.contains(QString()));
        // The slider and the device field get their spoken name from a label whose buddy they are
        // rather than an accessible name.
        for (int id : {1096, 1997}) {
            bool buddy = false;
            for (QLabel* l : d.findChildren<QLabel*>()) buddy = buddy || l->buddy() == ControlById<QWidget>(&d, id);
            QVERIFY(buddy);
        }
    }

    void okSavesAndCancelKeeps() {
        TempProgram program;
        MessageResponder messages;
        Touch(Folder(SoundKind::Stop) + QStringLiteral("ding.wav"));
        {
            SoundSettingsDialog d;
            // Changing a list and then cancelling must not write the settings file.
            ControlById<QComboBox>(&d, 1092)->setCurrentIndex(0);
            d.reject();
        }
        QVERIFY(!QFile::exists(program.app().paths.soundFile));
        SoundSettingsDialog d;
        ControlById<QComboBox>(&d, 1092)->setCurrentIndex(0);
        // Changes to volume and to checkbox 1114 are checked against the saved record below.
        ControlById<QSlider>(&d, 1096)->setValue(50);
        ControlById<QCheckBox>(&d, 1114)->setChecked(false);
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(FixedText(program.app().sound.stopSoundFile), QStringLiteral("ding.wav"));
        QCOMPARE(FixedText(program.app().sound.music1File), QString());  // an empty folder saves an empty name
        QCOMPARE(program.app().sound.volume, 50);
        QCOMPARE(program.app().sound.rollSoundEnabled, 0);
        // Reset the record, load it back from the file and compare the first 1036 bytes raw, so
        // every saved field must survive the round trip.
        const SoundSettings saved = program.app().sound;
        ResetSoundSettings(program.app().sound);
        QVERIFY(LoadSoundSettings());
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&program.app().sound), 1036),
                 QByteArray(reinterpret_cast<const char*>(&saved), 1036));
    }

    // The 64 characters before the extension exceed the 63-character limit named in the refusal.
    void longNamesAreRefused() {
        TempProgram program;
        const QString longName = QString(64, u'长') + QStringLiteral(".mp3");
        Touch(Folder(SoundKind::Roll) + longName);
        SoundSettingsDialog d;
        ControlById<QComboBox>(&d, 1090)->setCurrentIndex(0);
        MessageResponder messages;
        // Two refusals are expected: one from the preview click and one from OK.
        messages.answer(IDOK, QStringLiteral("文件名不可超出 63 个字"));
        messages.answer(IDOK, QStringLiteral("文件名不可超出 63 个字"));
        ControlById<QPushButton>(&d, 1095)->click();  // the preview plays nothing
        QVERIFY(!d.preview());
        d.accept();
        // The refused OK leaves the result Rejected and writes no settings file.
        QCOMPARE(d.result(), int(QDialog::Rejected));  // still open
        QVERIFY(!QFile::exists(program.app().paths.soundFile));
    }

    void manyFilesNoticeOnce() {
        TempProgram program;
        // Twenty-one files in the stop folder trigger a notice about too many files.
        for (int i = 0; i < 21; ++i) Touch(Folder(SoundKind::Stop) + QStringLiteral("s%1.wav").arg(i));
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("停止音效"));
        SoundSettingsDialog d;
        QVERIFY(QTest::qWaitFor([&] { return messages.count() == 1; }, 5000));
        // After the first notice, a further 400 ms shows no second one appears.
        QTest::qWait(400);
        QCOMPARE(messages.count(), 1);
    }

    void addingFiles() {
        TempProgram program;
        QTemporaryDir outside;
        const QString song = outside.filePath(QStringLiteral("新歌.MP3"));
        // The upper-case extension is accepted; the 1300 bytes let the copy be checked byte for
        // byte.
        Touch(song, QByteArray(1300, 's'));
        Touch(outside.filePath(QStringLiteral("clip.mp4")));
        Touch(Folder(SoundKind::Music) + QStringLiteral("old.mp3"));
        SoundSettingsDialog d;
        auto* m1 = ControlById<QComboBox>(&d, 1117);
        auto* m2 = ControlById<QComboBox>(&d, 1119);
        // Selecting old.mp3 in the second music list first shows that adding through the first
        // list leaves that selection alone.
        m2->setCurrentIndex(0);
        MessageResponder messages;
        {
            ChooserGuard pick(song);
            // Button 1434 adds to the first music list: the picked file is copied into the music
            // folder, listed in both music lists and selected only in the first.
            ControlById<QPushButton>(&d, 1434)->click();
        }
        QCOMPARE(messages.count(), 0);
        QCOMPARE(m1->currentText(), QStringLiteral("新歌.MP3"));
        QCOMPARE(m2->count(), 2);
        QCOMPARE(m2->currentText(), QStringLiteral("old.mp3"));  // added to the other list, unselected
        QFile copied(Folder(SoundKind::Music) + QStringLiteral("新歌.MP3"));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray(1300, 's'));
        copied.close();
        // The same name again: asked, overwritten, listed once.
        Touch(song, QByteArray(700, 't'));
        // The copy of the same name now prompts; answering yes overwrites it.
        messages.answer(IDYES, QStringLiteral("是否覆盖"));
        {
            ChooserGuard pick(song);
            // Adding through button 1436 selects the file in the second list, and the first list
            // still holds it once (two entries, not three).
            ControlById<QPushButton>(&d, 1436)->click();
        }
        QCOMPARE(m2->findText(QStringLiteral("新歌.MP3")), m2->currentIndex());
        QCOMPARE(m1->count(), 2);
        // The new size of 700 bytes shows the earlier copy was overwritten.
        QCOMPARE(QFileInfo(copied.fileName()).size(), 700);
        // Refusals: not a sound file, or from inside the data folder.
        messages.answer(IDOK, QStringLiteral("clip.mp4"));
        {
            ChooserGuard pick(outside.filePath(QStringLiteral("clip.mp4")));
            // Button 1431 refuses clip.mp4 because its extension is not a sound type.
            ControlById<QPushButton>(&d, 1431)->click();
        }
        messages.answer(IDOK, QStringLiteral("Lotix_8x_data"));
        {
            ChooserGuard pick(copied.fileName());
            // Button 1433 refuses the copy already in the music folder because it lies inside the
            // data folder named in the message.
            ControlById<QPushButton>(&d, 1433)->click();
        }
        // Neither refused file reaches the roll or stop lists.
        QCOMPARE(ControlById<QComboBox>(&d, 1090)->count(), 0);
        QCOMPARE(ControlById<QComboBox>(&d, 1092)->count(), 0);
    }

    void previewReports_data() {
        QTest::addColumn<QByteArray>("content");  // "" = listed, then deleted
        QTest::addColumn<QString>("fragment");
        QTest::newRow("missing file") << QByteArray() << QStringLiteral("找不到文件");
        QTest::newRow("corrupt mp3") << QByteArray(30000, '\x33') << QStringLiteral("文件是否已损坏");
    }
    void previewReports() {
        QFETCH(QByteArray, content);
        QFETCH(QString, fragment);
        TempProgram program;
        const QString path = Folder(SoundKind::Roll) + QStringLiteral("bad.mp3");
        // The file always exists when the dialog opens, so it is listed even in the row that
        // deletes it afterwards.
        Touch(path, content.isEmpty() ? QByteArray("x") : content);
        SoundSettingsDialog d;
        ControlById<QComboBox>(&d, 1090)->setCurrentIndex(0);
        // Removing it after the dialog is built leaves a listed name with no file behind it.
        if (content.isEmpty()) QFile::remove(path);
        MessageResponder messages;
        messages.answer(IDOK, fragment);
        ControlById<QPushButton>(&d, 1095)->click();
        // A failed preview leaves no preview running and its controls hidden.
        QVERIFY(!d.preview());
        QVERIFY(ControlById<QWidget>(&d, 1715)->isHidden());
        // With no stop sound selected, enabling the stop sound and pressing its preview button
        // must raise the "nothing selected" message.
        messages.answer(IDOK, QStringLiteral("没有选择"));
        ControlById<QComboBox>(&d, 1092)->setCurrentIndex(-1);
        ControlById<QCheckBox>(&d, 1116)->setChecked(true);
        ControlById<QPushButton>(&d, 1099)->click();
    }

    void previewPlaysOnTheWorkingDevice() {
        if (!HaveTestSinks()) QSKIP("no test sinks: run under ./test.sh (tools/sound_server.sh start)");
        TempProgram program;
        MessageResponder messages;
        WriteTone(Folder(SoundKind::Music) + QStringLiteral("m.wav"), 3, 440);
        // The saved device is Lotix-B, not the default Lotix-A, so sound must reach only B.
        SetFixedText(program.app().sound.outputDevice, QStringLiteral("Lotix-B"));
        SoundSettingsDialog d;
        ControlById<QComboBox>(&d, 1117)->setCurrentIndex(0);
        // The monitors take the servers' sink names, which differ from the device descriptions the
        // dialog shows.
        Monitor a(QStringLiteral("lotix_a")), b(QStringLiteral("lotix_b"));
        QVERIFY(a.started() && b.started());
        ControlById<QPushButton>(&d, 1118)->click();
        QVERIFY(d.preview());
        for (int id : {1448, 1715, 1086, 1722, 2362}) QVERIFY(!ControlById<QWidget>(&d, id)->isHidden());
        auto* time = ControlById<QLabel>(&d, 1448);
        // The time label is polled until it shows one second into the three-second tone.
        QVERIFY(QTest::qWaitFor([&] { return time->text().startsWith(QStringLiteral("00:01 / 00:03")); }, 20000));
        // The end of the file stops the preview and hides its controls.
        QVERIFY(QTest::qWaitFor([&] { return ControlById<QWidget>(&d, 1715)->isHidden(); }, 20000));
        QVERIFY(!d.preview());
        // More than 2000 / 20 = 100 loud windows means over two seconds of the tone reached B,
        // while A stayed silent for the whole test.
        QVERIFY(CountLoud(b.Windows()) > 2000 / kWindowMs);
        QVERIFY(AllSilent(a.Windows()));
    }

    void deviceChooser() {
        if (!HaveTestSinks()) QSKIP("no test sinks: run under ./test.sh (tools/sound_server.sh start)");
        TempProgram program;
        SetFixedText(program.app().sound.outputDevice, QStringLiteral("Projector (gone)"));
        SoundSettingsDialog d;
        MessageResponder messages;
        // The three answers are expected in order: the notice naming the missing device, the
        // refusal of OK with nothing selected, and the report naming Lotix-B.
        messages.answer(IDOK, QStringLiteral("Projector (gone)"));  // the chooser names the missing device
        messages.answer(IDOK, QStringLiteral("请在列表中选择"));
        messages.answer(IDOK, QStringLiteral("Lotix-B"));
        ModalScript script;
        // ModalScript runs this when the modal dialog450 opens, so the steps happen while the
        // chooser's own event loop is running.
        script.on(QStringLiteral("dialog450"), [&messages](QDialog* chooser) {
            // The chooser raises its notice about the missing device when it opens; waiting for it
            // keeps the answers in order.
            QVERIFY(QTest::qWaitFor([&] { return messages.count() == 1; }, 5000));
            auto* list = ControlById<QListWidget>(chooser, 2358);
            QVERIFY(ControlById<QRadioButton>(chooser, 2357)->isChecked());
            QVERIFY(list->isEnabled());
            QVERIFY(list->findItems(QStringLiteral("Lotix-A"), Qt::MatchExactly).size() == 1);
            // Control 1 is the chooser's OK button.
            ControlById<QPushButton>(chooser, 1)->click();  // nothing selected: refused, stays open
            QVERIFY(chooser->isVisible());
            list->setCurrentItem(list->findItems(QStringLiteral("Lotix-B"), Qt::MatchExactly).first());
            ControlById<QPushButton>(chooser, 1)->click();
        });
        ControlById<QPushButton>(&d, 2355)->click();
        // finished() shows the scripted lambda actually ran before the chooser closed.
        QVERIFY(script.finished());
        QCOMPARE(d.workingDevice(), QStringLiteral("Lotix-B"));
        QCOMPARE(ControlById<QLineEdit>(&d, 1997)->text(), QStringLiteral("Lotix-B"));
    }
};

QTEST_MAIN(TestSoundDialog)
#include "test_sound_dialog.moc"
