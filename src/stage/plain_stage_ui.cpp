// A plain rendering of the draw state: the award, the progress and the batch
// as lines of text on the main screen's background colour. The painted main
// screen replaces this file.
#include <QMouseEvent>

#include "app/application.h"
#include "app/stage_hooks.h"
#include "app/stage_window_ui.h"
#include "stage/stage_render_ui.h"

namespace {
const QColor kBackground(0xC8, 0x10, 0x1E);  // the main screen's default red
}

void InstallStageRenderer(StageWindow& window) {
    StageWindow* w = &window;
    Stage().repaintAll = [w] { w->update(); };
    Stage().rebuildStatic = [] {};
    Stage().rebuildDynamic = [] {};
    Stage().present = [w] { w->update(); };
    Stage().discardRollLayout = [] {};
}

void StageResized(StageWindow&) {}

bool HandleStageMouse(StageWindow&, QMouseEvent*) { return false; }

void PaintStage(StageWindow& window, QPainter& p) {
    p.fillRect(window.rect(), kBackground);
    if (!HasApp()) return;
    const Application& app = App();
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(std::max(16, window.height() / 30));
    p.setFont(font);
    QStringList lines;
    lines << app.title;
    if (app.draw.currentAward < 0 || app.draw.currentAward >= int(app.awards.size())) {
        lines << QStringLiteral("参选名单 %1 人，奖项 %2 个").arg(app.participants.size()).arg(app.awards.size());
        lines << QStringLiteral("按空格键开始抽奖活动");
    } else {
        const Award& award = app.awards[app.draw.currentAward];
        const QString name = FixedText(award.name);
        lines << QStringLiteral("%1  %2 / %3%4").arg(name).arg(CountInList(app.draw.winners, name))
                     .arg(award.quota).arg(app.rolling ? QStringLiteral("  滚动中") : QString());
        QStringList batch;
        for (int i = 0; i < app.draw.batchCount; ++i) batch << EntryText(app.draw.batch[i]);
        lines << batch.join(QStringLiteral("   "));
    }
    p.drawText(window.rect().adjusted(40, 40, -40, -40), Qt::AlignCenter | Qt::TextWordWrap,
               lines.join(u'\n'));
}
