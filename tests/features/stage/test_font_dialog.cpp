// The font dialogs 277 and 439 driven as an operator would: the size box,
// the effect rows, OK and Cancel, the face list and its messages, the
// shared custom colours, the preview, the links, and the playback dialogs'
// font buttons. With LOTIX_SNAPSHOT_DIR set both variants are written there.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstring>

#include "features/stage/font_dialog_ui.h"
#include "media/fonts.h"
#include "features/rendering/painting.h"
#include "features/stage/playback_dialogs_ui.h"
#include "model/screen_settings.h"
#include "platform/open_external_ui.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"


namespace {

// A style naming a face every machine has (the embedded one), all effects off.
FontStyle PlainStyle(bool fixedPitch = false) {
    // Size 46 and yellow in GB2312 charset. okCopiesBackCancelDiscards relies on this size of 46
    // when it checks the size is left unchanged.
    FontStyle s = MakeFontStyle(fixedPitch ? kEmbeddedFixedFamily : kEmbeddedFamily, kCharsetGb2312,
                                46, ColorRef(255, 255, 0), false, false, 0);
    // The fixed variant also sets the style's fixedPitch flag to 1, which decides which faces the
    // dialog lists.
    s.fixedPitch = fixedPitch ? 1 : 0;
    return s;
}

bool SameStyle(const FontStyle& a, const FontStyle& b) {
    // Compares byte for byte, so a change to any field, including ones no test names, makes the
    // styles differ.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Opens the dialog on style and runs action on it; the action closes it.
bool Run(FontStyle& style, std::function<void(QDialog*)> action, bool rolling = false,
         QWidget* owner = nullptr) {
    // The script runs the action when a dialog with this object name shows. FontDialog blocks
    // until the action closes the dialog.
    ModalScript script;
    script.on(rolling ? "rollingFontDialog" : "fontDialog", std::move(action));
    const bool ok = FontDialog(owner, style, rolling);
    // QVERIFY's bare return cannot be used in a function returning bool, so a dialog that never
    // appeared is reported through qFail.
    if (!script.finished()) QTest::qFail("the font dialog never showed", __FILE__, __LINE__);
    return ok;
}

void Ok(QDialog* d) { ControlNamed<QPushButton>(d, "okButton")->click(); }
void Cancel(QDialog* d) { ControlNamed<QPushButton>(d, "cancelButton")->click(); }

// Collects the combo's item texts in order, so tests can check which faces are offered.
QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// Pixels of the preview close to colour.
int PixelsOf(QWidget* preview, QColor colour) {
    // Renders the preview as it is now, so each call sees the result of the latest change.
    const QImage img = preview->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel counts when the summed distance of its three channels is below 30. The
            // comparison's bool adds 0 or 1.
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                     std::abs(c.blue() - colour.blue()) <
                 30;
        }
    return n;
}

}  // namespace

class TestFontDialog : public QObject {
    Q_OBJECT
  private slots:
    // Every PlainStyle names the embedded families, so they must be registered before any test
    // opens a dialog.
    void initTestCase() { QVERIFY(RegisterEmbeddedFont()); }
    // Runs after every test, because previewFollowsTheStyle sets the scale to 2.0.
    void cleanup() { SetFontScale(1.0); }

    // The box keeps what was typed; the style stores it clamped to 16..200.
    void sizeBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("above") << "300" << 200;
        QTest::newRow("below") << "5" << 16;
        QTest::newRow("inside") << "72" << 72;
        QTest::newRow("edges") << "200" << 200;
        // An empty box stores the lower bound of 16, like "5".
        QTest::newRow("empty") << "" << 16;
    }
    void sizeBox() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        FontStyle style = PlainStyle();
        QString shown;
        QVERIFY(Run(style, [&](QDialog* d) {
            // Despite its name, the size control is looked up as a QLineEdit.
            auto* size = ControlNamed<QLineEdit>(d, "sizeCombo");
            // Clears the box and then types key by key, so the text goes through the same key
            // events an operator produces.
            size->selectAll();
            QTest::keyClick(size, Qt::Key_Delete);
            QTest::keyClicks(size, typed);
            shown = size->text();
            Ok(d);
        }));
        // The box keeps out-of-range text unchanged; only the stored size is clamped.
        QCOMPARE(shown, typed);
        QCOMPARE(style.size, stored);
    }

    // Each effect's check box enables the controls of its row and sets its flag.
    void checkBoxesEnableTheirControls_data() {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("controls");
        // The offset lets a single row name which int32 flag of FontStyle must end up set.
        QTest::addColumn<int>("offset");  // of the flag inside FontStyle
        QTest::newRow("shadow") << QString("shadowCheck") << QStringList{"shadowLevelCombo"}
                                << int(offsetof(FontStyle, shadow));
        QTest::newRow("outline") << QString("outlineCheck") << QStringList{"outlineLevelCombo", "outlineColorSwatch"}
                                 << int(offsetof(FontStyle, outline));
        QTest::newRow("gradient") << QString("gradientCheck")
                                  << QStringList{"gradientDirectionCombo", "gradientStartSwatch", "gradientEndSwatch"}
                                  << int(offsetof(FontStyle, gradient));
        QTest::newRow("bold") << QString("boldCheck") << QStringList{} << int(offsetof(FontStyle, bold));
        QTest::newRow("italic") << QString("italicCheck") << QStringList{} << int(offsetof(FontStyle, italic));
    }
    void checkBoxesEnableTheirControls() {
        QFETCH(QString, check);
        QFETCH(QStringList, controls);
        QFETCH(int, offset);
        const QStringList all = {"shadowLevelCombo",       "outlineLevelCombo",  "outlineColorSwatch",
                                "gradientDirectionCombo", "gradientStartSwatch", "gradientEndSwatch"};
        FontStyle style = PlainStyle();
        QVERIFY(Run(style, [&](QDialog* d) {
            // PlainStyle turns every effect off, so all effect controls start disabled.
            for (const QString& name : all) QVERIFY(!ControlNamed<QWidget>(d, name)->isEnabled());
            ControlNamed<QCheckBox>(d, check)->click();
            // Only the clicked row's controls become enabled. Bold and italic enable none.
            for (const QString& name : all)
                QCOMPARE(ControlNamed<QWidget>(d, name)->isEnabled(), controls.contains(name));
            Ok(d);
        }));
        int32_t flag = 0;
        // Reads the four bytes at the offset as the row's flag.
        std::memcpy(&flag, reinterpret_cast<const char*>(&style) + offset, sizeof flag);
        QCOMPARE(flag, 1);
    }

    // Everything goes back on OK; Cancel leaves the caller's style untouched.
    void okCopiesBackCancelDiscards_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void okCopiesBackCancelDiscards() {
        QFETCH(bool, ok);
        const FontStyle before = PlainStyle();
        FontStyle style = before;
        // Both rows make the same edits; only the closing button differs, so any difference in the
        // result comes from OK versus Cancel.
        QCOMPARE(Run(style,
                     [&](QDialog* d) {
                         auto* face = ControlNamed<QComboBox>(d, "faceCombo");
                         face->setCurrentIndex(face->findText(QStringLiteral("DejaVu Serif")));
                         ControlNamed<QCheckBox>(d, "shadowCheck")->click();
                         ControlNamed<QComboBox>(d, "shadowLevelCombo")->setCurrentIndex(4);
                         ControlNamed<QCheckBox>(d, "outlineCheck")->click();
                         ControlNamed<QComboBox>(d, "outlineLevelCombo")->setCurrentIndex(2);
                         ControlNamed<QCheckBox>(d, "gradientCheck")->click();
                         ControlNamed<QComboBox>(d, "gradientDirectionCombo")->setCurrentIndex(3);
                         ControlNamed<QCheckBox>(d, "italicCheck")->click();
                         ok ? Ok(d) : Cancel(d);
                     }),
                 ok);
        if (!ok) {
            QVERIFY(SameStyle(style, before));
            return;
        }
        QCOMPARE(FaceName(style), QStringLiteral("DejaVu Serif"));
        // Choosing this face replaces PlainStyle's GB2312 charset with ANSI.
        QCOMPARE(style.charset, kCharsetAnsi);
        QCOMPARE(style.shadow, 1);
        QCOMPARE(style.shadowLevel, 4);
        QCOMPARE(style.outline, 1);
        QCOMPARE(style.outlineLevel, 2);
        QCOMPARE(style.gradient, 1);
        // Index 3 of the direction combo corresponds to kGradientBackwardDiagonal.
        QCOMPARE(style.gradientDirection, kGradientBackwardDiagonal);
        QCOMPARE(style.italic, 1);
        QCOMPARE(style.bold, 0);
        // Fields the action did not touch keep PlainStyle's values.
        QCOMPARE(style.size, 46);
    }

    // Every style the program ships names a face it has, so no first opening
    // of a font dialog greets the operator with the missing-face message, and
    // the list shows the face that draws the text.
    void shippedStylesNameFacesThisProgramHas() {
        TempProgram program;
        MainScreenSettings main;
        PlayWinnersSettings winners;
        PlayParticipantsSettings participants;
        ResetMainScreen(main);
        ResetPlayWinners(winners);
        ResetPlayParticipants(participants);
        // Each style is paired with a name that the failure message reports.
        const std::pair<const char*, FontStyle> styles[] = {
            {"main title", main.base.titleStyle},
            {"main subtitle", main.base.subtitleStyle},
            {"rolling", main.rollingStyle},
            {"award name", main.awardStyle},
            {"prize name", main.prizeStyle},
            {"progress", main.progressStyle},
            {"draw button", main.buttonStyle},
            {"winners title", winners.base.titleStyle},
            {"winners subtitle", winners.base.subtitleStyle},
            {"winners heading", winners.headingFont},
            {"winners list", winners.listFont},
            {"participants title", participants.base.titleStyle},
            {"participants subtitle", participants.base.subtitleStyle},
            {"participants heading", participants.headingFont},
            {"participants list", participants.listFont},
        };
        // The face list depends only on face, charset and pitch, so the dialog is opened once for
        // each distinct combination of the three.
        QSet<QString> opened;  // the dialog's face list depends on these alone
        for (const auto& [name, shipped] : styles) {
            const QString face = FaceName(shipped);
            const QString key = QStringLiteral("%1/%2/%3").arg(face).arg(shipped.charset).arg(shipped.fixedPitch);
            if (!opened.contains(key)) {
                opened.insert(key);
                // No answers are registered, so any message counts as a failure.
                MessageResponder messages;  // any message fails the test
                FontStyle style = shipped;
                QVERIFY(Run(style, [&](QDialog* d) {
                    // Waits long enough for a delayed missing-face message to have come if it were
                    // going to.
                    QTest::qWait(400);  // past the moment the message would come
                    QCOMPARE(ControlNamed<QComboBox>(d, "faceCombo")->currentText(), face);
                    Ok(d);
                }));
                QCOMPARE(messages.count(), 0);
            }
            // Every shipped style must name one of the two embedded families, and ResolveFamily
            // must return that face unchanged.
            QVERIFY2(face == kEmbeddedFamily || face == kEmbeddedFixedFamily, name);
            QCOMPARE(ResolveFamily(face, shipped.charset, shipped.fixedPitch != 0), face);
        }
    }

    // A face this machine lacks is named in a message shortly after the
    // dialog shows and stays in the style; a face known by another spelling
    // is selected; neither is rewritten unless another face is chosen.
    void missingFace_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("selected");  // empty: nothing selected, message expected
        QTest::newRow("missing") << "NoSuchFace Pro"
                                 << "";
        // Spellings the embedded face is also known by, which the face list selects as
        // kEmbeddedFamily.
        QTest::newRow("windows name") << "文泉驿微米黑" << kEmbeddedFamily;
        QTest::newRow("other case") << "wenquanyi micro hei" << kEmbeddedFamily;
    }
    void missingFace() {
        QFETCH(QString, face);
        QFETCH(QString, selected);
        TempProgram program;
        MessageResponder messages;
        // Only the missing face expects a message, answered with OK and identified by containing
        // the face's name.
        if (selected.isEmpty()) messages.answer(IDOK, face);
        FontStyle style = PlainStyle();
        SetFaceName(style, face);
        QDialog* shown = nullptr;
        QVERIFY(Run(style, [&](QDialog* d) {
            shown = d;
            // No message has come yet while the dialog is being set up.
            QCOMPARE(messages.count(), 0);  // not before the dialog stands
            QCOMPARE(ControlNamed<QComboBox>(d, "faceCombo")->currentText(), selected);
            // The wait lets the delayed message arrive while the dialog is still open.
            QTest::qWait(450);
            Ok(d);
        }));
        QCOMPARE(messages.count(), selected.isEmpty() ? 1 : 0);
        if (selected.isEmpty()) {
            // The message is owned by the font dialog itself.
            QCOMPARE(messages.last().owner, shown);
            QVERIFY(messages.last().text.contains(kEmbeddedFamily));  // what draws it instead
        }
        QCOMPARE(FaceName(style), face);  // a face not chosen again is not rewritten
    }

    // A fixed-pitch style is offered only fixed-pitch faces (the embedded one
    // always among them) and the "找不到字体吗" help.
    void fixedPitchFilter_data() {
        QTest::addColumn<bool>("fixedPitch");
        QTest::newRow("fixed") << true;
        QTest::newRow("proportional") << false;
    }
    void fixedPitchFilter() {
        QFETCH(bool, fixedPitch);
        TempProgram program;
        MessageResponder messages;
        // Only the fixed variant expects the help message, which the click on its link below
        // produces.
        if (fixedPitch) messages.answer(IDOK, QStringLiteral("此功能要求 {等宽字体}"));
        FontStyle style = PlainStyle(fixedPitch);
        QVERIFY(Run(style, [&](QDialog* d) {
            const QStringList faces = Items(ControlNamed<QComboBox>(d, "faceCombo"));
            QVERIFY(faces.contains(kEmbeddedFixedFamily));
            QCOMPARE(faces.contains(kEmbeddedFamily), !fixedPitch);
            QCOMPARE(faces.contains(QStringLiteral("DejaVu Sans")), !fixedPitch);
            // The mono face is offered in both variants.
            QCOMPARE(faces.contains(QStringLiteral("DejaVu Sans Mono")), true);
            auto* help = d->findChild<QLabel*>(QStringLiteral("missingFaceLink"));
            // The help link exists only for fixed-pitch styles.
            QCOMPARE(help != nullptr, fixedPitch);
            if (help) QTest::mouseClick(help, Qt::LeftButton);
            Ok(d);
        }));
        QCOMPARE(style.fixedPitch, fixedPitch ? 1 : 0);
    }

    // The note on the longest name shows for the owners whose texts are fitted to it.
    void longestNameNote_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("shown");
        // The owner window's caption decides whether the note appears.
        QTest::newRow("rolling area") << "滚动区" << true;
        QTest::newRow("play winners") << "播放中奖名单" << true;
        QTest::newRow("play participants") << "播放参选名单" << true;
        QTest::newRow("titles") << "主副标题" << false;
    }
    void longestNameNote() {
        QFETCH(QString, caption);
        QFETCH(bool, shown);
        QWidget owner;
        owner.setWindowTitle(caption);
        FontStyle style = PlainStyle();
        // The action cancels, so Run must return false.
        QVERIFY(!Run(
            style,
            [&](QDialog* d) {
                auto* note = d->findChild<QLabel*>(QStringLiteral("longestNameNote"));
                QCOMPARE(note != nullptr, shown);
                if (note) QCOMPARE(note->text(), QStringLiteral("注:按最长的名单计算字号"));
                Cancel(d);
            },
            false, &owner));
    }

    // A custom colour added in one opening is there in the next, from another swatch.
    void customColoursShared() {
        const QColor custom(17, 99, 201);
        FontStyle style = PlainStyle();
        {
            ModalScript script;
            script.on("fontDialog", [](QDialog* d) {
                // Clicking the swatch opens a QColorDialog, which onNext handles.
                QTest::mouseClick(ControlNamed<QWidget>(d, "colorSwatch"), Qt::LeftButton);
                Ok(d);
            });
            script.onNext<QColorDialog>([&](QColorDialog* c) {
                c->setCurrentColor(custom);
                QPushButton* add = nullptr;
                for (QPushButton* b : c->findChildren<QPushButton*>()) {
                    // Removes mnemonic ampersands and accepts either the English or the Chinese
                    // label of the button that adds a custom colour.
                    const QString t = b->text().remove(u'&');
                    if (t.contains(QStringLiteral("Custom")) ||
                        t.contains(QStringLiteral("自定义")))
                        add = b;
                }
                QVERIFY(add);
                add->click();
                // Accepting stores the colour in the main swatch's style.color, checked below.
                c->accept();
            });
            QVERIFY(FontDialog(nullptr, style));
            QVERIFY(script.finished());
        }
        QCOMPARE(ToQColor(style.color), custom);
        // The outline must be on, or its colour swatch would stay disabled and the click would
        // open nothing.
        style.outline = 1;
        QList<QColor> offered;
        {
            ModalScript script;
            // The second opening uses the rolling variant and a different swatch, so sharing
            // cannot come from one particular dialog or swatch.
            script.on("rollingFontDialog", [](QDialog* d) {
                QTest::mouseClick(ControlNamed<QWidget>(d, "outlineColorSwatch"), Qt::LeftButton);
                Cancel(d);
            });
            script.onNext<QColorDialog>([&](QColorDialog* c) {
                // QColorDialog's custom colours are read through the dialog; the test requires the
                // colour added earlier to be among them.
                for (int i = 0; i < QColorDialog::customCount(); ++i) offered << c->customColor(i);
                c->reject();
            });
            QVERIFY(!FontDialog(nullptr, style, true));
            QVERIFY(script.finished());
        }
        QVERIFY(offered.contains(custom));
    }

    // The preview draws the word in the style at its size times the font scale.
    void previewFollowsTheStyle() {
        FontStyle style = PlainStyle();
        // Red differs from PlainStyle's yellow, so every counted pixel comes from this colour.
        style.color = ColorRef(220, 0, 0);
        QVERIFY(!Run(style, [](QDialog* d) {
            auto* preview = ControlNamed<QWidget>(d, "fontPreview");
            auto* size = ControlNamed<QLineEdit>(d, "sizeCombo");
            // setText rather than key clicks; the preview must follow it directly.
            size->setText("20");
            const int small = PixelsOf(preview, QColor(220, 0, 0));
            QVERIFY(small > 20);
            size->setText("40");
            const int large = PixelsOf(preview, QColor(220, 0, 0));
            // Doubling the size roughly quadruples the inked area, and the check asks for more
            // than three times.
            QVERIFY2(large > 3 * small, qPrintable(QString("%1 -> %2").arg(small).arg(large)));
            SetFontScale(2.0);
            size->setText("20");
            const int scaled = PixelsOf(preview, QColor(220, 0, 0));
            // With a scale of 2.0, size 20 must ink within a fifth of what size 40 inked at scale
            // 1.0.
            QVERIFY2(std::abs(scaled - large) < large / 5,
                     qPrintable(QString("%1 vs %2").arg(scaled).arg(large)));
            // A gradient replaces the text colour.
            ControlNamed<QCheckBox>(d, "gradientCheck")->click();
            QCOMPARE(PixelsOf(preview, QColor(220, 0, 0)), 0);
            Cancel(d);
        }));
    }

    // "酷炫字体下载" explains and opens nothing; the rolling variant's
    // per-award link opens the award settings (with a note during an event).
    void links_data() {
        QTest::addColumn<bool>("eventStarted");
        QTest::newRow("before the event") << false;
        QTest::newRow("during the event") << true;
    }
    void links() {
        QFETCH(bool, eventStarted);
        TempProgram program;
        program.app().eventStarted = eventStarted ? 1 : 0;
        MessageResponder messages;
        // The download link is answered through a message and must open no URL.
        messages.answer(IDOK, QStringLiteral("安装"));
        // During an event the per-award link raises one more message, which this answer covers.
        if (eventStarted) messages.answer(IDOK, QStringLiteral("中途改列数/字号"));
        QList<QUrl> opened;
        // Replaces URL opening with a recorder; the previous opener is restored at the end.
        const UrlOpener previousOpener = SetUrlOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        QList<QWidget*> awardOwners;
        SetAwardSettingsOpener([&](QWidget* owner) { awardOwners << owner; });
        FontStyle style = PlainStyle();
        QDialog* dialog = nullptr;
        // The rolling variant is the one with the per-award link.
        Run(
            style,
            [&](QDialog* d) {
                dialog = d;
                QTest::mouseClick(ControlNamed<QLabel>(d, "downloadFontsLink"), Qt::LeftButton);
                QTest::mouseClick(ControlNamed<QLabel>(d, "perAwardFontLink"), Qt::LeftButton);
                Cancel(d);
            },
            true);
        // The plain variant has no per-award link.
        Run(style, [&](QDialog* d) {
            QVERIFY(!d->findChild<QLabel*>(QStringLiteral("perAwardFontLink")));
            Cancel(d);
        });
        SetAwardSettingsOpener({});
        SetUrlOpener(previousOpener);
        QVERIFY(opened.isEmpty());
        // The award settings open exactly once, owned by the rolling dialog.
        QCOMPARE(awardOwners, QList<QWidget*>{dialog});
        // One message from the download link, plus one for the per-award link during an event.
        QCOMPARE(messages.count(), eventStarted ? 2 : 1);
    }

    // The playback settings' font buttons edit the record's styles, stored by OK.
    void playbackFontButtons_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("keep");  // OK on the playback dialog, else Cancel
        // The checks below treat 1503 as the heading button and 1504 as the list button.
        QTest::newRow("winners heading") << int(kPlayWinnersScreen) << 1503 << true;
        QTest::newRow("winners list") << int(kPlayWinnersScreen) << 1504 << true;
        QTest::newRow("participants list") << int(kPlayParticipantsScreen) << 1504 << true;
        QTest::newRow("cancelled") << int(kPlayParticipantsScreen) << 1503 << false;
    }
    void playbackFontButtons() {
        QFETCH(int, screen);
        QFETCH(int, button);
        QFETCH(bool, keep);
        TempProgram program;
        MessageResponder messages(
            MessageResponder::AnswerDefault);
        Application& app = program.app();
        // The styles are taken from the program's own application record, which the playback
        // dialog edits.
        FontStyle* heading = screen == kPlayWinnersScreen ? &app.playWinnersScreen.headingFont
                                                          : &app.playParticipantsScreen.headingFont;
        FontStyle* list = screen == kPlayWinnersScreen ? &app.playWinnersScreen.listFont
                                                       : &app.playParticipantsScreen.listFont;
        const FontStyle headingBefore = *heading, listBefore = *list;
        const QString dialog = screen == kPlayWinnersScreen ? "dialog269" : "dialog273";
        ModalScript script;
        script.on(dialog, [&](QDialog* d) {
            ControlById<QPushButton>(d, button)->click();
            keep ? Ok(d) : Cancel(d);
        });
        script.on("fontDialog", [](QDialog* d) {
            // The font dialog opened from playback settings shows the longest-name note.
            QVERIFY(d->findChild<QLabel*>(QStringLiteral("longestNameNote")));
            auto* size = ControlNamed<QLineEdit>(d, "sizeCombo");
            size->setText("99");
            ControlNamed<QCheckBox>(d, "outlineCheck")->click();
            Ok(d);
        });
        int applied = 0;
        // RunPlayAreaDialog returns whether the playback dialog was accepted, and calls the
        // callback when its changes are applied.
        QCOMPARE(RunPlayAreaDialog(nullptr, screen, [&] { ++applied; }), keep);
        QVERIFY(script.finished());
        FontStyle* changed = button == 1503 ? heading : list;
        const FontStyle& other = button == 1503 ? *list : *heading;
        // The style whose button was not clicked stays untouched in every row.
        QVERIFY(SameStyle(other, button == 1503 ? listBefore : headingBefore));
        if (!keep) {
            // Cancelling the playback dialog discards the font dialog's changes, even though that
            // dialog was accepted with OK.
            QVERIFY(SameStyle(*changed, button == 1503 ? headingBefore : listBefore));
            return;
        }
        QCOMPARE(changed->size, 99);
        QCOMPARE(changed->outline, 1);
        // Accepting the playback dialog applies its changes exactly once.
        QCOMPARE(applied, 1);
    }

    // Both variants filled, every control named for screen readers.
    void snapshots_data() {
        QTest::addColumn<bool>("rolling");
        QTest::newRow("fontDialog") << false;
        QTest::newRow("rollingFontDialog") << true;
    }
    void snapshots() {
        QFETCH(bool, rolling);
        TempProgram program;
        QWidget owner;
        owner.setWindowTitle(rolling ? QStringLiteral("滚动区") : QStringLiteral("主副标题"));
        FontStyle style = PlainStyle(rolling);
        // Turns on most effects so that every row of controls is filled; the gradient is on only
        // in the plain variant.
        style.size = 60;
        style.bold = 1;
        style.shadow = 1;
        style.shadowLevel = 2;
        style.outline = 1;
        style.outlineLevel = 1;
        style.outlineColor = ColorRef(120, 0, 0);
        style.gradient = !rolling;
        style.gradientStart = ColorRef(255, 255, 230);
        style.gradientEnd = ColorRef(245, 180, 0);
        Run(
            style,
            [&](QDialog* d) {
                QVERIFY(QTest::qWaitForWindowExposed(d));
                for (QWidget* w : d->findChildren<QWidget*>()) {
                    // Checks only visible widgets whose object name is a nonzero number.
                    if (!w->isVisible() || w->objectName().toInt() == 0) continue;
                    // A control counts as named if it has an accessible name, a text property, or
                    // a label whose buddy it is.
                    bool named =
                        !w->accessibleName().isEmpty() || !w->property("text").toString().isEmpty();
                    for (QLabel* l : d->findChildren<QLabel*>()) named = named || l->buddy() == w;
                    QVERIFY2(named, qPrintable(w->objectName() + " has no name"));
                    // Each control must be at least its minimum size hint, so its content is not
                    // clipped.
                    const QSize need = w->minimumSizeHint();
                    QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                             qPrintable(w->objectName() + " is cut short"));
                }
                // A picture of the dialog is saved only when the variable is set, named after the
                // dialog's object name.
                if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR");
                    !dir.isEmpty()) {
                    QDir().mkpath(dir);
                    QVERIFY(d->grab().save(dir + "/" + d->objectName() + ".png"));
                }
                Cancel(d);
            },
            rolling, &owner);
    }
};

QTEST_MAIN(TestFontDialog)
#include "test_font_dialog.moc"
