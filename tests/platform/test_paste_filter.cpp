/*
 * Checks that pastes into Qt text boxes go through the paste filter. PastedText keeps only the
 * first line for single-line boxes, and for multi-line boxes turns each CR, LF or CR LF into one
 * LF. Ctrl+V, Shift+Insert and the context-menu Paste all insert that filtered text as plain text
 * that one undo takes back. InstallPasteFilter hands out one shared filter, which the tests use
 * for its multiColumnPasted signal and for CreateContextMenu. Each test sets the system clipboard
 * first and then drives a shown widget, so a GUI application is needed.
 */
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include "platform/paste_filter_ui.h"

class TestPasteFilter : public QObject {
    Q_OBJECT

    void setClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

private slots:
    // Two calls must return the same pointer, so installing again is harmless and later tests can
    // fetch the filter instead of keeping it.
    void initTestCase() { QVERIFY(InstallPasteFilter() == InstallPasteFilter()); }

    void pastedText_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single: first line") << "one\r\ntwo\r\nthree" << false << "one";
        QTest::newRow("single: lone cr") << "one\rtwo" << false << "one";
        QTest::newRow("single: lone lf") << "one\ntwo" << false << "one";
        // A break at the very start leaves an empty first line, so nothing is pasted.
        QTest::newRow("single: leading break") << "\nx" << false << "";
        // A tab is not a line break, so it survives even in a single-line box.
        QTest::newRow("single: tab kept") << "a\tb" << false << "a\tb";
        // Each break form counts as one break. LF followed by CR is two breaks, so "d\n\re" gives
        // an empty line between d and e.
        QTest::newRow("multi: all breaks") << "a\rb\nc\r\nd\n\re" << true << "a\nb\nc\nd\n\ne";
        // CR CR LF reads as a lone CR and then a CR LF, which is two breaks and so one empty line.
        QTest::newRow("multi: cr cr lf") << "a\r\r\nb" << true << "a\n\nb";
    }
    void pastedText() {
        QFETCH(QString, clip);
        QFETCH(bool, multiLine);
        QFETCH(QString, expected);
        QCOMPARE(PastedText(clip, multiLine), expected);
    }

    // Three lines pasted into a single-line box give only the first, replacing
    // the selection, and one undo takes the paste back.
    void ctrlVIntoLineEdit() {
        QLineEdit edit("[old]");
        edit.show();
        // Selects the three letters "old" from index 1, so the paste must replace them and keep
        // the brackets.
        edit.setSelection(1, 3);
        setClipboard("first\r\nsecond\r\nthird");
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString("[first]"));
        // A single undo restoring "[old]" shows that the replacement and the insert were recorded
        // as one edit.
        edit.undo();
        QCOMPARE(edit.text(), QString("[old]"));
    }

    void shiftInsertIntoLineEdit() {
        QLineEdit edit;
        edit.show();
        setClipboard("a\nb");
        // Shift+Insert is the other standard paste key and must be filtered the same way.
        QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(edit.text(), QString("a"));
    }

    void ctrlVIntoPlainTextEdit() {
        QPlainTextEdit edit;
        edit.show();
        setClipboard("a\rb\nc\r\nd");
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.toPlainText(), QString("a\nb\nc\nd"));
        // Four blocks show that each of the three break forms made exactly one new line.
        QCOMPARE(edit.blockCount(), 4);
        edit.undo();
        QCOMPARE(edit.toPlainText(), QString());
    }

    // A rich clipboard still arrives as plain text.
    void richClipboardPastesPlainText() {
        QTextEdit edit;
        edit.show();
        // The clipboard takes ownership of the QMimeData, so it is not deleted here.
        auto* data = new QMimeData;
        data->setHtml("<b>bold</b><br>next");
        data->setText("bold\nnext");
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.toPlainText(), QString("bold\nnext"));
        // Bold from the HTML part would show in toHtml as a font-weight:700 style, so its absence
        // shows that only the text part was inserted.
        QVERIFY(!edit.toHtml().contains("font-weight:700"));
    }

    void readOnlyBoxUnchanged() {
        QLineEdit edit("keep");
        edit.setReadOnly(true);
        edit.show();
        setClipboard("new");
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString("keep"));
    }

    void importBoxReportsTabs() {
        QPlainTextEdit box;
        // The property marks this box as the import box. The other box lacks it and must not raise
        // the signal.
        box.setProperty(kTextImportBoxProperty, true);
        QPlainTextEdit other;
        box.show();
        other.show();
        QSignalSpy spy(InstallPasteFilter(), &PasteFilter::multiColumnPasted);
        setClipboard("dept\tname\r\nsales\tann");
        QTest::keyClick(&other, Qt::Key_V, Qt::ControlModifier);  // not the import box
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        // The signal arrives through the event queue, so nothing is there right after the key
        // click. QTRY_COMPARE then runs the event loop until it comes.
        QCOMPARE(spy.count(), 0);  // posted, not sent
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<QWidget*>(), &box);
        setClipboard("no tabs here");
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        // Text without tabs raises no signal, and the short wait gives a posted signal time to
        // arrive if one had been sent.
        QTest::qWait(20);
        QCOMPARE(spy.count(), 1);
        // The second paste lands at the cursor right after "ann", and the CR LF of the first paste
        // became LF.
        QCOMPARE(box.toPlainText(), QString("dept\tname\nsales\tannno tabs here"));
    }

    void contextMenuPasteIsFiltered() {
        QLineEdit edit;
        edit.show();
        setClipboard("one\ntwo");
        // CreateContextMenu returns the widget's menu with Paste routed through the filter, and
        // the unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(InstallPasteFilter()->CreateContextMenu(&edit, QPoint()));
        QVERIFY(menu);
        // Paste is found by its label with the ampersand mnemonic, so this depends on the English
        // action texts.
        for (QAction* action : menu->actions())
            if (action->text().startsWith("&Paste")) action->trigger();
        QCOMPARE(edit.text(), QString("one"));
        // The multi-line boxes' menus too.
        QPlainTextEdit box;
        setClipboard("a\r\rb");
        menu.reset(InstallPasteFilter()->CreateContextMenu(&box, QPoint()));
        for (QAction* action : menu->actions())
            if (action->text().startsWith("&Paste")) action->trigger();
        QCOMPARE(box.toPlainText(), QString("a\n\nb"));
        menu.reset();  // the box's menu is its child
        // A right click pops up the routed menu.
        QLineEdit line;
        line.show();
        setClipboard("first\nsecond");
        // A mouse context-menu event sent straight to the widget takes the right-click path and
        // should open the routed menu as the active popup.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                line.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&line, &click);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        for (QAction* action : popup->actions())
            if (action->text().startsWith("&Paste")) action->trigger();
        popup->close();
        QCOMPARE(line.text(), QString("first"));
    }
};

QTEST_MAIN(TestPasteFilter)
#include "test_paste_filter.moc"
