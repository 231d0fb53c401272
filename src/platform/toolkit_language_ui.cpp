#include "platform/toolkit_language_ui.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace {

// Asked before Qt's catalogue: the few texts where it uses a form an operator
// reads as dated (撤消 for Undo in the text fields' menus).
class PreferredTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override {
        if (qstrcmp(source, "&Undo") == 0) return QStringLiteral("撤销(&U)");
        if (qstrcmp(source, "Folder") == 0) return QStringLiteral("文件夹");  // missing from the catalogue
        return {};
    }
};

}  // namespace

void PreferChineseSystemLocale() {
    static const char* const kVariables[] = {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MESSAGES", "LANG"};
    QList<QPair<QByteArray, QByteArray>> saved;
    for (const char* name : kVariables) {
        if (qEnvironmentVariableIsSet(name)) saved.append({name, qgetenv(name)});
        qunsetenv(name);
    }
    qputenv("LANG", "zh_CN.UTF-8");
    (void)QLocale::system();  // read and kept for the life of the process
    qunsetenv("LANG");
    for (const auto& [name, value] : saved) qputenv(name.constData(), value);
}

bool InstallToolkitLanguage() {
    Q_INIT_RESOURCE(toolkit_zh);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));

    // Once per application: start-up and tests may both ask.
    static QCoreApplication* doneFor = nullptr;
    static bool ok = false;
    if (doneFor == QCoreApplication::instance()) return ok;
    doneFor = QCoreApplication::instance();
    ok = true;
    for (const char* name : {"qtbase_zh_CN", "qtmultimedia_zh_CN"}) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QStringLiteral(":/i18n/%1.qm").arg(QLatin1String(name))) &&
            QCoreApplication::installTranslator(translator)) {
            continue;
        }
        delete translator;
        ok = false;
    }
    QCoreApplication::installTranslator(new PreferredTexts(QCoreApplication::instance()));
    return ok;
}
