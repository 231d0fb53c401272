/*
 * Edits the column count and font size of one award. The public columns and fontSize start at the
 * award's values; on OK, CheckColumnsAndFontSize validates both texts and writes into those two
 * fields. The caller reads them once exec() reports acceptance. perDraw_ is kept only so the check
 * can weigh the award's winners per press.
 */
#include "features/awards/award_layout_dialog_ui.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include "model/application.h"
#include "files/envelope.h"
#include "features/kit/file_messages.h"
#include "platform/messages.h"
#include "engine/event_session.h"
#include "engine/stage_hooks.h"
#include "model/core_file.h"
#include "engine/engine.h"
#include "engine/record_log.h"
#include "features/awards/award_lists_ui.h"
#include "features/awards/award_rules.h"
#include "features/awards/award_workbook_ui.h"
#include "files/folder_listing.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/awards/prize_pictures.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"
#include "media/picture.h"
#include "features/awards/prize_picture_ui.h"
#include "features/awards/award_texts.h"


AwardLayoutDialog::AwardLayoutDialog(QWidget* owner, const Award& award)
    : QDialog(owner), columns(award.columns), fontSize(award.fontSize), perDraw_(award.perDraw) {
    setObjectName(QStringLiteral("awardLayoutDialog"));
    setWindowTitle(QStringLiteral("改列数、字号"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeLabel(this, QStringLiteral("奖项：")), 0, 0);
    // The award's name is a plain label: only the two numbers can be changed here.
    grid->addWidget(MakeLabel(this, FixedText(award.name)), 0, 1);
    AddFormRow(grid, 1, QStringLiteral("分几列显示："), MakeEdit(this, kAwardColumns, QString::number(award.columns)));
    grid->addWidget(MakeInfoLink(this, QStringLiteral("autoLayoutHelpLink"), QStringLiteral("0=自动布局"), kAutoLayoutHelp), 1, 2);
    AddFormRow(grid, 2, QStringLiteral("字号："), MakeEdit(this, kAwardFontSize, QString::number(award.fontSize)));
    grid->addWidget(MakeInfoLink(this, QStringLiteral("defaultFontSizeHelpLink"), QStringLiteral("0=缺省字号"), kDefaultSizeHelp), 2, 2);
    grid->addWidget(MakeInfoLink(this, QStringLiteral("fontHelpLink"), QStringLiteral("字体"), kFontNameHelp), 3, 2);
    // The button row spans all three grid columns, including the help-link column.
    grid->addLayout(MakeOkCancelRow(this, QStringLiteral("确定")), 4, 0, 1, 3);
}

void AwardLayoutDialog::accept() {
    // The check receives both texts together with the winners per press and writes its results
    // through the two field pointers. On an error the dialog stays open.
    if (FieldError e = CheckColumnsAndFontSize(Control<QLineEdit>(this, kAwardColumns)->text(),
                                               Control<QLineEdit>(this, kAwardFontSize)->text(), perDraw_, &columns,
                                               &fontSize)) {
        ShowFieldError(this, e);
        return;
    }
    QDialog::accept();
}
