// The award, participant, paste and number dialogs filled as an operator
// would fill them: no label or button is cut short, and with
// LOTIX_SNAPSHOT_DIR set each dialog is written there as a PNG.
#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QtTest>

#include "model/application.h"
#include "features/awards/award_dialog_ui.h"
#include "features/awards/award_lists_ui.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/participants/participant_rules.h"
#include "features/participants/number_dialog_ui.h"
#include "features/participants/participant_dialog_ui.h"
#include "features/participants/photo_import.h"
#include "features/participants/photo_import_ui.h"
#include "features/participants/text_import.h"
#include "features/participants/text_import_ui.h"
#include "media/fonts.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

namespace {

// The text fields are set through SetFixedText, and everything else keeps the Award defaults.
Award MakeAward(const QString& name, int quota, int perDraw, const QString& prize, const QString& picture) {
    Award a;
    SetFixedText(a.name, name);
    a.quota = quota;
    a.perDraw = perDraw;
    SetFixedText(a.prizeName, prize);
    SetFixedText(a.prizePicture, picture);
    return a;
}

// Every shown label and button is at least as large as its text needs.
void CheckNothingClipped(QWidget* dialog) {
    // findChildren is recursive, so controls nested in layouts and group boxes are checked too.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        // Word-wrapping labels are skipped because they can be narrower than their one-line text.
        // Only labels and buttons are measured at all.
        const bool wraps = qobject_cast<QLabel*>(w) && static_cast<QLabel*>(w)->wordWrap();
        if (!(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) || wraps) continue;
        // Labels showing a pixmap are skipped; their size follows the image, not any text.
        if (qobject_cast<QLabel*>(w) && !static_cast<QLabel*>(w)->pixmap().isNull()) continue;
        // minimumSizeHint is the smallest size at which the widget's text still fits, so anything
        // smaller means the text is cut.
        const QSize need = w->minimumSizeHint();
        QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                 qPrintable(QString("%1 '%2' is %3x%4, needs %5x%6")
                                .arg(w->objectName(), w->property("text").toString())
                                .arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height())));
        // The widget's rectangle is mapped into dialog coordinates, so a control pushed past the
        // dialog edge is caught even when it is large enough itself.
        const QRect inDialog(w->mapTo(dialog, QPoint(0, 0)), w->size());
        QVERIFY2(dialog->rect().contains(inDialog), qPrintable(w->objectName() + " lies outside the dialog"));
    }
}

void Snapshot(QWidget* dialog, const QString& name) {
    // The dialog is shown and exposed, and pending events are processed, so the layout has final
    // sizes before anything is measured.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCoreApplication::processEvents();
    CheckNothingClipped(dialog);
    // A failed clip check only returns from CheckNothingClipped, so the grab still runs and the
    // failures are already recorded.
    const QPixmap shot = dialog->grab();
    QVERIFY(!shot.isNull());
    if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + "/" + name + ".png"));
    }
}

}  // namespace

class TestListSnapshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterEmbeddedFont(); }

    void awardSettings() {
        TempProgram program;
        MessageResponder messages(MessageResponder::AnswerDefault);
        Application& app = program.app();
        // The prize picture is written under the exact file name the first award refers to, so the
        // dialog has a real image to show.
        QDir().mkpath(app.paths.prizePictures);
        QImage picture(480, 320, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        QPainter p(&picture);
        p.fillRect(60, 60, 360, 200, QColor(250, 210, 60));
        p.end();
        QVERIFY(picture.save(app.paths.prizePictures + "/笔记本电脑.jpg", "JPG"));
        app.awards = {MakeAward("特等奖", 1, 1, "笔记本电脑", "笔记本电脑.jpg"),
                      MakeAward("一等奖", 3, 3, "平板电脑", ""), MakeAward("二等奖", 10, 5, "蓝牙耳机", ""),
                      MakeAward("三等奖", 30, 10, "保温杯", ""), MakeAward("幸运奖", 100, 20, "红包 200 元", "")};
        // Non-default columns and font size on two awards put those values in the snapshot.
        app.awards[3].columns = 5;
        app.awards[4].fontSize = 36;
        AwardSettingsDialog dialog(nullptr);
        Snapshot(&dialog, "awardSettingsDialog");
    }

    void awardLists() {
        TempProgram program;
        MessageResponder messages(MessageResponder::AnswerDefault);
        Application& app = program.app();
        app.awards = {MakeAward("特等奖", 1, 1, "笔记本电脑", "")};
        // chanceFactor is set only for the chance list and winOrder only for white-list entries.
        auto entry = [](const char* text, int order, int factor) {
            ParticipantEntry e = MakeEntry(QString::fromUtf8(text));
            e.winOrder = order;
            e.chanceFactor = factor;
            return e;
        };
        Award& a = app.awards[0];
        a.whiteList = {entry("张三", 1, 0), entry("欧阳晓明", 0, 0), entry("李四", 2, 0)};
        a.blackList = {entry("王五", 0, 0), entry("赵六", 0, 0)};
        a.chanceList = {entry("钱七", 0, 2), entry("孙八", 0, 5), entry("周九", 0, 30), entry("吴十", 0, 2)};
        // The dialog is given a copy, so its edits never touch app.awards.
        std::vector<Award> working = app.awards;
        AwardListsDialog dialog(nullptr, working, 0);
        Snapshot(&dialog, "awardListsDialog");
    }

    void participantList() {
        TempProgram program;
        MessageResponder messages(MessageResponder::AnswerDefault);
        Application& app = program.app();
        TextImportJob job;
        const char* departments[] = {"销售部", "研发中心", "财务部", "人力资源部", "市场部"};
        const char* names[] = {"张三", "李四", "王五", "欧阳晓明", "赵六", "钱七", "孙八"};
        for (int i = 0; i < 40; ++i)
            job.lines << QString("%1\t%2\t%3").arg(departments[i % 5], names[i % 7]).arg(1001 + i);
        job.settings = app.listSettings;
        ImportProgress progress;
        // RunTextImport parses the job, and ApplyTextImport writes the result into the program's
        // list and settings.
        ApplyTextImport(job, RunTextImport(job, progress), app.listSettings, app.participants);
        QCOMPARE(int(app.participants.size()), 40);
        ParticipantDialog dialog(nullptr);
        Snapshot(&dialog, "participantDialog");
    }

    // Dialog 397 after an import with one long department: the long entry,
    // the names' size on the stage either way, and the choice.
    void unevenLengths() {
        TempProgram program;
        MessageResponder messages(MessageResponder::AnswerDefault);
        Application& app = program.app();
        TextImportJob job;
        const char* departments[] = {"销售部", "研发中心", "财务部", "人力资源部", "市场部"};
        const char* names[] = {"张三", "李四", "王五", "欧阳晓明", "赵六", "钱七", "孙八"};
        for (int i = 0; i < 40; ++i) job.lines << QString("%1\t%2").arg(departments[i % 5], names[i % 7]);
        // A very long department on index 17 is what makes FindOverlongEntries return true and
        // fill the lines shown in the dialog.
        job.lines[17] = "集团战略发展与投资管理委员会北京办事处\t周九";
        job.settings = app.listSettings;
        ImportProgress progress;
        ApplyTextImport(job, RunTextImport(job, progress), app.listSettings, app.participants);
        QStringList lines;
        QVERIFY(FindOverlongEntries(app.listSettings, app.participants, &lines));
        const QString sizes =
            NameSizeText(PreviewNameSizes(app.mainScreen, app.awards, app.listSettings, app.participants));
        ModalScript script;
        // The snapshot is taken inside the modal handler while the dialog is open, and the reject
        // lets ShowOverlongEntries return.
        script.on("overlongEntriesDialog", [](QDialog* d) {
            Snapshot(d, "overlongEntriesDialog");
            d->reject();
        });
        ShowOverlongEntries(nullptr, lines, sizes, false, true);
        QVERIFY(script.finished());
    }

    void textImport() {
        TempProgram program;
        MessageResponder messages(MessageResponder::AnswerDefault);
        ListSettings settings;
        EntryList list;
        TextImportDialog dialog(nullptr, settings, list, false);
        // Five tab-separated three-column lines, the way an operator would paste them from a
        // spreadsheet.
        ControlNamed<QPlainTextEdit>(&dialog, "pasteBox")->setPlainText(
            "销售部\t张三\t1001\n研发中心\t李四\t1002\n财务部\t王五\t1003\n人力资源部\t欧阳晓明\t1004\n市场部\t赵六\t1005");
        Snapshot(&dialog, "textImportDialog");
    }

    void numberGeneration() {
        TempProgram program;
        MessageResponder messages(MessageResponder::AnswerDefault);
        ListSettings settings;
        EntryList list;
        NumberDialog dialog(nullptr, settings, list, false);
        dialog.show();
        // The dialog is shown before Generate, and the default settings generate 30 lines.
        dialog.Generate();
        QCOMPARE(dialog.Lines().size(), 30);
        Snapshot(&dialog, "numberDialog");
    }

    void photoImport() {
        TempProgram program;
        MessageResponder messages(MessageResponder::AnswerDefault);
        ListSettings settings;
        EntryList entries;
        PhotoImportDialog dialog(nullptr, settings, entries, false);
        Snapshot(&dialog, "photoImportDialog");
    }

    // Photo mode with the first photo in the preview.
    void participantListPhotos() {
        TempProgram program;
        MessageResponder messages(MessageResponder::AnswerDefault);
        Application& app = program.app();
        QDir().mkpath(app.paths.photos);
        const QStringList names{"张三", "李四", "王五"};
        for (int i = 0; i < names.size(); ++i) {
            // Each face is 225x300 with a different background hue for i = 0, 1, 2 (200, 240,
            // 280), so the previews can be told apart.
            QImage face(225, 300, QImage::Format_RGB32);
            face.fill(QColor::fromHsv(200 + 40 * i, 60, 235));
            QPainter p(&face);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromHsv(20 + 100 * i, 150, 160));
            p.drawEllipse(QRect(22, 190, 180, 180));  // shoulders
            p.setBrush(QColor(240, 200, 170));
            p.drawEllipse(QRect(62, 70, 100, 124));  // face
            p.setBrush(QColor(50, 35, 30));
            p.drawChord(QRect(56, 56, 112, 90), 0, 180 * 16);  // hair
            p.end();
            // The photo is stored with ".jpg.lx" appended, while the entry is built from the plain
            // ".jpg" name.
            QVERIFY(face.save(app.paths.photos + "/" + names[i] + ".jpg.lx", "JPEG"));
            app.participants.push_back(PhotoEntry(names[i] + ".jpg"));
        }
        app.listSettings.photoMode = 1;
        ParticipantDialog dialog(nullptr);
        Snapshot(&dialog, "dialog290_photos");
        // The preview must hold a pixmap, which shows the first photo was loaded from the photos
        // folder.
        QVERIFY(!ControlNamed<QLabel>(&dialog, "photoPreview")->pixmap().isNull());
    }
};

QTEST_MAIN(TestListSnapshots)
#include "test_list_snapshots.moc"
