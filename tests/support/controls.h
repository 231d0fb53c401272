// Dialogs and their controls by their object names ("awardSettingsDialog",
// "addAwardButton"); a few dialogs not yet renamed still go by "dialog<id>",
// their controls by id.
#pragma once

#include <QObject>
#include <QString>
#include <QtTest>

inline QString DialogName(int id) { return QStringLiteral("dialog%1").arg(id); }

// A missing control fails the test with its id before the caller uses the null.
template <class W>
W* ControlById(const QObject* parent, int id) {
    W* control = parent->findChild<W*>(QString::number(id));
    if (!control)
        QTest::qFail(qPrintable(QStringLiteral("no %1 %2 in %3")
                                    .arg(QString::fromLatin1(W::staticMetaObject.className()))
                                    .arg(id)
                                    .arg(parent->objectName())),
                     __FILE__, __LINE__);
    return control;
}

// A missing control fails the test with its name before the caller uses the null.
template <class W>
W* ControlNamed(const QObject* parent, const QString& name) {
    W* control = parent->findChild<W*>(name);
    if (!control)
        QTest::qFail(qPrintable(QStringLiteral("no %1 \"%2\" in %3")
                                    .arg(QString::fromLatin1(W::staticMetaObject.className()), name, parent->objectName())),
                     __FILE__, __LINE__);
    return control;
}
