/*
 * Turns the typed signals of an EventSession into message boxes over the main window. Refusals
 * become information or warning boxes. Questions become Yes/No or OK/Cancel boxes whose answer is
 * written back to the session. Failed saves and failed record writes become warnings.
 * ReportSessionMessages wires all of this once per session, with the session itself as the context
 * of each connection, so the connections end with it.
 */
#include "features/stage/session_messages.h"

#include <QDir>
#include <QVariant>

#include "engine/draw_texts.h"
#include "engine/engine.h"
#include "engine/event_session.h"
#include "features/kit/file_messages.h"
#include "model/application.h"
#include "model/core_file.h"
#include "platform/messages.h"

using namespace draw_texts;

namespace {

QObject* Stage() { return App().mainWindow; }

// Returns the button code of the message box, which Answer compares with IDYES or IDOK.
int Inform(const QString& text, unsigned flags) { return ShowMessage(Stage(), text, App().title, flags); }

void ShowSessionNotice(SessionNotice notice) {
    switch (notice) {
        case SessionNotice::EmptyParticipants: Inform(kEmptyParticipants, MB_ICONINFORMATION); break;
        case SessionNotice::NoAwards: Inform(kNoAwards, MB_ICONINFORMATION); break;
        case SessionNotice::AllAwardsDrawn:
            ShowDialogMessage(Stage(), kDialogAllAwardsDrawn, kAllDrawnLine1 + u'\n' + kAllDrawnLine2, kAllDrawnCaption,
                              MB_ICONINFORMATION);
            break;
        case SessionNotice::UnlockFirst:
            ShowDialogMessage(Stage(), kDialogUnlockFirst, kUnlockLine1 + u'\n' + kUnlockLine2, kAntiMisPressCaption,
                              MB_ICONINFORMATION);
            break;
        case SessionNotice::NobodyLeft: Inform(kNobodyLeft, MB_ICONWARNING); break;
        case SessionNotice::WhiteListEmpty: Inform(kWhiteListEmpty, MB_ICONWARNING); break;
        case SessionNotice::RollTooShort:
            // The second line carries the minimum roll seconds from the anti-mis-press settings.
            ShowDialogMessage(Stage(), kDialogRollTooShort,
                              kTooShortLine1 + u'\n' + TooShortLine2(App().antiMisPress.minRollSeconds),
                              kAntiMisPressCaption, MB_ICONINFORMATION);
            break;
    }
}

bool Answer(SessionQuestion question) {
    switch (question) {
        case SessionQuestion::RemovableDrive:
            // MB_DEFBUTTON2 makes No or Cancel the default button, so pressing Enter declines.
            return Inform(kRemovableDrive, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
        case SessionQuestion::QuotaAboveParticipants:
            return ShowDialogMessage(Stage(), kDialogQuotaAboveParticipants, QuotaAboveParticipantsText(),
                                     kQuotaCaption, MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
        case SessionQuestion::EndEvent: return Inform(kEndConfirm1, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
        case SessionQuestion::EndEventAgain:
            return Inform(kEndConfirm2, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }
    // Reached only for a value outside the listed cases; the answer is then no.
    return false;
}

void ShowSaveFailure(int kind, const FileError& error) {
    switch (kind) {
        case kClearAwardLists:
            // Our own text replaces the writer's.
            Inform(kClearListsFailed, MB_ICONWARNING);
            break;
        case kSaveStop:
            // A failed stop save adds kBatchNotCounted to the usual write-failure message.
            ShowCoreWriteFailure(Stage(), kind, error, CoreMessageLayout::M, kBatchNotCounted);
            break;
        default: ShowCoreWriteFailure(Stage(), kind, error, CoreMessageLayout::M); break;
    }
}

}  // namespace

void ReportSessionMessages(EventSession& session) {
    // A dynamic property on the session marks it as already wired, so repeated calls add no
    // duplicate connections.
    const char kReported[] = "lotixMessagesReported";
    if (session.property(kReported).toBool()) return;
    session.setProperty(kReported, true);
    QObject* context = &session;
    QObject::connect(&session, &EventSession::refused, context, ShowSessionNotice);
    // The answer goes back through the bool pointer, so the session can read it only after this
    // slot has run during the emit.
    QObject::connect(&session, &EventSession::asked, context,
                     [](SessionQuestion question, bool* yes) { *yes = Answer(question); });
    QObject::connect(&session, &EventSession::recordProblem, context, [](const QString& text) {
        // Picked up at start-up: over the loading window while it stands.
        const Application& app = App();
        // Falls back to the main window when there is no loading window.
        ShowMessage(app.loadingWindow ? app.loadingWindow : Stage(), text, app.title, MB_ICONWARNING);
    });
    QObject::connect(&session, &EventSession::recordFailed, context, [](const QString& path, const QString& error) {
        // The path is shown with the platform's native separators.
        Inform(QStringLiteral("抽奖记录写不进去：\n%1\n\n%2\n\n抽奖照常进行，抽奖数据照常保存；这次活动的记录不完整。")
                   .arg(QDir::toNativeSeparators(path), error),
               MB_ICONWARNING);
    });
    QObject::connect(&session, &EventSession::saveFailed, context, ShowSaveFailure);
}
