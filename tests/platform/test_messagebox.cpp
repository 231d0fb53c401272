/*
 * Tests the layer that maps Win32-style MB_ flags and ID answers onto `QMessageBox`. It covers
 * text normalising, the button layout chosen for each flag set, icons and window hints, real modal
 * boxes driven by `ModalScript`, and the `MessageResponder` double that scripts answers.
 * `initTestCase` installs the box presenter so that `ShowMessage` opens real `QMessageBox` windows
 * whenever no responder has replaced it. Every created button carries its answer id in the
 * `lotixAnswer` property, which the helpers read to find and list buttons.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QThread>
#include <QtTest>
#include <functional>

#include "platform/messagebox_ui.h"
#include "platform/messages.h"
#include "support/message_responder.h"
#include "support/modal_script.h"

namespace {

using IdList = QList<int>;

// Returns null when no button has that id. Callers click the result directly, so the id must be in
// the layout.
QAbstractButton* ButtonFor(QMessageBox* box, int id) {
    for (QAbstractButton* b : box->buttons())
        if (b->property("lotixAnswer").toInt() == id) return b;
    return nullptr;
}

// Sorted so the comparison ignores the on-screen order, which `QMessageBox` arranges itself.
IdList ButtonIds(QMessageBox* box) {
    IdList ids;
    for (QAbstractButton* b : box->buttons()) ids << b->property("lotixAnswer").toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Sorts the layout's buttons the same way, so they can be compared with `ButtonIds`.
IdList Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return IdList(v.begin(), v.end());
}

}  // namespace

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallMessageBoxPresenter(); }

    void normalizesLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Trailing spaces and ideographic spaces are removed from each line.
        QTest::newRow("trailing spaces") << "ab  \ncd"
                                         << "ab\ncd";
        QTest::newRow("full-width padding")
            << u"写文件失败：\n路径　　　　\n\n"_qs << u"写文件失败：\n路径\n\n"_qs;
        // A line made only of padding keeps one ASCII space rather than becoming empty, while
        // lines that were already empty stay empty.
        QTest::newRow("only padding") << u"x\n　　 \ny"_qs << "x\n \ny";
        QTest::newRow("one char kept") << "a\n \nb "
                                       << "a\n \nb";
        QTest::newRow("one-char line") << "x \n"
                                       << "x\n";
        // \r\n and a lone \r both count as line ends and are kept as they were.
        QTest::newRow("crlf kept") << "ab  \r\n  \r\ncd"
                                   << "ab\r\n \r\ncd";
        QTest::newRow("lone cr") << "ab \rcd  "
                                 << "ab\rcd";
        // Leading padding is kept, and a tab is not padding: only the space after it goes.
        QTest::newRow("leading kept") << "  ab"
                                      << "  ab";
        QTest::newRow("tab not padding") << "ab\t "
                                         << "ab\t";
    }
    void normalizesLines() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(NormalizeMessageText(text), expected);
    }

    void layoutFromFlags_data() {
        QTest::addColumn<uint>("flags");
        QTest::addColumn<IdList>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<bool>("escapeCloses");
        QTest::addColumn<int>("escapeAnswer");
        // The DEFBUTTON bits pick the second or third button only when that button exists;
        // otherwise the first button is the default.
        QTest::newRow("ok") << uint(MB_OK) << IdList{IDOK} << IDOK << true << IDOK;
        QTest::newRow("ok def2") << uint(MB_OK | MB_DEFBUTTON2) << IdList{IDOK} << IDOK << true
                                 << IDOK;
        QTest::newRow("okcancel") << uint(MB_OKCANCEL) << IdList{IDOK, IDCANCEL} << IDOK << true
                                  << IDCANCEL;
        QTest::newRow("okcancel def2") << uint(MB_OKCANCEL | MB_DEFBUTTON2)
                                       << IdList{IDOK, IDCANCEL} << IDCANCEL << true << IDCANCEL;
        QTest::newRow("okcancel def3") << uint(MB_OKCANCEL | MB_DEFBUTTON3)
                                       << IdList{IDOK, IDCANCEL} << IDOK << true << IDCANCEL;
        // Escape answers Cancel when a Cancel button exists, and OK for a box with OK alone.
        QTest::newRow("ync") << uint(MB_YESNOCANCEL) << IdList{IDYES, IDNO, IDCANCEL} << IDYES
                             << true << IDCANCEL;
        QTest::newRow("ync def2") << uint(MB_YESNOCANCEL | MB_DEFBUTTON2)
                                  << IdList{IDYES, IDNO, IDCANCEL} << IDNO << true << IDCANCEL;
        QTest::newRow("ync def3") << uint(MB_YESNOCANCEL | MB_DEFBUTTON3)
                                  << IdList{IDYES, IDNO, IDCANCEL} << IDCANCEL << true << IDCANCEL;
        // Yes/No boxes cannot be closed with Escape, so their escape answer is not checked.
        QTest::newRow("yesno") << uint(MB_YESNO) << IdList{IDYES, IDNO} << IDYES << false << IDOK;
        QTest::newRow("yesno def2")
            << uint(MB_YESNO | MB_DEFBUTTON2) << IdList{IDYES, IDNO} << IDNO << false << IDOK;
        QTest::newRow("yesno def3")
            << uint(MB_YESNO | MB_DEFBUTTON3) << IdList{IDYES, IDNO} << IDYES << false << IDOK;
        // The button sets in the rows named abort/retry/ignore and retry/cancel fall back to OK
        // alone, with no Escape.
        QTest::newRow("abortretryignore") << 2u << IdList{IDOK} << IDOK << false << IDOK;
        QTest::newRow("retrycancel") << 5u << IdList{IDOK} << IDOK << false << IDOK;
        // Icon and topmost bits do not affect the buttons or the default.
        QTest::newRow("with icon and topmost")
            << uint(MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION | MB_TOPMOST) << IdList{IDYES, IDNO}
            << IDNO << false << IDOK;
    }
    void layoutFromFlags() {
        QFETCH(uint, flags);
        QFETCH(IdList, buttons);
        QFETCH(int, defaultButton);
        QFETCH(bool, escapeCloses);
        QFETCH(int, escapeAnswer);
        const MessageBoxLayout layout = LayoutForFlags(flags);
        QCOMPARE(IdList(layout.buttons.begin(), layout.buttons.end()), buttons);
        QCOMPARE(layout.defaultButton, defaultButton);
        QCOMPARE(layout.escapeCloses, escapeCloses);
        // The escape answer has meaning only when Escape closes the box.
        if (escapeCloses) QCOMPARE(layout.escapeAnswer, escapeAnswer);
    }

    void iconsAndWindowFlags_data() {
        QTest::addColumn<uint>("flags");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("topmost");
        QTest::addColumn<bool>("forward");
        QTest::newRow("none") << 0u << int(QMessageBox::NoIcon) << false << false;
        QTest::newRow("error") << uint(MB_ICONERROR) << int(QMessageBox::Critical) << false
                               << false;
        QTest::newRow("warning") << uint(MB_ICONWARNING) << int(QMessageBox::Warning) << false
                                 << false;
        QTest::newRow("information")
            << uint(MB_ICONINFORMATION) << int(QMessageBox::Information) << false << false;
        // The question flag shows the Information icon.
        QTest::newRow("question") << uint(MB_ICONQUESTION) << int(QMessageBox::Information) << false
                                  << false;
        // The flag set of the read-failure row gives a critical icon, keeps the box on top and
        // brings the owner forward.
        QTest::newRow("read failure") << 0x50010u << int(QMessageBox::Critical) << true << true;
    }
    void iconsAndWindowFlags() {
        QFETCH(uint, flags);
        QFETCH(int, icon);
        QFETCH(bool, topmost);
        QFETCH(bool, forward);
        const MessageBoxLayout layout = LayoutForFlags(flags);
        QCOMPARE(layout.topmost, topmost);
        QCOMPARE(layout.bringOwnerForward, forward);
        // The caller owns the created box. The request fields are owner, text, caption, flags and
        // a width, where 0 means the natural width.
        std::unique_ptr<QMessageBox> box(CreateMessageBox({nullptr, "t", "c", flags, 0}));
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
    }

    void boxShowsTextAndCaption() {
        std::unique_ptr<QMessageBox> box(
            CreateMessageBox({nullptr, "a <b>x</b>\r\nb\rc", u"标题"_qs, MB_OK, 0}));
        QCOMPARE(box->windowTitle(), u"标题"_qs);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->text(), QString("a <b>x</b>\nb\nc"));
    }

    void wideBoxIsWiderThanItsWidth() {
        std::unique_ptr<QMessageBox> narrow(CreateMessageBox({nullptr, "short", "c", MB_OK, 0}));
        std::unique_ptr<QMessageBox> wide(CreateMessageBox({nullptr, "short", "c", MB_OK, 260}));
        // Both boxes are shown so their layouts compute real sizes.
        narrow->show();
        wide->show();
        auto* label = wide->findChild<QLabel*>("qt_msgbox_label");
        QVERIFY(label);
        // 260 dialog units are converted to pixels through the font's average character width, and
        // the result must be more than 260 pixels.
        const int wanted = DialogUnitsToPixels(260, QFontMetrics(label->font()).averageCharWidth());
        QVERIFY(wanted > 260);
        QVERIFY2(label->width() >= wanted, qPrintable(QString::number(label->width())));
        QVERIFY(wide->width() > narrow->width());
        QVERIFY(wide->width() >= wanted);
    }

    // Real modal boxes: the button pressed (or the key typed) gives the answer.
    void realBoxAnswers_data() {
        QTest::addColumn<uint>("flags");
        QTest::addColumn<int>("press");  // a button id, or -1 for Enter, -2 for Esc
        QTest::addColumn<int>("expected");
        QTest::newRow("ok button") << uint(MB_OK) << IDOK << IDOK;
        QTest::newRow("ok esc") << uint(MB_OK) << -2 << IDOK;
        QTest::newRow("okcancel cancel") << uint(MB_OKCANCEL) << IDCANCEL << IDCANCEL;
        QTest::newRow("okcancel esc") << uint(MB_OKCANCEL) << -2 << IDCANCEL;
        QTest::newRow("okcancel enter def2") << uint(MB_OKCANCEL | MB_DEFBUTTON2) << -1 << IDCANCEL;
        QTest::newRow("ync no") << uint(MB_YESNOCANCEL) << IDNO << IDNO;
        QTest::newRow("ync esc") << uint(MB_YESNOCANCEL) << -2 << IDCANCEL;
        QTest::newRow("ync enter def3") << uint(MB_YESNOCANCEL | MB_DEFBUTTON3) << -1 << IDCANCEL;
        QTest::newRow("yesno yes") << uint(MB_YESNO) << IDYES << IDYES;
        QTest::newRow("yesno enter def2") << uint(MB_YESNO | MB_DEFBUTTON2) << -1 << IDNO;
        QTest::newRow("yesno enter") << uint(MB_YESNO | MB_ICONQUESTION) << -1 << IDYES;
    }
    void realBoxAnswers() {
        QFETCH(uint, flags);
        QFETCH(int, press);
        QFETCH(int, expected);
        IdList shown;
        ModalScript script;
        // Runs inside the modal loop once the next `QMessageBox` appears, and records the buttons
        // before answering.
        script.onNext<QMessageBox>([&](QMessageBox* box) {
            shown = ButtonIds(box);
            if (press == -1)
                QTest::keyClick(box, Qt::Key_Return);
            else if (press == -2)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                ButtonFor(box, press)->click();
        });
        const int answer = ShowMessage(nullptr, "question", "caption", flags);
        QVERIFY(script.finished());
        // The buttons on screen must be exactly the layout's buttons.
        QCOMPARE(shown, Sorted(LayoutForFlags(flags).buttons));
        QCOMPARE(answer, expected);
    }

    void yesNoCannotBeDismissed() {
        bool stillOpenAfterEsc = false;
        bool stillOpenAfterClose = false;
        ModalScript script;
        script.onNext<QMessageBox>([&](QMessageBox* box) {
            // Neither Escape nor `close()` dismisses a Yes/No box; only a button press answers it.
            QTest::keyClick(box, Qt::Key_Escape);
            stillOpenAfterEsc = box->isVisible();
            box->close();
            stillOpenAfterClose = box->isVisible();
            ButtonFor(box, IDNO)->click();
        });
        const int answer = ShowMessage(nullptr, "sure?", "c", MB_YESNO | MB_DEFBUTTON2);
        QVERIFY(script.finished());
        QVERIFY(stillOpenAfterEsc);
        QVERIFY(stillOpenAfterClose);
        QCOMPARE(answer, IDNO);
    }

    void okCancelClosesAsCancel() {
        ModalScript script;
        script.onNext<QMessageBox>([](QMessageBox* box) { box->close(); });
        // Closing an OK/Cancel box answers Cancel.
        QCOMPARE(ShowMessage(nullptr, "go?", "c", MB_OKCANCEL), IDCANCEL);
        QVERIFY(script.finished());
    }

    void ownerIsTheParent() {
        QWidget owner;
        owner.show();
        QWidget* parent = nullptr;
        ModalScript script;
        script.onNext<QMessageBox>([&](QMessageBox* box) {
            parent = box->parentWidget();
            ButtonFor(box, IDOK)->click();
        });
        ShowMessage(&owner, "x", "c", MB_OK | MB_SETFOREGROUND);
        QVERIFY(script.finished());
        // The owner passed to `ShowMessage` becomes the box's parent widget.
        QCOMPARE(parent, &owner);
    }

    void workerThreadWaitsForTheAnswer() {
        Qt::HANDLE boxThread = nullptr;
        ModalScript script;
        script.onNext<QMessageBox>([&](QMessageBox* box) {
            boxThread = QThread::currentThreadId();
            ButtonFor(box, IDNO)->click();
        });
        int answer = 0;
        // The worker blocks in `ShowMessage` while the box is shown on the main thread.
        // `QTRY_VERIFY` keeps the main event loop running so the box can appear and be answered.
        std::unique_ptr<QThread> worker(QThread::create(
            [&answer] { answer = ShowMessage(nullptr, "from worker", "c", MB_YESNO); }));
        worker->start();
        QTRY_VERIFY(worker->isFinished());
        QVERIFY(script.finished());
        QCOMPARE(boxThread, QThread::currentThreadId());
        QCOMPARE(answer, IDNO);
    }

    // The responder every dialog test relies on.
    void responderAnswersInOrderAndRecords() {
        QObject owner;
        MessageResponder messages;
        // Answers are used in order. The first expects text containing "first", and the second,
        // with no text, accepts any message.
        messages.answer(IDYES, "first").answer(IDCANCEL);
        QCOMPARE(ShowMessage(&owner, "the first  ", "cap", MB_YESNO), IDYES);
        QCOMPARE(ShowWideMessage(nullptr, "second", "cap2", MB_OKCANCEL | MB_ICONERROR, 230),
                 IDCANCEL);
        QCOMPARE(messages.count(), 2);
        const MessageRequest first = messages.requests().at(0);
        // Trailing spaces are trimmed before the responder sees the text.
        QCOMPARE(first.text, QString("the first"));  // normalised before it is shown
        QCOMPARE(first.owner, &owner);
        QCOMPARE(first.flags, uint(MB_YESNO));
        QCOMPARE(messages.last().width, 230);
        QCOMPARE(messages.last().caption, QString("cap2"));
        QCOMPARE(messages.texts(), QStringList({"the first", "second"}));
        QVERIFY(messages.takeFailures().isEmpty());
    }

    void responderReportsUnexpectedMismatchedAndUnused() {
        MessageResponder messages;
        messages.answer(IDYES, "delete");
        // A text mismatch still returns the scripted answer but records a failure that names both
        // texts.
        QCOMPARE(ShowMessage(nullptr, "save?", "c", MB_YESNO), IDYES);  // wrong message
        ShowMessage(nullptr, "one more", "c", MB_OK);                   // nothing scripted
        messages.answer(IDOK);                                          // never used
        // `takeFailures` also reports answers never used, and clears the list, so a second call
        // returns nothing.
        const QStringList failures = messages.takeFailures();
        QCOMPARE(failures.size(), 3);
        QVERIFY(failures[0].contains("delete") && failures[0].contains("save?"));
        QVERIFY(failures[1].contains("one more"));
        QVERIFY(failures[2].contains("never used"));
        QVERIFY(messages.takeFailures().isEmpty());
    }

    void responderDestructorFailsTheTest() {
        // Marks the failure raised by the responder's destructor as expected, so the test goes on.
        QEXPECT_FAIL("", "an unused answer fails the test", Continue);
        {
            MessageResponder messages;
            messages.answer(IDOK, "never shown");
        }
        // Had the destructor not failed, this passing check would be an XPASS.
        QVERIFY(!QTest::currentTestFailed());
    }

    // The modal driver: a step never used fails the test, and so does a
    // window nobody expects, which is closed so the test goes on.
    void scriptFailsOnUnusedStep() {
        // The script's destructor fails the test because its step for that dialog never ran.
        QEXPECT_FAIL("", "an unused step fails the test", Continue);
        {
            ModalScript script;
            script.on("awardSettingsDialog", [](QDialog*) {});
        }
        QVERIFY(!QTest::currentTestFailed());
    }
    void scriptClosesAnUnexpectedWindow() {
        QEXPECT_FAIL("", "an unexpected window fails the test", Continue);
        int answer = 0;
        {
            ModalScript script;
            script.setPatience(100);
            // Nobody answers, so the script closes the box, which for OK/Cancel answers Cancel,
            // and records a failure.
            answer = ShowMessage(nullptr, "nobody answers", "c", MB_OKCANCEL);
        }
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(answer, IDCANCEL);
    }

    void responderDefaultMode() {
        // In this mode an unscripted message gets its default button's answer. A scripted answer
        // waits for a message whose text contains its text, so "clear" skips "other question" and
        // answers "clear the list?".
        MessageResponder recorder(MessageResponder::AnswerDefault);
        recorder.answer(IDNO, "clear");
        QCOMPARE(ShowMessage(nullptr, "info", "c", MB_OK), IDOK);
        QCOMPARE(ShowMessage(nullptr, "other question", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
        QCOMPARE(ShowMessage(nullptr, "go on?", "c", MB_OKCANCEL), IDOK);
        QCOMPARE(ShowMessage(nullptr, "clear the list?", "c", MB_YESNO), IDNO);
        // Overrides the default answer for the messages after it.
        recorder.setDefaultAnswer(IDCANCEL);
        QCOMPARE(ShowMessage(nullptr, "go on?", "c", MB_OKCANCEL), IDCANCEL);
        QCOMPARE(recorder.count(), 5);
        QVERIFY(recorder.takeFailures().isEmpty());
    }

    void responderRestoresPreviousPresenter() {
        int outerCalls = 0;
        // A responder saves the presenter in place when it is created and restores it when
        // destroyed. The outer presenter is therefore called only for "y", after the inner
        // responder is gone.
        MessagePresenter saved =
            SetMessagePresenter([&](const MessageRequest&) { return ++outerCalls, IDYES; });
        {
            MessageResponder inner(MessageResponder::AnswerDefault);
            ShowMessage(nullptr, "x", "c", MB_OK);
        }
        QCOMPARE(ShowMessage(nullptr, "y", "c", MB_YESNO), IDYES);
        QCOMPARE(outerCalls, 1);
        SetMessagePresenter(saved);
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"
