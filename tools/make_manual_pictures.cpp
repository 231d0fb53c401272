// Takes the manual's pictures from the program itself: it starts the program
// offscreen in a throw-away copy of the shipped folder, prepares events
// through the real dialogs and keys (a pasted two-column list, the demo
// photos), and photographs the stage, the playback screens, the edit mode and
// the main dialogs, plus short animated walk-throughs. Everything lands in
// dist/Lotix_8x_res/手册/图片/, and tools/manual_pictures.txt records what
// the pictures were made from, so a test can tell when they are stale.
//
// One command regenerates them all (from the source folder):
//
//   cmake --build build --target make_manual_pictures && build/tools/make_manual_pictures .
//
// It needs ImageMagick's `convert` (palette PNGs and the animated GIFs).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <random>

#include "engine/event_session.h"
#include "engine/record_log.h"
#include "features/participants/number_dialog_ui.h"
#include "features/participants/photo_import_ui.h"
#include "features/stage/edit_mode.h"
#include "media/fonts.h"
#include "model/application.h"
#include "model/commands.h"
#include "model/random.h"
#include "model/screen_settings.h"
#include "platform/messages.h"
#include "platform/toolkit_language_ui.h"
#include "shell/context_menus_ui.h"
#include "shell/startup_ui.h"
#include "shell/stage_window_ui.h"

namespace {

// What the pictures are drawn from; a change under any of these makes them stale.
const char* const kInputs[] = {
    "tools/make_manual_pictures.cpp",
    "src/features",
    "src/shell/context_menus_ui.cpp",
    "src/shell/stage_window_ui.cpp",
    "src/engine/anti_mis_press_ui.cpp",
    "src/engine/draw_texts.h",
    "src/engine/winners_texts.h",
    "resources",
    "dist/Lotix_8x_data",
    "dist/Lotix_8x_res/演示照片",
};

constexpr QSize kStageSize(1280, 720);
constexpr QSize kStageShot(800, 450);  // the manual's column; large enough to read the names
constexpr QSize kAnimationFrame(480, 270);

bool g_failed = false;

void Fail(const QString& what) {
    std::fprintf(stderr, "make_manual_pictures: %s\n", qPrintable(what));
    g_failed = true;
}

// Lets queued events and timers run for a while (paint, playback pages, imports).
void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

template <class W>
W* Control(QWidget* dialog, const char* name) {
    W* w = dialog->findChild<W*>(QString::fromLatin1(name));
    if (!w) Fail(QStringLiteral("no control %1 in %2").arg(QLatin1String(name), dialog->objectName()));
    return w;
}

void Click(QWidget* dialog, const char* button) {
    if (auto* b = Control<QPushButton>(dialog, button)) b->click();
}

void SetText(QWidget* dialog, const char* edit, const QString& text) {
    if (auto* e = Control<QLineEdit>(dialog, edit)) e->setText(text);
}

// Answers every prompt as the operator going forward would (yes, OK), and
// says on the console what it answered.
int AnswerForward(const MessageRequest& request) {
    std::printf("  message: %s\n", qPrintable(QString(request.text).replace(u'\n', u' ').left(80)));
    const unsigned buttons = request.flags & 0xF;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

// The driver of modal windows: each step waits for the dialog of its name to
// be the active modal window and acts on it. Other modal windows (progress
// of an import) are left alone to finish; a window that stays unexpected for
// a minute is closed and the run fails.
class ModalSteps {
public:
    ModalSteps() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~ModalSteps() {
        if (!steps_.empty()) Fail(QStringLiteral("never shown: ") + steps_.front().name);
    }
    ModalSteps& on(const QString& name, std::function<void(QDialog*)> action) {
        steps_.push_back({name, std::move(action)});
        return *this;
    }

private:
    struct Step {
        QString name;
        std::function<void(QDialog*)> action;
    };
    void Poll() {
        if (busy_) return;
        auto* active = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!active || !active->isVisible()) return;
        if (!steps_.empty() && active->objectName() == steps_.front().name) {
            Step step = std::move(steps_.front());
            steps_.pop_front();
            busy_ = true;  // the action may open a nested modal loop
            QTimer::singleShot(0, active, [this, active, action = std::move(step.action)] {
                busy_ = false;
                action(active);
            });
            stalled_ = nullptr;
            return;
        }
        if (active != stalled_) {
            stalled_ = active;
            clock_.start();
        } else if (clock_.elapsed() > 60000) {
            Fail(QStringLiteral("unexpected window ") + active->objectName());
            active->reject();
        }
    }
    std::deque<Step> steps_;
    QTimer timer_;
    bool busy_ = false;
    QDialog* stalled_ = nullptr;
    QElapsedTimer clock_;
};

// The pictures written so far, by file name.
QStringList g_written;
QString g_out;

// Writes through ImageMagick: a palette PNG without time stamps, or a JPEG.
bool Store(const QImage& image, const QString& name) {
    QTemporaryDir scratch;
    const QString raw = scratch.filePath(QStringLiteral("raw.png"));
    if (!image.save(raw, "PNG")) {
        Fail(QStringLiteral("cannot write ") + raw);
        return false;
    }
    const QString target = g_out + u'/' + name;
    QStringList args{raw, QStringLiteral("-strip")};
    if (name.endsWith(QLatin1String(".jpg")))
        args << QStringLiteral("-quality") << QStringLiteral("76") << QStringLiteral("-sampling-factor")
             << QStringLiteral("4:2:0") << target;
    else
        // Dialogs are flat colours and text: 32 colours keep the text crisp at two thirds the size.
        args << QStringLiteral("+dither") << QStringLiteral("-colors") << QStringLiteral("32") << QStringLiteral("PNG8:") + target;
    if (QProcess::execute(QStringLiteral("convert"), args) != 0) {
        Fail(QStringLiteral("convert failed for ") + name);
        return false;
    }
    g_written << name;
    std::printf("wrote %s (%lld bytes)\n", qPrintable(name), QFileInfo(target).size());
    return true;
}

QImage StageImage(QWidget* stage, QSize size = kStageShot) {
    return stage->grab().toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A dialog as the operator sees it: its caption in a bar above its face.
QImage DialogImage(QWidget* dialog) {
    const QImage face = dialog->grab().toImage();
    const int bar = 30;
    QImage shot(face.width() + 2, face.height() + bar + 1, QImage::Format_RGB32);
    shot.fill(QColor(120, 120, 128));
    QPainter p(&shot);
    p.fillRect(1, 1, face.width(), bar - 1, QColor(232, 232, 236));
    QFont caption = dialog->font();
    caption.setBold(true);
    p.setFont(caption);
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRect(12, 1, face.width() - 24, bar - 1), Qt::AlignVCenter | Qt::AlignLeft, dialog->windowTitle());
    p.drawImage(1, bar, face);
    return shot;
}

void ShootDialog(QDialog* dialog, const QString& name) { Store(DialogImage(dialog), name); }

// The frames of one walk-through, each with how long it stays (1/100 s).
struct Animation {
    QString name;
    std::vector<std::pair<QImage, int>> frames;
    void Add(QWidget* stage, int hundredths) { frames.push_back({StageImage(stage, kAnimationFrame), hundredths}); }
};

bool StoreAnimation(const Animation& animation) {
    QTemporaryDir scratch;
    QStringList args{QStringLiteral("-loop"), QStringLiteral("0")};
    for (std::size_t i = 0; i < animation.frames.size(); ++i) {
        const QString frame = scratch.filePath(QStringLiteral("f%1.png").arg(i, 3, 10, QLatin1Char('0')));
        animation.frames[i].first.save(frame, "PNG");
        args << QStringLiteral("-delay") << QString::number(animation.frames[i].second) << frame;
    }
    // One palette for all frames, so unchanged parts stay unchanged and compress away.
    args << QStringLiteral("+dither") << QStringLiteral("+remap") << QStringLiteral("-layers")
         << QStringLiteral("Optimize") << g_out + u'/' + animation.name;
    if (QProcess::execute(QStringLiteral("convert"), args) != 0) {
        Fail(QStringLiteral("convert failed for ") + animation.name);
        return false;
    }
    g_written << animation.name;
    std::printf("wrote %s (%lld bytes, %zu frames)\n", qPrintable(animation.name),
                QFileInfo(g_out + u'/' + animation.name).size(), animation.frames.size());
    return true;
}

// A program folder with the shipped sub-folders, started as the program starts.
class ProgramLife {
public:
    explicit ProgramLife(const QString& source) {
        QDirIterator it(source + QStringLiteral("/dist"), QDir::Files, QDirIterator::Subdirectories);
        const int prefix = int(source.size()) + 5;
        while (it.hasNext()) {
            const QString from = it.next();
            if (from.contains(QStringLiteral("/手册/"))) continue;  // the manual does not photograph itself
            const QString to = dir_.path() + from.mid(prefix);
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        app_ = std::make_unique<Application>(dir_.path());
        previous_ = SetApp(app_.get());
        // Rolling faces from a fixed sequence and a clock that the run moves on,
        // so the minimum roll time passes at once and the pictures repeat.
        auto engine = std::make_shared<std::mt19937>(20270120);
        SessionServices services;
        services.randomBelow = [engine](uint32_t bound) { return UniformBelow(*engine, bound); };
        services.monotonicMs = [this] { return clockMs_; };
        InstallSession(std::move(services));
        started_ = StartUp();
        if (!started_) Fail(QStringLiteral("the program did not start"));
        stage_ = MainStage();
        Wait(300);
    }
    ~ProgramLife() {
        ShutDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app_.reset();
        SetApp(previous_);
    }
    bool ok() const { return started_ && stage_; }
    StageWindow* stage() const { return stage_; }
    Application& app() { return *app_; }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        clockMs_ += 10000;  // longer than any minimum roll time
        SendKey(stage_, key, mods);
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<Application> app_;
    Application* previous_ = nullptr;
    qint64 clockMs_ = 1000000;
    bool started_ = false;
    StageWindow* stage_ = nullptr;
};

struct AwardLine {
    QString name;
    int quota;
    int perDraw;
    QString prize;
};

// The award settings: each award added through its dialog, then saved.
void AddAwards(ProgramLife& life, const std::vector<AwardLine>& awards, const std::function<void(QDialog*)>& beforeSave,
               const std::function<void(QDialog*)>& onFirstEdit = {}) {
    ModalSteps steps;
    bool first = true;
    for (const AwardLine& a : awards) {
        steps.on(QStringLiteral("awardSettingsDialog"), [](QDialog* d) { Click(d, "addAwardButton"); })
            .on(QStringLiteral("addAwardDialog"), [a, first, onFirstEdit](QDialog* d) {
                SetText(d, "awardNameEdit", a.name);
                SetText(d, "awardQuotaEdit", QString::number(a.quota));
                SetText(d, "perDrawEdit", QString::number(a.perDraw));
                SetText(d, "prizeNameEdit", a.prize);
                if (first && onFirstEdit) onFirstEdit(d);
                Click(d, "okButton");
            });
        first = false;
    }
    steps.on(QStringLiteral("awardSettingsDialog"), [beforeSave](QDialog* d) {
        if (beforeSave) beforeSave(d);
        Click(d, "okButton");
    });
    life.Key(Qt::Key_J, Qt::ControlModifier);
}

// A pasted list through the import and its column alignment, saved.
void PasteList(ProgramLife& life, const QStringList& lines, bool pictures) {
    ModalSteps steps;
    steps.on(QStringLiteral("participantDialog"), [pictures](QDialog* d) {
        Click(d, pictures ? "generateNumbersButton" : "reimportButton");
    });
    if (pictures) {
        steps
            .on(QStringLiteral("numberDialog"), [](QDialog* d) {
                SetText(d, "smallestNumberEdit", QStringLiteral("1"));
                SetText(d, "largestNumberEdit", QStringLiteral("200"));
                SetText(d, "numberPrefixEdit", QStringLiteral("A"));
                static_cast<NumberDialog*>(d)->Generate();
                ShootDialog(d, QStringLiteral("dialog-numbers.png"));
                d->reject();
            })
            .on(QStringLiteral("participantDialog"), [](QDialog* d) { Click(d, "reimportButton"); });
    }
    steps.on(QStringLiteral("textImportDialog"), [lines, pictures](QDialog* d) {
        if (auto* box = Control<QPlainTextEdit>(d, "pasteBox")) box->setPlainText(lines.join(QStringLiteral("\r\n")));
        if (pictures) ShootDialog(d, QStringLiteral("dialog-text-import.png"));
        Click(d, "nextButton");
    });
    steps.on(QStringLiteral("columnAlignDialog"), [](QDialog* d) { Click(d, "okButton"); })
        .on(QStringLiteral("participantDialog"), [pictures](QDialog* d) {
            if (pictures) ShootDialog(d, QStringLiteral("dialog-participants.png"));
            Click(d, "okButton");
        });
    life.Key(Qt::Key_M, Qt::ControlModifier);
}

// Opens a dialog by its key or command, photographs it, closes it unchanged.
void ShootAndClose(const QString& dialogName, const QString& picture, const std::function<void()>& open,
                   const std::function<void(QDialog*)>& prepare = {}) {
    ModalSteps steps;
    steps.on(dialogName, [picture, prepare](QDialog* d) {
        if (prepare) prepare(d);
        Wait(50);
        ShootDialog(d, picture);
        d->reject();
    });
    open();
}

QStringList Staff() {
    const QStringList departments = {QStringLiteral("销售部"), QStringLiteral("研发中心"), QStringLiteral("财务部"),
                                     QStringLiteral("市场部"), QStringLiteral("人力资源部")};
    const QStringList surnames = QString(QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗")).split(QString(), Qt::SkipEmptyParts);
    const QStringList given = {QStringLiteral("伟"),   QStringLiteral("芳"),   QStringLiteral("娜"),
                               QStringLiteral("秀英"), QStringLiteral("敏"),   QStringLiteral("静"),
                               QStringLiteral("强"),   QStringLiteral("磊"),   QStringLiteral("晓东"),
                               QStringLiteral("思远"), QStringLiteral("子涵"), QStringLiteral("浩然")};
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << departments[i % departments.size()] + u'\t' + surnames[(i * 7) % surnames.size()] +
                     given[(i * 5 + i / 3) % given.size()];
    return lines;
}

// The annual party: a pasted two-column list, three awards, the stage in
// every state, the playback screens, the edit mode and the main dialogs.
void AnnualParty(const QString& source) {
    ProgramLife life(source);
    if (!life.ok()) return;
    QWidget* stage = life.stage();
    PasteList(life, Staff(), true);
    AddAwards(
        life,
        {{QStringLiteral("三等奖"), 10, 5, QStringLiteral("蓝牙耳机")},
         {QStringLiteral("二等奖"), 3, 1, QStringLiteral("平板电脑")},
         {QStringLiteral("一等奖"), 1, 1, QStringLiteral("笔记本电脑")}},
        [](QDialog* d) {
            ShootDialog(d, QStringLiteral("dialog-awards.png"));
            if (auto* table = Control<QTableWidget>(d, "awardTable")) table->selectRow(0);
            ModalSteps lists;  // the button's dialog runs before Click returns
            lists.on(QStringLiteral("awardListsDialog"), [](QDialog* l) {
                Wait(50);
                ShootDialog(l, QStringLiteral("dialog-award-lists.png"));
                l->reject();
            });
            Click(d, "awardListsButton");
        },
        [](QDialog* d) { ShootDialog(d, QStringLiteral("dialog-award-edit.png")); });
    ShootAndClose(QStringLiteral("antiMisPressDialog"), QStringLiteral("dialog-anti-mis-press.png"),
                  [&] { static_cast<StageWindow*>(stage)->Dispatch(kCmdAntiMisPress); });
    ShootAndClose(QStringLiteral("dialog147"), QStringLiteral("dialog-sound.png"),
                  [&] { static_cast<StageWindow*>(stage)->Dispatch(kCmdSound); });

    Wait(200);
    Animation draw{QStringLiteral("anim-draw.gif"), {}};
    Store(StageImage(stage), QStringLiteral("stage-ready.jpg"));
    {
        std::unique_ptr<QMenu> menu(BuildContextMenu(stage, StageScreen::Main, false, [](int) { return true; }));
        menu->adjustSize();
        Store(menu->grab().toImage(), QStringLiteral("menu-main.png"));
    }
    draw.Add(stage, 120);
    life.Key(Qt::Key_Space);  // the event starts
    draw.Add(stage, 100);
    life.Key(Qt::Key_Space);  // rolling
    Store(StageImage(stage), QStringLiteral("stage-rolling.jpg"));
    for (int tick = 0; tick < 5; ++tick) {
        draw.Add(stage, 12);
        Session().Tick();
    }
    life.Key(Qt::Key_Space);  // stop: the first five
    Store(StageImage(stage), QStringLiteral("stage-stopped.jpg"));
    draw.Add(stage, 220);
    // The rest of the awards, the next-award presses on camera.
    for (int press = 0; press < 30 && !g_failed; ++press) {
        const bool wasRolling = life.app().rolling != 0;
        life.Key(Qt::Key_Space);
        if (!wasRolling && life.app().rolling) {
            for (int tick = 0; tick < 2; ++tick) {
                draw.Add(stage, 12);
                Session().Tick();
            }
        } else {
            draw.Add(stage, wasRolling ? 180 : 90);
        }
        if (NextOpenAward(life.app().awards, life.app().draw.winners) < 0 && !life.app().rolling) break;
    }
    ShootAndClose(QStringLiteral("winnersDialog"), QStringLiteral("dialog-winners.png"),
                  [&] { life.Key(Qt::Key_Z, Qt::ControlModifier); });
    ShootAndClose(QStringLiteral("printDialog"), QStringLiteral("dialog-print.png"),
                  [&] { life.Key(Qt::Key_P, Qt::ControlModifier); });
    ShootAndClose(QStringLiteral("resultsExportDialog"), QStringLiteral("dialog-export.png"),
                  [&] { life.Key(Qt::Key_D, Qt::ControlModifier); });

    life.Key(Qt::Key_Home);
    Wait(5000);  // the credits climb in from below
    Store(StageImage(stage), QStringLiteral("play-winners.jpg"));
    draw.Add(stage, 300);
    StoreAnimation(draw);
    life.Key(Qt::Key_Escape);
    life.Key(Qt::Key_M, Qt::AltModifier);
    Wait(5000);
    Store(StageImage(stage), QStringLiteral("play-participants.jpg"));
    life.Key(Qt::Key_Escape);
    Wait(100);

    // The edit mode: the areas outlined, one dragged and resized, the rolling area's dialog.
    Animation edit{QStringLiteral("anim-edit.gif"), {}};
    edit.Add(stage, 120);
    life.Key(Qt::Key_U, Qt::ControlModifier);
    Wait(100);
    Store(StageImage(stage), QStringLiteral("edit-mode.jpg"));
    edit.Add(stage, 150);
    const QRect rolling = EditAreasOf(life.app(), kMainScreen).areas[kAreaRolling].rect();
    const QPoint from = rolling.center();
    SendMouse(stage, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step) {
        SendMouse(stage, QEvent::MouseMove, from + QPoint(-30 * step, 12 * step), Qt::LeftButton);
        edit.Add(stage, 25);
    }
    SendMouse(stage, QEvent::MouseButtonRelease, from + QPoint(-120, 48), Qt::NoButton);
    edit.Add(stage, 100);
    const QRect moved = EditAreasOf(life.app(), kMainScreen).areas[kAreaRolling].rect();
    const QPoint corner = moved.bottomRight() - QPoint(2, 2);
    SendMouse(stage, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    for (int step = 1; step <= 3; ++step) {
        SendMouse(stage, QEvent::MouseMove, corner + QPoint(40 * step, 10 * step), Qt::LeftButton);
        edit.Add(stage, 25);
    }
    SendMouse(stage, QEvent::MouseButtonRelease, corner + QPoint(120, 30), Qt::NoButton);
    edit.Add(stage, 150);
    ShootAndClose(QStringLiteral("dialog268"), QStringLiteral("dialog-rolling-area.png"),
                  [&] { static_cast<StageWindow*>(stage)->Dispatch(kCmdEditRollingArea); });
    life.Key(Qt::Key_S, Qt::ControlModifier);
    Wait(100);
    edit.Add(stage, 250);
    StoreAnimation(edit);
}

// Random groups: three groups of six, each drawn in one press.
void RandomGroups(const QString& source) {
    ProgramLife life(source);
    if (!life.ok()) return;
    QWidget* stage = life.stage();
    QStringList names = Staff().mid(0, 24);
    for (QString& n : names) n = n.section(u'\t', 1);
    PasteList(life, names, false);
    AddAwards(life,
              {{QStringLiteral("第1组"), 6, 6, QString()},
               {QStringLiteral("第2组"), 6, 6, QString()},
               {QStringLiteral("第3组"), 6, 6, QString()}},
              {});
    Wait(200);
    Animation groups{QStringLiteral("anim-groups.gif"), {}};
    life.Key(Qt::Key_Space);
    groups.Add(stage, 100);
    for (int group = 0; group < 3 && !g_failed; ++group) {
        if (group > 0) {
            life.Key(Qt::Key_Space);  // next group
            groups.Add(stage, 80);
        }
        life.Key(Qt::Key_Space);
        for (int tick = 0; tick < 3; ++tick) {
            groups.Add(stage, 12);
            Session().Tick();
        }
        life.Key(Qt::Key_Space);
        groups.Add(stage, 200);
    }
    StoreAnimation(groups);
}

// Picking players: the demo photos, one at a time.
void GamePick(const QString& source) {
    ProgramLife life(source);
    if (!life.ok()) return;
    QWidget* stage = life.stage();
    {
        ModalSteps steps;
        steps
            .on(QStringLiteral("participantDialog"), [](QDialog* d) {
                if (auto* photo = Control<QRadioButton>(d, "photoModeOption")) photo->setChecked(true);
                Click(d, "reimportButton");
            })
            .on(QStringLiteral("photoImportDialog"), [](QDialog* d) {
                ShootDialog(d, QStringLiteral("dialog-photo-import.png"));
                static_cast<PhotoImportDialog*>(d)->ImportDemoPhotos();
            })
            .on(QStringLiteral("participantDialog"), [](QDialog* d) { Click(d, "okButton"); });
        life.Key(Qt::Key_M, Qt::ControlModifier);
    }
    if (life.app().participants.empty()) {
        Fail(QStringLiteral("the demo photos were not imported"));
        return;
    }
    AddAwards(life, {{QStringLiteral("上台做游戏"), 5, 1, QString()}}, {});
    Wait(200);
    Animation pick{QStringLiteral("anim-pick.gif"), {}};
    life.Key(Qt::Key_Space);
    pick.Add(stage, 100);
    for (int round = 0; round < 2 && !g_failed; ++round) {
        life.Key(Qt::Key_Space);
        for (int tick = 0; tick < 4; ++tick) {
            pick.Add(stage, 12);
            Session().Tick();
        }
        life.Key(Qt::Key_Space);
        if (round == 0) Store(StageImage(stage), QStringLiteral("stage-photos.jpg"));
        pick.Add(stage, 200);
    }
    StoreAnimation(pick);
}

QByteArray FileDigest(const QString& path) {
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f)) Fail(QStringLiteral("cannot read ") + path);
    return hash.result().toHex();
}

// Every input file (under the inputs above) and every picture with its
// SHA-256, one per line, tab-separated, paths relative to the source folder.
bool WriteManifest(const QString& source, const QString& manifest) {
    QStringList lines{QStringLiteral("# What the manual's pictures (dist/Lotix_8x_res/手册/图片) were made from, and the"),
                      QStringLiteral("# pictures; written by tools/make_manual_pictures, checked by tests/manual.")};
    QStringList inputs;
    for (const char* root : kInputs) {
        const QString rel = QString::fromUtf8(root);
        lines << QStringLiteral("root\t") + rel;
        const QString path = source + u'/' + rel;
        if (QFileInfo(path).isFile()) {
            inputs << rel;
            continue;
        }
        QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) inputs << it.next().mid(source.size() + 1);
    }
    std::sort(inputs.begin(), inputs.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    for (const QString& rel : inputs)
        lines << QStringLiteral("input\t") + QString::fromLatin1(FileDigest(source + u'/' + rel)) + u'\t' + rel;
    QStringList pictures = g_written;
    std::sort(pictures.begin(), pictures.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    for (const QString& name : pictures)
        lines << QStringLiteral("picture\t") + QString::fromLatin1(FileDigest(g_out + u'/' + name)) + u'\t' + name;
    QFile f(manifest);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Fail(QStringLiteral("cannot write ") + manifest);
        return false;
    }
    f.write((lines.join(u'\n') + u'\n').toUtf8());
    std::printf("wrote %s\n", qPrintable(manifest));
    return true;
}

QString OneScreenConfig(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("screens.json"));
    const QJsonObject screen{{"name", "stage"}, {"x", 0}, {"y", 0}, {"width", kStageSize.width()},
                             {"height", kStageSize.height()}, {"logicalDpi", 96}, {"logicalBaseDpi", 96},
                             {"dpr", 1}};
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson());
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_manual_pictures <source folder> [<picture folder>]\n");
        return 2;
    }
    QTemporaryDir config;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(OneScreenConfig(config)));
    // The offscreen platform says at every window what it cannot do; nothing to act on here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtDebugMsg || text.startsWith(QLatin1String("This plugin does not support"))) return;
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    PreferChineseSystemLocale();  // as the program starts: the toolkit's buttons in Chinese
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    InstallToolkitLanguage();
    const QString source = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    g_out = argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath()
                     : source + QStringLiteral("/dist/Lotix_8x_res/手册/图片");
    QDir().mkpath(g_out);
    // Old pictures go, so a picture the tool no longer makes does not linger.
    for (const QString& old : QDir(g_out).entryList(QDir::Files)) QFile::remove(g_out + u'/' + old);

    RegisterEmbeddedFont();
    SetMessagePresenter(&AnswerForward);
    // The same winners every time.
    SetRecordSeedSource([] {
        RecordSeed seed{};
        for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<unsigned char>(i * 37 + 11);
        return seed;
    });

    AnnualParty(source);
    RandomGroups(source);
    GamePick(source);

    if (g_failed) return 1;
    return WriteManifest(source, argc > 2 ? g_out + QStringLiteral("/manual_pictures.txt")
                                          : source + QStringLiteral("/tools/manual_pictures.txt"))
               ? 0
               : 1;
}
