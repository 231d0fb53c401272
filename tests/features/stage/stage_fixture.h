// A main screen in a temporary program folder with the shipped pictures, a
// participant list and awards, ready to be put into any draw state.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>

#include "features/rendering/main_screen.h"
#include "model/screen_settings.h"
#include "support/temp_program.h"

inline QStringList SampleNames(int n) {
    static const QStringList surnames = QString("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭").split(QString());
    static const QStringList given = {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军",
                                      "洋", "勇", "艳", "杰", "娟", "涛", "明", "超", "秀兰", "霞",
                                      "平", "刚", "桂英", "晓东", "思远", "子涵", "雨萱", "浩然"};
    QStringList names;
    QStringList s = surnames;
    s.removeAll(QString());
    for (int i = 0; names.size() < n; ++i) names << s[i % s.size()] + given[(i * 5 + i / 7) % given.size()];
    return names;
}

// A portrait made for the tests: a coloured backdrop with a head and shoulders.
inline QImage SamplePortrait(int index, QSize size = QSize(300, 400)) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((index * 47) % 360, 90, 200));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((index * 47 + 180) % 360, 60, 90));
    const int w = size.width(), h = size.height();
    p.drawEllipse(QPointF(w / 2.0, h * 0.38), w * 0.2, w * 0.2);
    p.drawRoundedRect(QRectF(w * 0.18, h * 0.62, w * 0.64, h * 0.5), w * 0.2, w * 0.2);
    return img;
}

// The shipped data folder (screen settings, backgrounds, logos) copied into
// a program's data folder, as a fresh program has it.
inline void CopyShippedData(const Application& app) {
    const QString source = qEnvironmentVariable("LOTIX_SOURCE_DIR") + "/dist/Lotix_8x_data";
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = app.paths.data + from.mid(source.size());
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
    }
}

class StageFixture {
public:
    explicit StageFixture(QSize size) {
        CopyShippedData(app());
        SetNames(SampleNames(300));
        Award a{};
        SetFixedText(a.name, QStringLiteral("一等奖"));
        SetFixedText(a.prizeName, QStringLiteral("华为 Mate 70 Pro 手机"));
        a.quota = 120;
        a.perDraw = 20;
        app().awards.push_back(a);
        Award b{};
        SetFixedText(b.name, QStringLiteral("特等奖"));
        b.quota = 1;
        app().awards.push_back(b);
        RescaleAreas(kMainScreen, size.width(), size.height());
        LoadMainScreenPictures(app(), screen.pictures());
        screen.SetSize(size);
    }

    Application& app() { return program.app(); }

    void SetNames(const QStringList& names) {
        app().participants.clear();
        QString longest;
        for (const QString& n : names) {
            app().participants.push_back(MakeEntry(n));
            if (n.size() > longest.size()) longest = n;
        }
        SetFixedText(app().listSettings.longestLine, longest);
        app().draw.candidates = app().participants;
    }

    // The event running on award 0 with a batch of n taken from the list.
    void Roll(int n, bool rolling = true) {
        Application& a = app();
        a.eventStarted = 1;
        a.rolling = rolling ? 1 : 0;
        a.rollLocked = 0;
        a.draw.currentAward = 0;
        a.draw.batchCount = n;
        for (int k = 0; k < n; ++k) a.draw.batch[size_t(k)] = a.participants[size_t(k) % a.participants.size()];
        screen.DiscardRollLayout();
    }

    // Stops: the batch becomes the award's winners.
    void Stop() {
        Application& a = app();
        a.rolling = 0;
        for (int k = 0; k < a.draw.batchCount; ++k)
            AddWinner(a.draw.winners, FixedText(a.awards[0].name), a.draw.batch[size_t(k)]);
    }

    TempProgram program;
    MainScreen screen;
};
