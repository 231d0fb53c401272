// The alignment and rounded-border dialogs through their real windows:
// values in, buttons pressed, the record that comes back. With
// LOTIX_SNAPSHOT_DIR set each dialog is written there as a PNG.
#include <QtTest>

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "features/stage/shape_dialogs_ui.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/modal_script.h"

namespace {

void Snapshot(QWidget* w, const QString& name) {
    if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        w->grab().save(dir + "/" + name + ".png");
    }
}

// Builds the record with its last two fields zero. The border tests read those two fields back as
// `minWidth` and `maxWidth`, so zero here shows that the dialog writes the caller's bounds into
// them.
RoundedBorder Border(int on, int width, uint32_t color, int radius) {
    return RoundedBorder{on, width, color, radius, 0, 0};
}

}  // namespace

class TestShapeDialogs : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the dialog number, the two radio ids clicked and the pair expected back. From
    // the rows, 1601/1602/1603 give horizontal 0/1/2 and 1604/1605/1606 give vertical 0/1/2. For
    // example, "other left bottom" clicks 1601 and 1606 and expects 0 and 2.
    void alignmentReturnsThePair_data() {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("hClick");
        QTest::addColumn<int>("vClick");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("v");
        // Starting from centre/middle each time; the ids are 左中右 1601-1603, 上中下 1604-1606.
        QTest::newRow("titles left top") << 276 << 1601 << 1604 << 0 << 0;
        QTest::newRow("logo right bottom") << 472 << 1603 << 1606 << 2 << 2;
        QTest::newRow("other left bottom") << 474 << 1601 << 1606 << 0 << 2;
        QTest::newRow("rolling right top") << 412 << 1603 << 1604 << 2 << 0;
        // Clicks the buttons that are already checked, so OK must still return true and leave the
        // pair at 1,1.
        QTest::newRow("unchanged") << 276 << 1602 << 1605 << 1 << 1;
    }
    void alignmentReturnsThePair() {
        QFETCH(int, dialog);
        QFETCH(int, hClick);
        QFETCH(int, vClick);
        // The starting pair is checked inside the handler as radio buttons 1602 and 1605, before
        // any click.
        TextAlign align{kAlignCenter, kAlignMiddle};
        ModalScript script;
        // The handler runs while the dialog sits in its own exec. It checks the start, clicks, and
        // presses OK, which ends the exec that `AlignmentDialog` started.
        script.on(DialogName(dialog), [&](QDialog* d) {
            QVERIFY(ControlById<QRadioButton>(d, 1602)->isChecked());
            QVERIFY(ControlById<QRadioButton>(d, 1605)->isChecked());
            // Only the rolling block's dialog carries the note and its link.
            QCOMPARE(d->findChild<QLabel*>("1607") != nullptr, dialog == kAlignRollingDialog);
            ControlById<QRadioButton>(d, hClick)->click();
            ControlById<QRadioButton>(d, vClick)->click();
            // Taken after the clicks, so the picture shows the chosen pair.
            Snapshot(d, DialogName(dialog));
            ControlNamed<QPushButton>(d, "okButton")->click();
        });
        // The pair is passed by reference and compared after the dialog returns, so OK must both
        // return true and write the two values.
        QVERIFY(AlignmentDialog(nullptr, dialog, align));
        // Confirms the handler really ran. Without it, a dialog that never opened would skip every
        // check inside the lambda.
        QVERIFY(script.finished());
        QFETCH(int, h);
        QFETCH(int, v);
        QCOMPARE(int(align.horizontal), h);
        QCOMPARE(int(align.vertical), v);
    }

    // Starts from right/top, which the dialog must show as 1603 and 1604. It then clicks other
    // buttons and cancels: the call returns false and the pair keeps its starting values.
    void alignmentCancelLeavesThePair() {
        TextAlign align{kAlignRight, kAlignTop};
        ModalScript script;
        script.on(DialogName(kAlignTitlesDialog), [](QDialog* d) {
            QVERIFY(ControlById<QRadioButton>(d, 1603)->isChecked());
            QVERIFY(ControlById<QRadioButton>(d, 1604)->isChecked());
            ControlById<QRadioButton>(d, 1601)->click();
            ControlById<QRadioButton>(d, 1606)->click();
            ControlNamed<QPushButton>(d, "cancelButton")->click();
        });
        QVERIFY(!AlignmentDialog(nullptr, kAlignTitlesDialog, align));
        QCOMPARE(int(align.horizontal), int(kAlignRight));
        QCOMPARE(int(align.vertical), int(kAlignTop));
    }

    // Each row passes a width range and a starting width, and names the width and page step the
    // slider must open with. "photo 1-20, too wide" starts at 35 and opens at the maximum 20.
    // "prize picture 1-50, zero" starts at 0 and opens at the minimum 1. The page steps in these
    // rows match (high − low) / 10 in integer division: 1–50 gives 49/10 = 4.
    void borderLimitsFollowTheCaller_data() {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("shown");  // the width the trackbar opens with
        QTest::addColumn<int>("page");
        QTest::newRow("logo 1-50") << 473 << 1 << 50 << 20 << 20 << 4;
        QTest::newRow("photo 1-20, too wide") << 476 << 1 << 20 << 35 << 20 << 1;
        QTest::newRow("frame 0-10") << 404 << 0 << 10 << 0 << 0 << 1;
        // Dialog 475 appears in two rows with different bounds, so the limits come from the caller
        // and not from the dialog number.
        QTest::newRow("button 0-100") << 475 << 0 << 100 << 75 << 75 << 10;
        QTest::newRow("prize picture 1-50, zero") << 475 << 1 << 50 << 0 << 1 << 4;
    }
    void borderLimitsFollowTheCaller() {
        QFETCH(int, dialog);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, start);
        QFETCH(int, shown);
        QFETCH(int, page);
        // The radius of 5 is what the 1615 label must show as "圆角大小 5%".
        RoundedBorder border = Border(1, start, ColorRef(210, 210, 210), 5);
        ModalScript script;
        script.on(DialogName(dialog), [&](QDialog* d) {
            auto* width = ControlById<QSlider>(d, 1612);
            QCOMPARE(width->minimum(), low);
            QCOMPARE(width->maximum(), high);
            QCOMPARE(width->pageStep(), page);
            QCOMPARE(width->value(), shown);
            // The width label shows the clamped width, not the start value. For the too-wide row
            // it must read 20, not 35.
            QCOMPARE(ControlById<QLabel>(d, 1613)->text(), QStringLiteral("边框粗细 %1‰").arg(shown));
            QCOMPARE(ControlById<QLabel>(d, 1615)->text(), QStringLiteral("圆角大小 5%"));
            // The upper bound goes into the file name, so the two rows for dialog 475 (bounds 100
            // and 50) write separate pictures.
            Snapshot(d, DialogName(dialog) + "_" + QString::number(high));
            ControlNamed<QPushButton>(d, "okButton")->click();
        });
        // OK with no edits still writes the clamped width and both bounds into the record. That is
        // what the three checks below read.
        QVERIFY(RoundedBorderDialog(nullptr, dialog, border, low, high));
        QCOMPARE(border.widthPermille, shown);
        QCOMPARE(border.minWidth, low);
        QCOMPARE(border.maxWidth, high);
    }

    void borderEditsComeBackOnOkOnly_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void borderEditsComeBackOnOkOnly() {
        QFETCH(bool, ok);
        // Kept unchanged so the cancel case can compare the record byte for byte.
        const RoundedBorder before = Border(1, 5, ColorRef(192, 192, 192), 2);
        RoundedBorder border = before;
        ModalScript script;
        // Three handlers are queued in order: this border dialog, the colour chooser it opens,
        // then the same border dialog again once the chooser returns.
        script.on(DialogName(kBorderPhotoDialog), [&](QDialog* d) {
            // `setValue` moves the slider directly. The radius label must follow at once, as the
            // check after 40 shows.
            ControlById<QSlider>(d, 1612)->setValue(12);
            auto* radius = ControlById<QSlider>(d, 1614);
            radius->setValue(40);
            QCOMPARE(ControlById<QLabel>(d, 1615)->text(), QStringLiteral("圆角大小 40%"));
            ControlById<QAbstractButton>(d, 1616)->click();  // opens the colour chooser
        });
        // Matched by type rather than name. It picks a colour and accepts, so the border dialog
        // receives (10, 20, 30).
        script.onNext<QColorDialog>([](QColorDialog* c) {
            c->setCurrentColor(QColor(10, 20, 30));
            c->accept();
        });
        script.on(DialogName(kBorderPhotoDialog), [&](QDialog* d) {
            // Switching the border off greys out everything that belongs to it.
            auto* on = ControlById<QCheckBox>(d, 1611);
            on->setChecked(false);
            // Controls 1612, 1614 and 1616 are the width slider, the radius slider and the colour
            // button changed above.
            for (int id : {1612, 1614, 1616}) QVERIFY(!ControlById<QWidget>(d, id)->isEnabled());
            // The same edits end with OK or Cancel depending on the row, so only the button
            // decides whether they come back.
            ControlNamed<QPushButton>(d, ok ? "okButton" : "cancelButton")->click();
        });
        // The chooser's own modal loop returns to the border dialog, which the
        // script meets a second time.
        QCOMPARE(RoundedBorderDialog(nullptr, kBorderPhotoDialog, border, 1, 20), ok);
        QVERIFY(script.finished());
        if (!ok) {
            // Compares the whole record as bytes, so a write to any field during a cancelled run
            // fails the test.
            QCOMPARE(QByteArray((const char*)&border, sizeof border), QByteArray((const char*)&before, sizeof before));
            return;
        }
        // Enabled reads 0 because the box was unchecked last. Width, radius and colour keep their
        // edits even though their controls were disabled when OK was pressed.
        QCOMPARE(border.enabled, 0);
        QCOMPARE(border.widthPermille, 12);
        QCOMPARE(border.radiusPercent, 40);
        QCOMPARE(border.color, ColorRef(10, 20, 30));
    }

    // Each row names a link label on the logo border dialog and a fragment of the note text that
    // link shows.
    void borderLinksShowTheirNotes_data() {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("range") << 1617 << "抽奖按钮: 0‰-100‰";
        QTest::newRow("zero") << 1618 << "0‰ - 无边框";
        QTest::newRow("radius") << 1619 << "圆角半径不足4像素时，按4像素算";
    }
    void borderLinksShowTheirNotes() {
        QFETCH(int, link);
        QFETCH(QString, fragment);
        MessageResponder messages;
        // The responder is primed to answer with IDOK for the expected fragment. The count
        // afterwards proves that exactly one message box came up from the click.
        messages.answer(IDOK, fragment);
        RoundedBorder border = Border(1, 5, 0, 5);
        ModalScript script;
        script.on(DialogName(kBorderLogoDialog), [&](QDialog* d) {
            // A real mouse click on the label, as the operator makes it, rather than a
            // programmatic activation.
            QTest::mouseClick(ControlById<QLabel>(d, link), Qt::LeftButton);
            ControlNamed<QPushButton>(d, "cancelButton")->click();
        });
        // The return value is not checked because the dialog is cancelled; only the message count
        // matters.
        RoundedBorderDialog(nullptr, kBorderLogoDialog, border, 1, 50);
        QCOMPARE(messages.count(), 1);
    }
};

QTEST_MAIN(TestShapeDialogs)
#include "test_shape_dialogs.moc"
