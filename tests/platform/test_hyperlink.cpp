/*
 * Tests `CHyperLink`, which turns a `QLabel` into a link, along with the URL building and opening
 * helpers and the scripted folder chooser. `init` replaces the URL opener with one that only
 * records each URL in `events` and reports success, and `cleanup` restores the saved opener and
 * clears the before-open hook. `Attach` gives the label link colour, underline, a hand cursor, Tab
 * focus and a link role for screen readers. `SetText` changes the shown text and the target, and
 * `Detach` undoes all of it. Clicks, Enter, Space and the accessible press action emit `clicked`
 * and open the target.
 */
#include <QAccessible>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QtTest>

#include "platform/folders_ui.h"
#include "platform/hyperlink_ui.h"
#include "platform/open_external_ui.h"
#include "support/modal_script.h"

namespace {
// Shared by the recording opener and the hook, in call order, so tests can check what ran first.
QStringList events;
void RecordHook() { events << "hook"; }

// Counts pixels whose colour equals the link colour, with alpha forced to opaque so only the
// colour channels decide.
int CountLinkPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xFF000000) == CHyperLink::kLinkColor) ++count;
    return count;
}
}  // namespace

class TestHyperlink : public QObject {
    Q_OBJECT
    UrlOpener savedOpener_;

private slots:
    void init() {
        events.clear();
        // `SetUrlOpener` returns the opener it replaces, which `cleanup` puts back.
        savedOpener_ = SetUrlOpener([](const QUrl& url) {
            events << url.toString();
            return true;
        });
    }
    void cleanup() {
        SetUrlOpener(savedOpener_);
        SetBeforeOpenExternalHook(nullptr);
    }

    void externalUrl_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("url");
        QTest::newRow("web") << "https://example.com/a?b=1"
                             << ""
                             << "https://example.com/a?b=1";
        // A bare www host gets the http scheme added.
        QTest::newRow("www") << "www.example.com"
                             << ""
                             << "http://www.example.com";
        // An absolute path becomes a file URL and the folder is ignored; the space stays as typed
        // in the string form.
        QTest::newRow("absolute file") << "/tmp/x y.txt"
                                       << "/srv"
                                       << "file:///tmp/x y.txt";
        // A relative path is resolved against the given folder.
        QTest::newRow("relative file") << "sub/a.txt"
                                       << "/srv/prog"
                                       << "file:///srv/prog/sub/a.txt";
        QTest::newRow("chinese name") << "/srv/data/名单.txt"
                                      << "" << u"file:///srv/data/名单.txt"_qs;
    }
    void externalUrl() {
        QFETCH(QString, target);
        QFETCH(QString, folder);
        QFETCH(QString, url);
        QCOMPARE(ExternalUrl(target, folder).toString(), url);
    }

    void openRunsTheStageHookFirst() {
        SetBeforeOpenExternalHook(RecordHook);
        // The hook runs before the opener.
        QVERIFY(OpenExternal("open", "https://example.com", "", ""));
        QCOMPARE(events, QStringList({"hook", "https://example.com"}));
        // An empty target fails, and neither the hook nor the opener runs, so `events` stays at
        // two entries.
        QVERIFY(!OpenExternal("open", "", "", ""));
        QCOMPARE(events.size(), 2);
    }

    void linkLooksLikeALink() {
        QLabel label("关于对齐");
        label.resize(120, 30);
        // A baseline grab taken before attaching must have no link-coloured pixels.
        const QImage plain = label.grab().toImage();
        CHyperLink link;
        QVERIFY(link.Attach(&label, true));
        // A second `Attach` on a link that is already attached returns false and changes nothing.
        QVERIFY(!link.Attach(&label, false));  // second attach does nothing
        QVERIFY(link.linkFont().underline());
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(CountLinkPixels(plain), 0);
        QVERIFY(CountLinkPixels(label.grab().toImage()) > 10);
        QCOMPARE(link.shownText(), QString("关于对齐"));
        // The text the link shows is kept apart from the label's own `text()`, which stays as it
        // was.
        link.SetText("点此", "", true);
        QCOMPARE(link.shownText(), QString("点此"));
        QCOMPARE(label.text(), QString("关于对齐"));
        // A new font keeps the link's underline choice.
        QFont bigger = label.font();
        bigger.setPointSize(bigger.pointSize() + 6);
        // After the label's font changes, the link font takes the new size and keeps its
        // underline.
        label.setFont(bigger);
        QCOMPARE(link.linkFont().pointSize(), bigger.pointSize());
        QVERIFY(link.linkFont().underline());
        // Detaching restores the arrow cursor and removes every link-coloured pixel.
        link.Detach();
        QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(CountLinkPixels(label.grab().toImage()), 0);
    }

    void notUnderlinedLink() {
        QLabel label("x");
        CHyperLink link;
        QVERIFY(link.Attach(&label, false));
        QVERIFY(!link.linkFont().underline());
    }

    void clickOpensTargetAndNotifies() {
        QLabel label("web");
        label.resize(80, 20);
        label.show();
        CHyperLink link;
        link.Attach(&label, true);
        QSignalSpy clicked(&link, &CHyperLink::clicked);
        // With no target, a left click still emits `clicked` but opens nothing.
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(events.isEmpty());  // no target yet
        link.SetText("", "https://example.com/help", false);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(events, QStringList({"https://example.com/help"}));
        // A right click neither emits nor opens.
        QTest::mouseClick(&label, Qt::RightButton);
        QCOMPARE(clicked.count(), 2);
    }

    // Tab reaches the link, Enter and Space press it (once per press, not
    // per repeat); a screen reader finds a link named by its text and can
    // press it. Detached, the label is plain text again.
    void keyboardAndScreenReader() {
        QWidget window;
        auto* field = new QLineEdit(&window);
        auto* label = new QLabel("多列、对齐", &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(label);
        // Before attaching, screen readers see plain static text.
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->role(), QAccessible::StaticText);
        CHyperLink link;
        link.Attach(label, true);
        link.SetText("", "https://example.com/columns", false);
        QSignalSpy clicked(&link, &CHyperLink::clicked);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        // Attaching makes the label reachable by Tab from the field before it.
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), label);
        // Return, Space and keypad Enter each press the link once.
        QTest::keyClick(label, Qt::Key_Return);
        QTest::keyClick(label, Qt::Key_Space);
        QTest::keyClick(label, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicked.count(), 3);
        // The last argument marks the event as an autorepeat, which must not press again; a letter
        // and Ctrl+Return do not press either.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
        QApplication::sendEvent(label, &repeat);
        QTest::keyClick(label, Qt::Key_A);
        QTest::keyClick(label, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(clicked.count(), 3);
        // Each of the three presses opened the target once.
        QCOMPARE(events.size(), 3);

        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(reader->role(), QAccessible::Link);
        QCOMPARE(reader->text(QAccessible::Name), QString("多列、对齐"));
        QVERIFY(reader->state().focusable);
        QVERIFY(reader->state().focused);
        QVERIFY(reader->actionInterface());
        QVERIFY(reader->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // The accessible press action behaves like a click: it emits `clicked` and opens the
        // target.
        reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 4);
        QCOMPARE(events.last(), QString("https://example.com/columns"));
        // The accessible name follows the shown text, not the label's text.
        link.SetText("点此", "", false);
        QCOMPARE(reader->text(QAccessible::Name), QString("点此"));

        // Detaching removes focus, the link role and the press action, and keys then do nothing.
        link.Detach();
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QCOMPARE(reader->role(), QAccessible::StaticText);
        QVERIFY(!reader->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(clicked.count(), 4);
    }

    void labelDestroyedFirst() {
        CHyperLink link;
        {
            QLabel label("gone");
            link.Attach(&label, true);
        }
        // The link notices that its label was destroyed. `SetText` and `Detach` after that must
        // not touch the dead label.
        QVERIFY(!link.label());
        link.SetText("a", "b", true);
        link.Detach();
        // A link owned by its label goes with it.
        auto* owner = new QLabel("owner");
        // A `QPointer` shows whether the link was deleted along with the label that parents it.
        QPointer<CHyperLink> owned = new CHyperLink(owner);
        QVERIFY(owned->Attach(owner, true));
        delete owner;
        QVERIFY(!owned);
    }

    void chooseFolderScripted() {
        QString path = "/old";
        // The scripted answer skips the dialog. The trailing slash is dropped before it is stored
        // in `path`.
        SetNextChosenFolder("/srv/photos/");
        QVERIFY(ChooseFolder(nullptr, "t", path));
        QCOMPARE(path, QString("/srv/photos"));
        // An empty scripted answer counts as cancel and leaves `path` unchanged.
        SetNextChosenFolder("");
        QVERIFY(!ChooseFolder(nullptr, "t", path));
        QCOMPARE(path, QString("/srv/photos"));
        // The scripted answer is used once; the next call shows the browser.
        QString title;
        ModalScript script;
        // The real folder dialog receives the given title, and rejecting it leaves `path`
        // unchanged.
        script.onNext<QFileDialog>([&title](QFileDialog* dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        QVERIFY(!ChooseFolder(nullptr, "pick", path));
        QVERIFY(script.finished());
        QCOMPARE(title, QString("pick"));
        QCOMPARE(path, QString("/srv/photos"));
    }
};

QTEST_MAIN(TestHyperlink)
#include "test_hyperlink.moc"
