// The edit mode's area dialogs through their real windows: titles (265),
// other areas (338), rolling area (268) and the semi-transparent frame (438).
// Each flow sets controls, presses OK / 应用 / Cancel and reads the live
// record. With LOTIX_SNAPSHOT_DIR set each dialog is written there as a PNG.
#include <QtTest>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>

#include <cstring>

#include "features/stage/area_dialogs_ui.h"
#include "features/stage/font_dialog_ui.h"
#include "media/fonts.h"
#include "features/stage/frame_dialog_ui.h"
#include "features/stage/rolling_dialog_ui.h"
#include "model/records.h"
#include "model/record_settings.h"
#include "model/screen_settings.h"
#include "support/controls.h"
#include "support/engine_fixture.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

namespace {

// Does nothing unless LOTIX_SNAPSHOT_DIR is set and non-empty, so the tests behave the same with
// or without snapshots. grab() paints the widget into a pixmap saved as <dir>/<name>.png.
void Snapshot(QWidget* w, const QString& name) {
    if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        w->grab().save(dir + "/" + name + ".png");
    }
}

// Copies every byte of the record. A QCOMPARE of two results therefore fails when any field
// changed, including fields the test never names.
template <class T>
QByteArray Bytes(const T& record) {
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

// The template keeps the array length N, so FixedText receives the array itself.
template <std::size_t N>
QString Text(const char16_t (&field)[N]) {
    return FixedText(field);
}

// Buttons are found either by numeric control id or by object name. Both overloads click, which
// emits clicked as a user press would.
void Press(QDialog* d, int id) { ControlById<QPushButton>(d, id)->click(); }
void Press(QDialog* d, const char* name) { ControlNamed<QPushButton>(d, name)->click(); }

// A finished dialog: OK, Apply then Cancel, or Cancel.
enum Finish { Ok, ApplyThenCancel, CancelOnly };

}  // namespace

// init gives every test function and data row a fresh TempProgram and default settings on all
// three screens. The dialogs are then driven through ModalScript as each one opens.
class TestAreaDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> program_;

    // Any screen value other than the main or the play-winners screen selects the
    // play-participants base.
    static ScreenBase& Base(int screen) {
        Application& app = App();
        return screen == kMainScreen ? app.mainScreen.base
               : screen == kPlayWinnersScreen ? app.playWinnersScreen.base
                                              : app.playParticipantsScreen.base;
    }
    // Returns the screen's per-area visibility array, indexed by area constants such as
    // kAreaTitle.
    static int32_t* Shown(int screen) {
        Application& app = App();
        return screen == kMainScreen ? app.mainScreen.shown
               : screen == kPlayWinnersScreen ? app.playWinnersScreen.shown
                                              : app.playParticipantsScreen.shown;
    }

private slots:
    void initTestCase() { QVERIFY(RegisterEmbeddedFont()); }
    // The cancel rows compare against default values such as centre alignment and a shown
    // subtitle, which holds only because of this reset.
    void init() {
        program_ = std::make_unique<TempProgram>();
        for (int s : {kMainScreen, kPlayWinnersScreen, kPlayParticipantsScreen}) ResetScreenSettings(s);
    }
    void cleanup() {
        // Clears the award-settings hook that rollingColumnsOpenTheAwardSettings installs, before
        // the program it refers to is destroyed.
        SetAwardSettingsOpener({});
        program_.reset();
    }

    void titlesWriteOnOkAndApplyOnly_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("finish");
        QTest::newRow("main ok") << kMainScreen << int(Ok);
        QTest::newRow("winners apply, then cancel") << kPlayWinnersScreen << int(ApplyThenCancel);
        QTest::newRow("participants cancel") << kPlayParticipantsScreen << int(CancelOnly);
    }
    void titlesWriteOnOkAndApplyOnly() {
        QFETCH(int, screen);
        QFETCH(int, finish);
        // The play screens use their own title and subtitle areas, not the main screen's.
        const int titleArea = screen == kMainScreen ? int(kAreaTitle) : int(kAreaPlayTitle);
        const int subtitleArea = screen == kMainScreen ? int(kAreaSubtitle) : int(kAreaPlaySubtitle);
        const QString oldTitle = Text(Base(screen).titleText);
        // 80 characters, longer than the title field can hold.
        const QString longTitle(80, QChar(u'奖'));
        int applied = 0;
        // The steps run in the order they are added, one per dialog opening: dialog265, then
        // dialog276 opened from it, then dialog265 again. script.finished() later checks that
        // every step ran.
        ModalScript script;
        script.on("dialog265", [&](QDialog* d) {
            QCOMPARE(ControlById<QLineEdit>(d, 1642)->text(), oldTitle);
            ControlById<QLineEdit>(d, 1642)->setText(longTitle);
            ControlById<QLineEdit>(d, 1646)->setText(QStringLiteral("副标题新"));
            ControlById<QCheckBox>(d, 1645)->setChecked(false);
            Press(d, 1644);  // alignment of the main title
        });
        // The checks at the end expect these two choices to give right and bottom alignment.
        script.on("dialog276", [](QDialog* d) {
            ControlById<QRadioButton>(d, 1603)->click();
            ControlById<QRadioButton>(d, 1606)->click();
            Press(d, "okButton");
        });
        script.on("dialog265", [&](QDialog* d) {
            Snapshot(d, QStringLiteral("dialog265_%1").arg(screen));
            if (finish == ApplyThenCancel) {
                // Pressing 1649 must call the apply callback exactly once.
                Press(d, 1649);
                QCOMPARE(applied, 1);
                // What follows the Apply is dropped by the Cancel.
                ControlById<QLineEdit>(d, 1642)->setText(QStringLiteral("丢弃"));
                // Edited after the Apply, then cancelled, so none of this may reach the record;
                // the checks below still expect longTitle.
                ControlById<QCheckBox>(d, 1641)->setChecked(false);
            }
            Press(d, finish == Ok ? "okButton" : "cancelButton");
        });
        // The dialog returns true only when closed with OK. The lambda counts apply callbacks.
        QCOMPARE(RunTitlesDialog(nullptr, screen, [&] { ++applied; }), finish == Ok);
        QVERIFY(script.finished());
        const ScreenBase& base = Base(screen);
        if (finish == CancelOnly) {
            QCOMPARE(applied, 0);
            QCOMPARE(Text(base.titleText), oldTitle);
            QCOMPARE(Shown(screen)[subtitleArea], 1);
            QCOMPARE(int(base.titleAlign.horizontal), int(kAlignCenter));
            return;
        }
        // OK and Apply each call the callback once, so both kinds of row expect one call.
        QCOMPARE(applied, 1);
        QCOMPARE(Text(base.titleText), longTitle.left(63));  // the record keeps 63 characters
        QCOMPARE(Text(base.subtitleText), QStringLiteral("副标题新"));
        // The title area stays shown and the subtitle area ends hidden.
        QCOMPARE(Shown(screen)[titleArea], 1);
        QCOMPARE(Shown(screen)[subtitleArea], 0);
        QCOMPARE(int(base.titleAlign.horizontal), int(kAlignRight));
        QCOMPARE(int(base.titleAlign.vertical), int(kAlignBottom));
    }

    // The font buttons edit the copy: Cancel after a font change leaves the style.
    void titlesFontGoesThroughTheCopy_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void titlesFontGoesThroughTheCopy() {
        QFETCH(bool, ok);
        // The value before the dialog, to compare against in the cancel row.
        const int before = Base(kMainScreen).subtitleStyle.size;
        MessageResponder messages(MessageResponder::AnswerDefault);  // a face missing here is only reported
        ModalScript script;
        // Clicks 1647 in the first opening of dialog265, which the next step expects to open
        // fontDialog.
        script.click("dialog265", 1647);
        script.on("fontDialog", [](QDialog* d) {
            // The size is typed as a user would: select all, delete, then type 33.
            auto* size = ControlNamed<QLineEdit>(d, "sizeCombo");
            size->selectAll();
            QTest::keyClick(size, Qt::Key_Delete);
            QTest::keyClicks(size, QStringLiteral("33"));
            Press(d, "okButton");
        });
        script.click("dialog265", ok ? "okButton" : "cancelButton");
        RunTitlesDialog(nullptr, kMainScreen, {});
        QVERIFY(script.finished());
        // The size reaches the record only through the dialog's OK.
        QCOMPARE(Base(kMainScreen).subtitleStyle.size, ok ? 33 : before);
    }

    void otherAreasWriteOnOkOnly_data() {
        QTest::addColumn<int>("finish");
        QTest::newRow("ok") << int(Ok);
        QTest::newRow("apply, then cancel") << int(ApplyThenCancel);
        QTest::newRow("cancel") << int(CancelOnly);
    }
    void otherAreasWriteOnOkOnly() {
        QFETCH(int, finish);
        // A full copy, compared byte by byte in the cancel row.
        const MainScreenSettings before = App().mainScreen;
        int applied = 0;
        ModalScript script;
        script.on("dialog338", [](QDialog* d) {
            ControlById<QComboBox>(d, 1670)->setCurrentIndex(4);
            ControlById<QCheckBox>(d, 1664)->setChecked(false);
            // Opens dialog475 for the prize picture border, which has a width range of 1 to 50.
            Press(d, 1672);  // the prize picture's border
        });
        script.on("dialog475", [](QDialog* d) {
            auto* width = ControlById<QSlider>(d, 1612);
            QCOMPARE(width->minimum(), 1);
            QCOMPARE(width->maximum(), 50);
            width->setValue(30);
            Press(d, "okButton");
        });
        script.click("dialog338", 1677);  // the draw button's border
        // The same dialog id, opened for the draw button's border, has different limits: 0 to 100.
        script.on("dialog475", [](QDialog* d) {
            auto* width = ControlById<QSlider>(d, 1612);
            QCOMPARE(width->minimum(), 0);
            QCOMPARE(width->maximum(), 100);
            width->setValue(0);
            Press(d, "okButton");
        });
        // 1678 opens a colour dialog. onNext handles the next QColorDialog, whatever its name, and
        // accepts the chosen colour.
        script.on("dialog338", [](QDialog* d) { ControlById<QAbstractButton>(d, 1678)->click(); });
        script.onNext<QColorDialog>([](QColorDialog* c) {
            c->setCurrentColor(QColor(200, 30, 60));
            c->accept();
        });
        script.on("dialog338", [&](QDialog* d) {
            Snapshot(d, "dialog338");
            // No draw button, no colour to choose.
            ControlById<QCheckBox>(d, 1675)->setChecked(false);
            QVERIFY(ControlById<QWidget>(d, 1678)->isHidden());
            if (finish == ApplyThenCancel) {
                Press(d, 1680);
                // Changed after the Apply and then cancelled, so the stored progressFormat must
                // stay 4.
                ControlById<QComboBox>(d, 1670)->setCurrentIndex(1);
            }
            Press(d, finish == Ok ? "okButton" : "cancelButton");
        });
        RunOtherAreasDialog(nullptr, [&] { ++applied; });
        QVERIFY(script.finished());
        const MainScreenSettings& s = App().mainScreen;
        if (finish == CancelOnly) {
            // Cancel without Apply leaves every byte of the settings as before, including the
            // borders edited in the sub-dialogs.
            QCOMPARE(Bytes(s), Bytes(before));
            QCOMPARE(applied, 0);
            return;
        }
        // From here on, OK and Apply-then-Cancel must store the same values.
        QCOMPARE(applied, 1);
        QCOMPARE(s.progressFormat, 4);
        QCOMPARE(s.shown[kAreaPrizeName], 0);
        QCOMPARE(s.shown[kAreaButton], 0);
        QCOMPARE(s.shown[kAreaAwardName], 1);
        QCOMPARE(s.prizePictureBorder.widthPermille, 30);
        QCOMPARE(s.buttonBorder.widthPermille, 0);
        // A width of 0 is stored along with this border's upper limit of 100.
        QCOMPARE(s.buttonBorder.maxWidth, 100);
        QCOMPARE(s.buttonColor, ColorRef(200, 30, 60));
        // Nothing outside the dialog's fields moved.
        QCOMPARE(Bytes(s.areas), Bytes(before.areas));
        QCOMPARE(s.rollingSpeed, before.rollingSpeed);
    }

    void rollingPrivacyIsClampedAndWrittenBack_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("storedStart");
        QTest::addColumn<int>("storedCount");
        // The start is raised to at least 1 and the count capped at 95: 0 becomes 1, 99 and 100
        // become 95, empty becomes 1. 7, 95 and 1 are kept.
        QTest::newRow("0 and 99") << "0" << "99" << 1 << 95;
        QTest::newRow("inside") << "7" << "95" << 7 << 95;
        QTest::newRow("empty and 100") << "" << "100" << 1 << 95;
        QTest::newRow("1 and 1") << "1" << "1" << 1 << 1;
    }
    void rollingPrivacyIsClampedAndWrittenBack() {
        QFETCH(QString, start);
        QFETCH(QString, count);
        QFETCH(int, storedStart);
        QFETCH(int, storedCount);
        ModalScript script;
        script.on("dialog268", [&](QDialog* d) {
            auto* on = ControlById<QCheckBox>(d, 1696);
            // The start box stays disabled until privacy is switched on.
            QVERIFY(!ControlById<QLineEdit>(d, 1697)->isEnabled());
            on->setChecked(true);
            QVERIFY(ControlById<QLineEdit>(d, 1697)->isEnabled());
            ControlById<QLineEdit>(d, 1697)->setText(start);
            ControlById<QLineEdit>(d, 1698)->setText(count);
            // 1704 writes the clamped values to the live record. The later Cancel does not undo
            // them, as the checks after the dialog show.
            Press(d, 1704);
            // The boxes show what was stored.
            QCOMPARE(ControlById<QLineEdit>(d, 1697)->text(), QString::number(storedStart));
            QCOMPARE(ControlById<QLineEdit>(d, 1698)->text(), QString::number(storedCount));
            Press(d, "cancelButton");
        });
        RunRollingAreaDialog(nullptr, {});
        QVERIFY(script.finished());
        QCOMPARE(App().mainScreen.privacyOn, 1);
        QCOMPARE(App().mainScreen.privacyStart, storedStart);
        QCOMPARE(App().mainScreen.privacyCount, storedCount);
    }

    // OK stores every control; Cancel stores none.
    void rollingStoresEverythingOnOk_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void rollingStoresEverythingOnOk() {
        QFETCH(bool, ok);
        const MainScreenSettings before = App().mainScreen;
        int applied = 0;
        ModalScript script;
        script.on("dialog268", [](QDialog* d) {
            ControlById<QSlider>(d, 1686)->setValue(9);
            ControlById<QSlider>(d, 1687)->setValue(2);
            ControlById<QCheckBox>(d, 1688)->setChecked(false);
            auto* nameHeight = ControlById<QSlider>(d, 1691);
            nameHeight->setValue(7);
            // The label beside slider 1691 shows 20% at value 7 and 10% at value 0.
            QCOMPARE(d->findChild<QLabel*>("1691v")->text(), QStringLiteral("20%"));
            nameHeight->setValue(0);
            QCOMPARE(d->findChild<QLabel*>("1691v")->text(), QStringLiteral("10%"));
            // The name may reach into the gap only while names are shown.
            ControlById<QCheckBox>(d, 1690)->setChecked(false);
            QVERIFY(!ControlById<QCheckBox>(d, 1693)->isEnabled());
            ControlById<QCheckBox>(d, 1699)->setChecked(true);
            // Switching 1699 on enables 1702.
            QVERIFY(ControlById<QCheckBox>(d, 1702)->isEnabled());
            ControlById<QRadioButton>(d, 1701)->click();
            ControlById<QCheckBox>(d, 1702)->setChecked(true);
            QVERIFY(!ControlById<QCheckBox>(d, 1705)->isChecked());  // the fingerprint starts off
            ControlById<QCheckBox>(d, 1705)->setChecked(true);
            Press(d, 1689);  // the photos' border
        });
        script.on("dialog476", [](QDialog* d) {
            QCOMPARE(ControlById<QSlider>(d, 1612)->maximum(), 20);
            ControlById<QSlider>(d, 1612)->setValue(17);
            Press(d, "okButton");
        });
        // Opens dialog412, whose radio 1601 must give left horizontal alignment while the vertical
        // alignment stays as before.
        script.click("dialog268", 1684);
        script.on("dialog412", [](QDialog* d) {
            ControlById<QRadioButton>(d, 1601)->click();
            Press(d, "okButton");
        });
        script.on("dialog268", [&](QDialog* d) {
            Snapshot(d, "dialog268");
            Press(d, ok ? "okButton" : "cancelButton");
        });
        // The return value follows the button: true for OK, false for Cancel.
        QCOMPARE(RunRollingAreaDialog(nullptr, [&] { ++applied; }), ok);
        QVERIFY(script.finished());
        const MainScreenSettings& s = App().mainScreen;
        if (!ok) {
            QCOMPARE(Bytes(s), Bytes(before));
            // The fingerprint setting lives outside MainScreenSettings, in its own file, so it is
            // checked separately: after Cancel it is still off and no file exists.
            QVERIFY(!ShowRecordFingerprint());
            QVERIFY(!QFile::exists(RecordFingerprintSettingPath()));
            return;
        }
        QCOMPARE(applied, 1);
        // OK switches the fingerprint on and writes its file.
        QVERIFY(ShowRecordFingerprint());
        QVERIFY(QFile::exists(RecordFingerprintSettingPath()));
        QCOMPARE(s.lineSpacing, 9);
        QCOMPARE(s.columnSpacing, 2);
        QCOMPARE(s.photoStretch, 0);
        QCOMPARE(s.photoNameStep, 0);
        QCOMPARE(s.photoNameShown, 0);
        QCOMPARE(s.sequenceShown, 1);
        QCOMPARE(s.sequenceStyle, 1);
        QCOMPARE(s.sequenceSpace, 1);
        QCOMPARE(s.photoBorder.widthPermille, 17);
        // The photo border's lower width limit is stored as 1.
        QCOMPARE(s.photoBorder.minWidth, 1);
        QCOMPARE(int(s.rollingAlign.horizontal), int(kAlignLeft));
        QCOMPARE(int(s.rollingAlign.vertical), int(before.rollingAlign.vertical));
    }

    void rollingSpeedRestartsARunningRoll_data() {
        QTest::addColumn<bool>("rolling");
        QTest::newRow("rolling") << true;
        QTest::newRow("idle") << false;
    }
    void rollingSpeedRestartsARunningRoll() {
        QFETCH(bool, rolling);
        // Sets the flags directly, without a real event.
        App().eventStarted = rolling;
        App().rolling = rolling;
        if (rolling) Session().RestartRollTimer();  // 20 ms at the default 50
        ModalScript script;
        script.on("dialog268", [](QDialog* d) {
            auto* speed = ControlById<QSlider>(d, 1681);
            QCOMPARE(speed->minimum(), 5);
            QCOMPARE(speed->maximum(), 100);
            speed->setValue(8);
            // The speed is applied before Cancel, so 8 stays in the record.
            Press(d, 1704);
            Press(d, "cancelButton");
        });
        RunRollingAreaDialog(nullptr, {});
        QVERIFY(script.finished());
        QCOMPARE(App().mainScreen.rollingSpeed, 8);
        // The period is 1000 / speed: 1000 / 50 gives 20 ms, 1000 / 8 gives 125 ms. An idle
        // program reports 0, so applying the speed does not start a roll.
        QCOMPARE(drawfix::RollTimerPeriod(), rolling ? 125 : 0);
        // Stops the timer and clears the flags before the next test.
        Session().CancelRoll();
        App().eventStarted = App().rolling = false;
    }

    void rollingColumnsOpenTheAwardSettings() {
        QList<QWidget*> owners;
        // The hook records who asked. The dialog itself must be the owner, and only once.
        SetAwardSettingsOpener([&](QWidget* owner) { owners << owner; });
        ModalScript script;
        script.on("dialog268", [&](QDialog* d) {
            Press(d, 1685);
            QCOMPARE(owners, QList<QWidget*>{d});
            Press(d, "cancelButton");
        });
        RunRollingAreaDialog(nullptr, {});
        QVERIFY(script.finished());
    }

    void linksShowTheirNotes_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("fragment");
        // Each row names a dialog, a link label's id and a piece of text from the note that link
        // shows.
        QTest::newRow("file-name height") << "dialog268" << 1694 << "按最长的一个文件名来计算字号";
        QTest::newRow("over the gap") << "dialog268" << 1695 << "文件名宽度扩展为滚动区的宽度";
        QTest::newRow("sequence") << "dialog268" << 1703 << "第1位: 张三";
        QTest::newRow("speed") << "dialog268" << 1682 << "每秒滚动的次数";
        QTest::newRow("prize picture") << "dialog338" << 1674 << "改奖项名/奖品图，到奖项设置里";
        QTest::newRow("results area") << "dialog338" << 1679 << "不含公示区，按快捷键播放结果";
    }
    void linksShowTheirNotes() {
        QFETCH(QString, dialog);
        QFETCH(int, link);
        QFETCH(QString, fragment);
        MessageResponder messages;
        // The note is answered with OK when it matches the fragment. The single message counted
        // below proves the link showed it.
        messages.answer(IDOK, fragment);
        ModalScript script;
        script.on(dialog, [&](QDialog* d) {
            QTest::mouseClick(ControlById<QLabel>(d, link), Qt::LeftButton);
            Press(d, "cancelButton");
        });
        // Any name other than dialog268 runs the other-areas dialog.
        if (dialog == "dialog268")
            RunRollingAreaDialog(nullptr, {});
        else
            RunOtherAreasDialog(nullptr, {});
        QVERIFY(script.finished());
        QCOMPARE(messages.count(), 1);
    }

    void frameAdjustments_data() {
        QTest::addColumn<int>("what");
        // what selects width, height, left-right or up-down, in row order 0 to 3.
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QList<int>>("expected");  // from 138,190 - 1228,635 on 1366 x 768
        QTest::newRow("width +8") << 0 << 8 << QList<int>{138, 190, 1236, 635};
        QTest::newRow("height -3") << 1 << -3 << QList<int>{138, 190, 1228, 632};
        QTest::newRow("left-right -9") << 2 << -9 << QList<int>{129, 190, 1219, 635};
        QTest::newRow("up-down +8") << 3 << 8 << QList<int>{138, 198, 1228, 643};
        // Past the canvas the frame is pushed back inside; past its limits it stops.
        QTest::newRow("up-down past the top") << 3 << -200 << QList<int>{138, 0, 1228, 445};
        // The width is capped at 95% of 1366, which is 1297. The right edge at 138 + 1297 = 1435
        // would pass 1366, so the frame shifts back to 69 to 1366.
        QTest::newRow("width past 95%") << 0 << 400 << QList<int>{69, 190, 1366, 635};
        // The height stops at 12% of 768, which is 92, so the bottom becomes 190 + 92 = 282.
        QTest::newRow("height below 12%") << 1 << -400 << QList<int>{138, 190, 1228, 282};
    }
    void frameAdjustments() {
        QFETCH(int, what);
        QFETCH(int, pixels);
        QFETCH(QList<int>, expected);
        // AdjustFrame works on this copy; the stored record is not touched.
        StageArea frame = App().mainScreen.base.frame;
        AdjustFrame(frame, what, pixels, QSize(1366, 768));
        QCOMPARE((QList<int>{frame.left, frame.top, frame.right, frame.bottom}), expected);
    }

    // 加 on 上下 with a step of 8 moves the frame down 8 pixels, at once.
    void frameDialogChangesTheLiveRecord() {
        // RunFrameDialog edits this base in place, so the checks inside the dialog read the live
        // record.
        ScreenBase& base = App().playWinnersScreen.base;
        const StageArea before = base.frame;
        int changes = 0;
        ModalScript script;
        script.on("dialog438", [&](QDialog* d) {
            // The slider shows 255 minus the alpha.
            QCOMPARE(ControlById<QSlider>(d, 1623)->value(), 255 - base.frameAlpha);
            QCOMPARE(ControlById<QComboBox>(d, 1627)->currentText(), QStringLiteral("8像素"));
            ControlById<QListWidget>(d, 1626)->setCurrentRow(3);  // 上下
            Press(d, 1628);
            QCOMPARE(base.frame.top, before.top + 8);
            QCOMPARE(base.frame.bottom, before.bottom + 8);
            // Each change calls the callback once; this is the first.
            QCOMPARE(changes, 1);
            ControlById<QListWidget>(d, 1626)->setCurrentRow(0);  // 宽度
            ControlById<QComboBox>(d, 1627)->setCurrentIndex(2);  // 3像素
            Press(d, 1629);
            // A width change moves only the right edge: 3 px in, at the 3像素 step.
            QCOMPARE(base.frame.right, before.right - 3);
            ControlById<QSlider>(d, 1623)->setValue(200);
            // The slider at 200 stores 255 - 200 = 55.
            QCOMPARE(base.frameAlpha, 55);
            Snapshot(d, "dialog438");
            // Hidden, the frame's other controls rest.
            ControlById<QCheckBox>(d, 1621)->setChecked(false);
            QCOMPARE(base.frameShown, 0);
            for (int id : {1622, 1623, 1625, 1628, 1629}) QVERIFY(!ControlById<QWidget>(d, id)->isEnabled());
            // click() on a disabled button does nothing, so no border dialog opens and no script
            // step is used.
            Press(d, 1625);  // disabled: nothing opens
            Press(d, "closeButton");
        });
        RunFrameDialog(nullptr, base, QSize(1366, 768), [&] { ++changes; });
        QVERIFY(script.finished());
        // Four change notifications: the move, the width change, the alpha and hiding the frame.
        QCOMPARE(changes, 4);
    }

    void frameDefaultsAfterTheQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << IDYES;
        QTest::newRow("no") << IDNO;
    }
    void frameDefaultsAfterTheQuestion() {
        QFETCH(int, answer);
        ScreenBase& base = App().mainScreen.base;
        base.frameShown = 0;
        base.frameColor = ColorRef(1, 2, 3);
        base.frameAlpha = 200;
        base.frameBorder = {0, 9, ColorRef(4, 5, 6), 40, 0, 10};
        // Moves the frame so that the check below can show the rectangle is kept.
        base.frame.top += 16;
        const ScreenBase before = base;
        MessageResponder messages;
        // The question containing this text gets the answer from the row.
        messages.answer(answer, QStringLiteral("恢复为默认值"));
        ModalScript script;
        script.on("dialog438", [&](QDialog* d) {
            Press(d, 1630);
            // The controls follow the record.
            QCOMPARE(ControlById<QCheckBox>(d, 1621)->isChecked(), answer == IDYES);
            // Yes restores alpha 80, so the slider shows 255 - 80 = 175. No keeps 200, so it shows
            // 55.
            QCOMPARE(ControlById<QSlider>(d, 1623)->value(), answer == IDYES ? 175 : 55);
            Press(d, "closeButton");
        });
        RunFrameDialog(nullptr, base, QSize(1366, 768), {});
        QVERIFY(script.finished());
        if (answer != IDYES) {
            // No leaves every byte of the base as it was.
            QCOMPARE(Bytes(base), Bytes(before));
            return;
        }
        QCOMPARE(base.frameShown, 1);
        QCOMPARE(base.frameColor, ColorRef(128, 128, 128));
        QCOMPARE(base.frameAlpha, 80);
        // The border that the Yes answer must restore.
        const RoundedBorder border{1, 0, ColorRef(192, 192, 192), 2, 0, 10};
        QCOMPARE(Bytes(base.frameBorder), Bytes(border));
        QCOMPARE(base.frame.top, before.frame.top);  // the rectangle stays
    }

    // The frame's border dialog is limited to widths 0 to 10, unlike the other border dialogs.
    void frameBorderHasTheFrameLimits() {
        ScreenBase& base = App().mainScreen.base;
        ModalScript script;
        // 1625 opens dialog404 while the frame is shown.
        script.click("dialog438", 1625);
        script.on("dialog404", [](QDialog* d) {
            auto* width = ControlById<QSlider>(d, 1612);
            QCOMPARE(width->minimum(), 0);
            QCOMPARE(width->maximum(), 10);
            width->setValue(6);
            Press(d, "okButton");
        });
        script.click("dialog438", "closeButton");
        RunFrameDialog(nullptr, base, QSize(1366, 768), {});
        QVERIFY(script.finished());
        QCOMPARE(base.frameBorder.widthPermille, 6);
    }
};

// QTEST_MAIN builds the application object that the dialogs and colour pickers need.
QTEST_MAIN(TestAreaDialogs)
#include "test_area_dialogs.moc"
