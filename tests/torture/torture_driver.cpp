// The torture harness's hands: a test-only program built on the real stage
// window and the real save paths, that plays a seeded script of operator
// actions on a program folder and tells the harness, line by line on
// stdout, what it began and what the program reported back. The harness
// kills it, restarts it on the same folder and checks the files with its own
// reader; this program never judges the files itself, except the bytes it
// compares around a failed save.
//
//   torture_driver FOLDER SEED FIRST COUNT
//
// plays actions FIRST .. FIRST+COUNT-1 of the script SEED (each action is
// chosen from the seed and its number, and from the state it meets).
// LOTIX_TORTURE_KILL=<action>:<step> ends the process with SIGKILL at the
// given save step of that action, as a power cut would.
//
// Lines written:
//   begin N KIND              an action starts
//   ok N KIND [DETAIL]        the program reported success (and the file is saved)
//   fail N KIND               a save failed; "msg" lines before it say what was shown
//   warn N KIND               saved, but a message was shown beside it
//   retry N KIND ok|fail      the same action once more, the fault gone
//   intact N yes|no [FILE]    after a failure: every settings and core file as before
//   skip N KIND               nothing to do (no winner to take back, ...)
//   msg FLAGS TEXT            every message the program showed (newlines as \n)
//   won TEXT                  a winner of the stop just saved
//   back TEXT / gaveup TEXT   the winner a saved withdrawal or abandonment took back
//   ended RECORD              the event ended; RECORD is its draw record
//                             ("-" when the record had stopped being written)
//   saves N FILE OFF=V ...    a settings save begins: FILE (relative to the
//                             folder) will hold int32 V at payload offset OFF
//
// With the fault library preloaded and LOTIX_FAULT_ARMED=0, the rule is
// armed when action LOTIX_FAULT_ACTION begins (a power cut inside a write of
// that action, say).
//
//   torture_driver --stops FOLDER PARTICIPANTS STOPS
//
// is the long event instead: that many participants, one award drawn one
// winner per stop, STOPS stops in a row; prints the resident memory and the
// median stop time (key to saved) around the first, middle and last stop.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>

#include <QImage>
#include <QPainter>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <random>
#include <ctime>

#include "engine/engine.h"
#include "engine/record_log.h"
#include "features/output/results_export.h"
#include "engine/winners.h"
#include "features/awards/award_dialog_ui.h"
#include "features/awards/award_rules.h"
#include "features/awards/award_workbook.h"
#include "features/awards/award_workbook_ui.h"
#include "features/participants/participant_dialog_ui.h"
#include "features/participants/photo_import.h"
#include "features/stage/edit_mode.h"
#include "features/stage/edit_mode_ui.h"
#include "media/fonts.h"
#include "model/commands.h"
#include "files/envelope.h"
#include "model/anti_mis_press.h"
#include "features/output/print_settings.h"
#include "model/core_file.h"
#include "model/projection_settings.h"
#include "model/record_settings.h"
#include "model/screen_settings.h"
#include "model/sound_settings.h"
#include "platform/error_codes.h"
#include "platform/messages.h"
#include "shell/stage_window_ui.h"
#include "shell/startup_ui.h"
#include "features/results/winner_save.h"
#include "support/file_reports.h"

namespace {

void Say(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString OneLine(QString text) { return text.replace('\n', QStringLiteral("\\n")).replace('\r', QString()); }

int gMessages = 0;
int gErrors = 0;  // messages that are not questions

int Present(const MessageRequest& request) {
    ++gMessages;
    const bool question = (request.flags & 0xF) == MB_YESNO || (request.flags & 0xF) == MB_OKCANCEL;
    // A note that an import is about to start, or how many rows came in, is no error.
    const bool note = (request.flags & 0xF0) == MB_ICONINFORMATION;
    if (!question && !note) ++gErrors;
    Say(QStringLiteral("msg %1 %2").arg(request.flags).arg(OneLine(request.text)));
    return question ? ((request.flags & 0xF) == MB_YESNO ? IDYES : IDOK) : IDOK;
}

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

// Every settings and core file's bytes, to show a failed save left them alone.
QMap<QString, QByteArray> DataFiles() {
    QMap<QString, QByteArray> files;
    QDirIterator it(App().paths.data, {QStringLiteral("*.lx8")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) files.insert(f.fileName(), f.readAll());
    }
    return files;
}

// Pictures an operator would import, outside the program folder (an import
// from inside it is refused).
QString SourceFolder() { return QDir::cleanPath(App().paths.programFolder) + QStringLiteral("_来源"); }

void PaintPhoto(const QString& name, int shade) {
    QImage image(48 + shade % 40, 64, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(shade * 37 % 360, 120, 200));
    QPainter painter(&image);
    painter.fillRect(8, 8, 24, 30, QColor::fromHsv(shade * 91 % 360, 200, 120));
    painter.end();
    QDir().mkpath(SourceFolder());
    image.save(SourceFolder() + u'/' + name, "JPG");
}

std::vector<Award> FirstAwards() {
    std::vector<Award> awards;
    const char16_t* names[] = {u"三等奖", u"二等奖", u"一等奖", u"特等奖"};
    const int quotas[] = {12, 6, 3, 1}, perDraw[] = {4, 2, 1, 1};
    for (int i = 0; i < 4; ++i) {
        Award a;
        SetFixedText(a.name, QString::fromUtf16(names[i]));
        a.quota = quotas[i];
        a.perDraw = perDraw[i];
        awards.push_back(a);
    }
    return awards;
}

// Photos of the named people imported the way the photo dialog does: the
// pictures copied into the photo folder by the import, then the list saved.
PhotoImportResult ImportPhotos(const QStringList& names, bool append, int shade) {
    for (int i = 0; i < names.size(); ++i) PaintPhoto(names[i], shade + i);
    PhotoImportJob job;
    job.sourceFolder = SourceFolder();
    job.names = names;
    job.photoFolder = App().paths.photos;
    job.append = append;
    job.settings = App().listSettings;
    if (append) job.existing = App().participants;
    job.threads = 1;
    ImportProgress progress;
    progress.total = int(names.size());
    return RunPhotoImport(job, progress);
}

// A first program folder: a photo list and awards, saved as the list dialogs save them.
void Prepare() {
    Application& app = App();
    if (!app.participants.empty()) return;
    QStringList names;
    for (int i = 1; i <= 60; ++i) names << QStringLiteral("员工%1.jpg").arg(i, 3, 10, QChar('0'));
    const PhotoImportResult imported = ImportPhotos(names, false, 0);
    if (imported.code != 1) return;
    PhotoImportJob job;
    ListSettings settings = app.listSettings;
    EntryList people;
    ApplyPhotoImport(job, imported, settings, people);
    const std::vector<Award> awards = FirstAwards();
    if (SaveCoreData(settings, people, awards, app.draw)) {
        app.listSettings = settings;
        app.participants = people;
        app.awards = awards;
    }
}

// The values a settings save is about to write, for the harness to find
// either all of them or none in the file after a kill.
void Announce(int n, const QString& file, const std::vector<std::pair<std::size_t, int32_t>>& fields) {
    QString line = QStringLiteral("saves %1 %2").arg(n).arg(QDir(App().paths.programFolder).relativeFilePath(file));
    for (const auto& [offset, value] : fields) line += QStringLiteral(" %1=%2").arg(offset).arg(value);
    Say(line);
}

int Drawn() { return CountEntries(App().draw.winners) + CountEntries(App().draw.abandoned); }

QStringList Texts(const AwardList& list) {
    QStringList texts;
    for (const AwardNode& node : list)
        for (const ParticipantEntry& e : node.entries) texts << EntryText(e);
    return texts;
}

class Driver {
public:
    Driver(StageWindow& stage, quint64 seed) : stage_(stage), seed_(seed) {}

    void Play(int n) {
        std::mt19937_64 rng(seed_ * 1000003u + quint64(n));
        const int roll = int(rng() % 100);
        QString kind;
        if (roll < 44) kind = "stop";
        else if (roll < 50) kind = "withdraw";
        else if (roll < 55) kind = "abandon";
        else if (roll < 58) kind = "screen";
        else if (roll < 61) kind = "sound";
        else if (roll < 64) kind = "antimispress";
        else if (roll < 67) kind = "print";
        else if (roll < 70) kind = "projection";
        else if (roll < 72) kind = "fingerprint";
        else if (roll < 77) kind = "export";
        else if (roll < 83) kind = "photo";
        else if (roll < 88) kind = "awards";
        else if (roll < 91) kind = "workbook";
        else if (roll < 95) kind = "editmode";
        else kind = "end";
        if (kind == "stop" && NextOpenAward(App().awards, App().draw.winners) < 0 && App().eventStarted) kind = "end";
        if (kind == "end" && !App().eventStarted) kind = "stop";
        // Between events the operator often brings in new awards first.
        if (kind == "stop" && !App().eventStarted && roll < 22) kind = "workbook";
        // The award dialog imports a workbook only between events.
        if (kind == "workbook" && App().eventStarted) kind = "awards";

        Say(QStringLiteral("begin %1 %2").arg(n).arg(kind));
        if (n == faultAction_) ArmFault();
        const QMap<QString, QByteArray> before = DataFiles();
        const int errorsBefore = gErrors;
        const Outcome first = Run(kind, rng(), n);
        if (first == Outcome::Skip) {
            Say(QStringLiteral("skip %1 %2").arg(n).arg(kind));
            return;
        }
        if (first == Outcome::Ok) {
            // Saved, with a warning beside it (the draw record could not be written).
            if (gErrors != errorsBefore) Say(QStringLiteral("warn %1 %2").arg(n).arg(kind));
            return;
        }
        Say(QStringLiteral("fail %1 %2").arg(n).arg(kind));
        QString changed;
        const QMap<QString, QByteArray> after = DataFiles();
        for (auto it = before.begin(); it != before.end(); ++it)
            if (after.value(it.key()) != it.value()) changed = it.key();
        // A new file is a change too, except the seed an event's start leaves.
        for (auto it = after.begin(); it != after.end(); ++it)
            if (!before.contains(it.key()) && !it.key().endsWith(QStringLiteral("抽奖种子.lx8"))) changed = it.key();
        Say(QStringLiteral("intact %1 %2 %3").arg(n).arg(changed.isEmpty() ? "yes" : "no", changed));
        const int errorsRetry = gErrors;
        const Outcome again = Run(kind, rng(), n);
        Say(QStringLiteral("retry %1 %2 %3")
                .arg(n)
                .arg(kind, again == Outcome::Ok && gErrors == errorsRetry ? "ok" : "fail"));
        if (App().editMode) CancelEditing();  // the operator gives up the edit
    }

    int faultAction_ = -1;

private:
    enum class Outcome { Ok, Fail, Skip };

    Outcome Run(const QString& kind, quint64 pick, int n) {
        if (kind == "stop") return Stop();
        if (kind == "withdraw" || kind == "abandon") return TakeBack(kind == "withdraw", pick, n);
        if (kind == "screen") {
            // A visible setting of the main screen changes, whole record at once.
            App().mainScreen.rollingSpeed = int32_t(5 + pick % 96);
            Announce(n, App().paths.screenFile[kMainScreen],
                     {{offsetof(MainScreenSettings, rollingSpeed), App().mainScreen.rollingSpeed}});
            return Result(ShownSettingsWrite(SaveScreenSettings(0)), n, kind);
        }
        if (kind == "sound") {
            SoundSettings s = App().sound;
            s.volume = int32_t(pick % 101);
            s.rollSoundEnabled = int32_t(pick / 101 % 2);
            Announce(n, App().paths.soundFile, {{offsetof(SoundSettings, volume), s.volume},
                                                {offsetof(SoundSettings, rollSoundEnabled), s.rollSoundEnabled}});
            const bool saved = ShownSettingsWrite(SaveSoundSettings(s));
            if (saved) App().sound = s;
            return Result(saved, n, kind);
        }
        if (kind == "antimispress") {
            AntiMisPress s = App().antiMisPress;
            s.minRollSeconds = int32_t(3 + pick % 13);
            s.minRollOn = 0;  // the script presses at once
            // Stored field by field: on, seconds, unlock first.
            Announce(n, App().paths.antiMisPressFile,
                     {{0, s.minRollOn}, {sizeof s.minRollOn, s.minRollSeconds}});
            const bool saved = ShownSettingsWrite(SaveAntiMisPress(s));
            if (saved) App().antiMisPress = s;
            return Result(saved, n, kind);
        }
        if (kind == "print") {
            // The print dialog keeps its choices without a word: a failed
            // save shows nothing, by design.
            PrintSettings s;
            LoadPrintSettings(App().paths.printFile, &s);
            s.textSize = int32_t(6 + pick % 7);
            s.withPrize = int32_t(pick / 7 % 2);
            // Stored field by field, in this order.
            const std::size_t withPrizeAt = sizeof s.printAbandoned + sizeof s.winnersAward +
                                            sizeof s.abandonedAward + sizeof s.title;
            const std::size_t textSizeAt = withPrizeAt + sizeof s.withPrize + sizeof s.remarkWidth;
            Announce(n, App().paths.printFile, {{withPrizeAt, s.withPrize}, {textSizeAt, s.textSize}});
            return Result(SavePrintSettings(App().paths.printFile, s) == 0, n, kind);
        }
        if (kind == "projection") {
            App().projection.width = int32_t(640 + pick % 600);
            App().projection.height = int32_t(400 + pick / 600 % 400);
            if (App().dpiScale <= 0 || App().dpiScale == 1.0)  // stored unscaled
                Announce(n, App().paths.windowFile, {{offsetof(ProjectionSettings, width), App().projection.width},
                                                     {offsetof(ProjectionSettings, height), App().projection.height}});
            return Result(ShownSettingsWrite(SaveProjectionSettings()), n, kind);
        }
        if (kind == "fingerprint") {
            const bool on = !ShowRecordFingerprint();
            // The rolling-area dialog shows the path and this code's text.
            int code = 0;
            Announce(n, RecordFingerprintSettingPath(), {{0, on ? 1 : 0}});
            const bool saved = SetShowRecordFingerprint(on, &code);
            if (!saved)
                Say(QStringLiteral("msg 16 %1 ( %2 )").arg(RecordFingerprintSettingPath(), SystemErrorText(code)));
            return Result(saved && ShowRecordFingerprint() == on, n, kind);
        }
        if (kind == "export") {
            if (!App().eventStarted) return Outcome::Skip;
            ResultsExport job;
            job.state = &App().draw;
            job.awards = &App().awards;
            job.layout = LayoutOf(App().listSettings);
            job.asXlsx = pick % 2;
            job.place = App().paths.programFolder + "/导出";
            job.folderName = QStringLiteral("结果%1_%2").arg(n).arg(pick % 1000);
            QDir().mkpath(job.Folder());  // the export dialog makes it before writing
            QString error;
            const bool saved = ExportResultFiles(job, ExportChoices{}, error);
            if (!saved) Say(QStringLiteral("msg 16 %1").arg(OneLine(error)));
            return Result(saved, n, kind);
        }
        if (kind == "photo") return AddPhotos(pick, n);
        if (kind == "awards") return EditAwards(pick, n);
        if (kind == "workbook") return ImportWorkbook(pick, n);
        if (kind == "editmode") return SaveEdit(pick, n);
        // end: the two questions are answered yes by the presenter.
        const QString record = RecordPath();
        SendKey(&stage_, Qt::Key_R, Qt::ControlModifier);
        if (App().eventStarted) return Outcome::Fail;
        Say(QStringLiteral("ok %1 end").arg(n));
        // No path: the record was closed by a write that failed earlier, and
        // the operator was told then.
        Say(QStringLiteral("ended %1").arg(record.isEmpty() ? QStringLiteral("-") : record));
        return Outcome::Ok;
    }

    // The participant dialog's append: photos imported into the photo folder,
    // then its Save (during an event the new people join the draw).
    Outcome AddPhotos(quint64 pick, int n) {
        Application& app = App();
        if (app.rolling) return Outcome::Skip;
        QStringList names;
        const int count = 1 + int(pick % 3);
        for (int i = 0; i < count; ++i) names << QStringLiteral("新人%1_%2.jpg").arg(n).arg(i);
        // Saved before a kill that came before its "ok": played again, nothing new.
        for (const ParticipantEntry& e : app.participants)
            if (EntryText(e).startsWith(QStringLiteral("新人%1_").arg(n))) return Outcome::Skip;
        const PhotoImportResult imported = ImportPhotos(names, true, n);
        if (imported.code != 1) {
            ShowMessage(nullptr, imported.message, app.title, MB_ICONWARNING);
            return Outcome::Fail;
        }
        PhotoImportJob job;
        job.append = true;
        ListSettings settings = app.listSettings;
        EntryList entries = app.participants;
        ApplyPhotoImport(job, imported, settings, entries);
        if (app.eventStarted) {
            if (!SaveListGrownDuringEvent(nullptr, settings, entries)) return Outcome::Fail;
        } else {
            if (!SaveCoreData(settings, entries, app.awards, app.draw)) return Outcome::Fail;
            app.listSettings = settings;
            app.participants = entries;
            RefreshStageAfterListChange();
        }
        return Result(true, n, "photo");
    }

    // The award dialog and its Save. During an event it offers adding an
    // award (the draw goes on from it) and an award's columns and font size;
    // between events any field, here the places and winners per press.
    Outcome EditAwards(quint64 pick, int n) {
        Application& app = App();
        if (app.rolling || app.awards.empty()) return Outcome::Skip;
        std::vector<Award> awards = app.awards;
        int quotas = 0;
        for (const Award& a : awards) quotas += a.quota;
        const int room = int(app.participants.size()) - quotas;  // never more places than people
        const int index = int(pick % awards.size());
        Award& award = awards[std::size_t(index)];
        int firstAdded = -1;
        if (app.eventStarted && pick / 3 % 2 == 0 && room > 0) {
            const QString name = QStringLiteral("加奖%1").arg(n);
            if (FindAward(awards, name) >= 0) return Outcome::Skip;  // saved before a kill
            Award added;
            SetFixedText(added.name, name);
            added.quota = std::min(room, 1 + int(pick / 7 % 3));
            added.perDraw = 1;
            added.createdFlag = 1;
            firstAdded = MidEventInsertIndex(awards, app.draw);
            awards.insert(awards.begin() + firstAdded, added);
        } else if (app.eventStarted) {
            award.columns = std::min(award.perDraw, int(pick / 7 % 3));
            award.fontSize = pick / 21 % 2 ? 0 : 16 + int(pick / 42 % 100);
        } else {
            int drawn = 0;
            for (const AwardList* list : {&app.draw.winners, &app.draw.abandoned})
                for (const AwardNode& node : *list)
                    if (FixedText(node.awardName) == FixedText(award.name)) drawn += int(node.entries.size());
            const int wanted = award.quota + int(pick / 7 % 5) - 2;
            award.quota = std::max({drawn, 1, std::min(wanted, award.quota + std::max(0, room))});
            award.perDraw = std::min(award.quota, 1 + int(pick / 61 % 4));
            if (award.columns > award.perDraw) award.columns = 0;
        }
        return Result(SaveAwardList(nullptr, awards, true, firstAdded), n, "awards");
    }

    // Between events: the award dialog's "clear all", its workbook import
    // (the chooser answered with a workbook written beside the folder), Save.
    Outcome ImportWorkbook(quint64 pick, int n) {
        Application& app = App();
        if (app.eventStarted || app.rolling) return Outcome::Skip;
        std::vector<Award> offered = FirstAwards();
        int quotas = 0;
        for (Award& a : offered) {
            a.quota = std::max(1, a.quota + int(pick % 5) - 2);
            a.perDraw = std::min(a.quota, 1 + int(pick / 5 % 3));
            quotas += a.quota;
            pick /= 3;
        }
        if (quotas > int(app.participants.size())) return Outcome::Skip;
        QDir().mkpath(SourceFolder());
        const QString workbook = SourceFolder() + QStringLiteral("/奖项%1.xlsx").arg(n);
        if (!QFile::exists(workbook) && WriteAwardWorkbook(workbook, offered) != 0) return Outcome::Skip;
        SetAwardWorkbookChooser([workbook](QWidget*, bool) { return workbook; });
        std::vector<Award> awards;
        const int added = ImportAwards(nullptr, awards, {});
        SetAwardWorkbookChooser({});
        if (added != int(offered.size())) return Outcome::Fail;
        return Result(SaveAwardList(nullptr, awards, true, -1), n, "workbook");
    }

    // The main screen's edit mode: an area dragged somewhere else, then Save.
    Outcome SaveEdit(quint64 pick, int n) {
        Application& app = App();
        if (app.rolling || app.playWinnersShown || app.playParticipantsShown) return Outcome::Skip;
        if (!app.editMode && !RunEditCommand(stage_, kCmdEditMain)) return Outcome::Skip;
        if (!app.editMode) return Outcome::Skip;
        MainScreenSettings& screen = app.mainScreen;
        const int area = int(pick % kMainAreaCount);
        StageArea rect = screen.areas[area];
        const int dx = int(pick / 16 % 41) - 20, dy = int(pick / 1024 % 41) - 20;
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
        ClampArea(kMainScreen, area, screen.canvasWidth, screen.canvasHeight, rect);
        screen.areas[area] = rect;
        const std::size_t at = offsetof(MainScreenSettings, areas) + std::size_t(area) * sizeof(StageArea);
        Announce(n, app.paths.screenFile[kMainScreen],
                 {{at, rect.left}, {at + 4, rect.top}, {at + 8, rect.right}, {at + 12, rect.bottom}});
        RunEditCommand(stage_, kCmdEditSave);
        return Result(!app.editMode, n, "editmode");
    }

    static void ArmFault() {
        using Arm = void (*)();
        if (const auto arm = reinterpret_cast<Arm>(dlsym(RTLD_DEFAULT, "lotix_fault_arm"))) arm();
    }

    Outcome Result(bool saved, int n, const QString& kind) {
        if (saved) Say(QStringLiteral("ok %1 %2").arg(n).arg(kind));
        return saved ? Outcome::Ok : Outcome::Fail;
    }

    Outcome Stop() {
        Application& app = App();
        const QStringList before = Texts(app.draw.winners);
        const int drawn = Drawn();
        for (int press = 0; press < 4 && !app.rolling; ++press) {
            SendKey(&stage_, Qt::Key_Space);
            if (!app.rolling && app.rollLocked) SendKey(&stage_, Qt::Key_G, Qt::ControlModifier);
        }
        if (!app.rolling) return Outcome::Fail;
        SendKey(&stage_, Qt::Key_Space);
        if (app.rolling || Drawn() == drawn) return Outcome::Fail;
        Say(QStringLiteral("ok %1 stop").arg(number_));
        QStringList after = Texts(app.draw.winners);
        for (const QString& t : before) after.removeOne(t);
        for (const QString& t : after) Say("won " + t);
        return Outcome::Ok;
    }

    Outcome TakeBack(bool withdraw, quint64 pick, int n) {
        Application& app = App();
        if (app.rolling) return Outcome::Skip;
        std::vector<std::pair<QString, QString>> winners;  // award, text
        for (const AwardNode& node : app.draw.winners)
            for (const ParticipantEntry& e : node.entries) winners.emplace_back(FixedText(node.awardName), EntryText(e));
        if (winners.empty()) return Outcome::Skip;
        const auto& [award, text] = winners[pick % winners.size()];
        DrawState working = app.draw;
        const TakeBackResult done = withdraw ? Withdraw(working, app.participants, app.awards, award, text)
                                             : Abandon(working, app.participants, app.awards, award, text);
        if (done != TakeBackResult::Done) return Outcome::Skip;
        WinnerEdits edits;
        (withdraw ? edits.withdrewAny : edits.abandonedAny) = true;
        if (SaveWinnerChanges(nullptr, working, edits) != WinnerSaveResult::Saved) return Outcome::Fail;
        Say(QStringLiteral("ok %1 %2").arg(n).arg(withdraw ? "withdraw" : "abandon"));
        Say((withdraw ? "back " : "gaveup ") + text);
        return Outcome::Ok;
    }

public:
    int number_ = 0;

private:
    StageWindow& stage_;
    quint64 seed_;
};

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Many stops in a row on a large list: memory and stop time must stay flat.
int LongEvent(StageWindow& stage, int participants, int stops) {
    Application& app = App();
    EntryList people;
    people.reserve(std::size_t(participants));
    for (int i = 1; i <= participants; ++i) people.push_back(MakeEntry(QStringLiteral("参会者%1").arg(i, 6, 10, QChar('0'))));
    Award award;
    SetFixedText(award.name, QStringLiteral("幸运奖"));
    award.quota = participants;
    award.perDraw = 1;
    if (!SaveCoreData(app.listSettings, people, {award}, app.draw)) return 4;
    app.participants = std::move(people);
    app.awards = {award};
    std::vector<double> ms, cpu;  // wall and this thread's processor time: a busy machine inflates only the first
    std::vector<long> rss;
    for (int i = 0; i < stops; ++i) {
        SendKey(&stage, Qt::Key_Space);
        if (!app.rolling) SendKey(&stage, Qt::Key_Space);
        const auto from = std::chrono::steady_clock::now();
        const double cpuFrom = ThreadCpuMs();
        SendKey(&stage, Qt::Key_Space);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count());
        cpu.push_back(ThreadCpuMs() - cpuFrom);
        rss.push_back(ResidentKiB());
        QCoreApplication::processEvents();
        if (app.rolling || CountEntries(app.draw.winners) != i + 1) {
            Say(QStringLiteral("stop %1 did not save").arg(i + 1));
            return 5;
        }
    }
    const int window = std::min(20, stops / 3);
    for (const auto& [name, at] : {std::pair{"start", window}, std::pair{"middle", stops / 2},
                                   std::pair{"end", stops}}) {
        auto median = [&](const std::vector<double>& all) {
            std::vector<double> part(all.begin() + (at - window), all.begin() + at);
            std::sort(part.begin(), part.end());
            return part[part.size() / 2];
        };
        Say(QStringLiteral("%1 stops %2..%3: median stop %4 ms (processor %5 ms), resident %6 MiB")
                .arg(name).arg(at - window + 1).arg(at).arg(median(ms), 0, 'f', 1).arg(median(cpu), 0, 'f', 1)
                .arg(double(rss[std::size_t(at - 1)]) / 1024.0, 0, 'f', 1));
    }
    return 0;
}

// Counts the save steps of one action and ends the process at the chosen one.
void ArmKill(int action, int step, const int& current) {
    SetSaveStepHook([action, step, &current, reached = 0](SaveStep) mutable {
        if (current == action && reached++ == step) {
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
        return SaveStepOutcome{};
    });
}

}  // namespace

int main(int argc, char** argv) {
    const bool longEvent = argc == 5 && QByteArray(argv[1]) == "--stops";
    if (argc != 5) {
        std::fprintf(stderr, "usage: torture_driver FOLDER SEED FIRST COUNT\n"
                             "       torture_driver --stops FOLDER PARTICIPANTS STOPS\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication qapp(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[longEvent ? 2 : 1]);
    const quint64 seed = QByteArray(argv[2]).toULongLong();
    const int first = atoi(argv[3]), count = atoi(argv[4]);

    Application app(folder);
    SetApp(&app);
    SetMessagePresenter(Present);
    // The program's own start: loaders, resuming an interrupted event, the stage.
    if (!StartUp()) return 3;
    app.antiMisPress.minRollOn = 0;
    if (longEvent) {
        StageWindow* stage = MainStage();  // gone from MainStage() once shut down
        const int code = LongEvent(*stage, atoi(argv[3]), atoi(argv[4]));
        ShutDown();
        stage->CloseNow();
        return code;
    }
    Prepare();

    int current = -1;
    if (const QByteArray kill = qgetenv("LOTIX_TORTURE_KILL"); !kill.isEmpty()) {
        const QList<QByteArray> parts = kill.split(':');
        ArmKill(parts.value(0).toInt(), parts.value(1).toInt(), current);
    }
    {
        StageWindow* stage = MainStage();
        Driver driver(*stage, seed);
        driver.faultAction_ = qEnvironmentVariableIntValue("LOTIX_FAULT_ACTION", nullptr);
        if (!qEnvironmentVariableIsSet("LOTIX_FAULT_ACTION")) driver.faultAction_ = -1;
        Say(QStringLiteral("start %1").arg(first));
        for (int n = first; n < first + count; ++n) {
            current = n;
            driver.number_ = n;
            driver.Play(n);
            QCoreApplication::processEvents();
        }
        Say("done");
        SetSaveStepHook({});
        ShutDown();
        stage->CloseNow();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
