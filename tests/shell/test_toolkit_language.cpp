// The toolkit's own texts speak Chinese once start-up installs the language.
#include <QtTest>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "features/stage/anti_mis_press_ui.h"
#include "platform/toolkit_language_ui.h"
#include "support/temp_program.h"

namespace {

// Collects the texts of a menu's actions, skipping separators, which carry no text to check.
QStringList Texts(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* a : actions)
        if (!a->isSeparator()) texts << a->text();
    return texts;
}

// True if any character lies in the CJK Unified Ideographs block, U+4E00 to U+9FFF. One such
// character is enough, so mixed texts pass; the tests that need more compare exact words.
bool HasHan(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
    return false;
}

}  // namespace

class TestToolkitLanguage : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests, so every test reads toolkit texts that are already translated.
    void initTestCase() { QVERIFY(InstallToolkitLanguage()); }

    // Built in, so a machine without the system's translation package still
    // gets them: the loader reads only the resource.
    void translationsAreBuiltIn() {
        for (const char* name : {":/i18n/qtbase_zh_CN.qm", ":/i18n/qtmultimedia_zh_CN.qm"}) {
            QFile file(QString::fromLatin1(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            // More than 1000 bytes rules out an empty or placeholder file in the resource.
            QVERIFY(file.size() > 1000);
        }
        // Installing the language also makes the default QLocale Chinese, China.
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().territory(), QLocale::China);
        QVERIFY(InstallToolkitLanguage());  // asking again adds nothing and still succeeds
    }

    // The desktop here runs in another locale (main sets one): the toolkit's
    // dialogs still show dates and sizes the Chinese way, and programs we
    // start get the desktop's own environment.
    void systemLocaleForDialogs() {
        // main points LANG and LC_TIME elsewhere and clears LC_ALL. The system locale still
        // reports Chinese because PreferChineseSystemLocale ran before the application was built,
        // and the variables themselves are left as main set them.
        QCOMPARE(QLocale::system().language(), QLocale::Chinese);
        QCOMPARE(QLocale::system().toString(QDate(2026, 12, 3), QLocale::ShortFormat), QStringLiteral("2026/12/3"));
        QCOMPARE(QLocale::system().formattedDataSize(441), QStringLiteral("441 字节"));
        QCOMPARE(qgetenv("LANG"), QByteArray("en_GB.UTF-8"));
        QCOMPARE(qgetenv("LC_TIME"), QByteArray("C"));
        QVERIFY(!qEnvironmentVariableIsSet("LC_ALL"));
    }

    void antiMisPressButtons() {
        TempProgram program;
        AntiMisPressDialog dialog;
        auto* box = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(box);
        // The dialog's standard Ok and Cancel buttons must carry the translated words rather than
        // the English ones.
        QCOMPARE(box->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    }

    void standardButtons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("yes") << int(QDialogButtonBox::Yes) << QStringLiteral("是");
        QTest::newRow("no") << int(QDialogButtonBox::No) << QStringLiteral("否");
        QTest::newRow("close") << int(QDialogButtonBox::Close) << QStringLiteral("关闭");
    }
    void standardButtons() {
        QFETCH(int, button);
        QFETCH(QString, text);
        const auto which = QDialogButtonBox::StandardButton(button);
        QDialogButtonBox box{which};
        // startsWith allows an accelerator or suffix after the word, and the failure message shows
        // the actual text.
        QVERIFY2(box.button(which)->text().startsWith(text), qPrintable(box.button(which)->text()));
    }

    void fileDialog() {
        QFileDialog dialog(nullptr, QStringLiteral("导出"));
        // Forces the toolkit's own widgets, the only ones findChild can reach and the translations
        // cover.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.show();
        // Label visibility only means something once the window is exposed, so the test waits
        // before reading it.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* box = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(box);
        const QStringList english{"&Save", "Save", "&Open", "Open", "Cancel", "&Cancel"};
        for (QAbstractButton* b : box->buttons()) {
            QVERIFY2(HasHan(b->text()), qPrintable(b->text()));
            QVERIFY(!english.contains(b->text()));
        }
        int chineseLabels = 0;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) {
                QVERIFY2(HasHan(label->text()), qPrintable(label->text()));
                ++chineseLabels;
            }
        // Every visible non-empty label must contain Han characters, and at least two must exist.
        QVERIFY(chineseLabels >= 2);  // 查看, 文件名, 文件类型
    }

    void lineEditContextMenu() {
        QLineEdit edit(QStringLiteral("张三"));
        // createStandardContextMenu hands the menu to the caller, so the unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        const QStringList texts = Texts(menu->actions());
        // Each expected word must begin some action text, which leaves room for trailing shortcut
        // text.
        for (const char* expected : {"撤销", "剪切", "复制", "粘贴"}) {
            const QString want = QString::fromUtf8(expected);
            QVERIFY2(std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(want); }),
                     qPrintable(texts.join(QLatin1Char('|'))));
        }
        for (const QString& t : texts) QVERIFY2(HasHan(t), qPrintable(t));
    }
};

// The environment and PreferChineseSystemLocale are set before QApplication is built, so both are
// in place when it starts.
int main(int argc, char** argv) {
    qputenv("LANG", "en_GB.UTF-8");
    qputenv("LC_TIME", "C");
    qunsetenv("LC_ALL");
    PreferChineseSystemLocale();
    QApplication app(argc, argv);
    TestToolkitLanguage test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_toolkit_language.moc"
