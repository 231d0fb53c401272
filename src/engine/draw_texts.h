// The texts of the draw: its prompts, confirmations and the anti-mis-press
// dialogs, kept together so the wording stays consistent.
#pragma once

#include <QString>

namespace draw_texts {

// The text shown when the participant list is empty; it asks for a list to be added first.
inline const QString kEmptyParticipants = QStringLiteral("参选名单是空的，请先添加名单。");
inline const QString kNoAwards = QStringLiteral("还没有奖项，请先设置奖项。");
// A warning that the program is running from a removable drive, with a question whether to start
// the draw there anyway.
inline const QString kRemovableDrive = QStringLiteral(
    "软件正在移动磁盘 (U盘、存储卡等) 上运行，\n读写较慢，抽奖时可能卡顿，拔出时会丢失数据。\n\n"
    "建议把软件 (文件夹) 复制到电脑硬盘上再抽奖。\n\n仍在移动磁盘上开始抽奖？");
inline const QString kNobodyLeft = QStringLiteral("奖池已空，没有可抽取的名单了。");
inline const QString kWhiteListEmpty =
    QStringLiteral("本奖项设为 \"只滚动白名单\"，但白名单里已没有可抽取的名单。");
// The first of two confirmations before ending an event; it warns that all results are cleared and
// suggests exporting or printing them first.
inline const QString kEndConfirm1 = QStringLiteral(
    "结束抽奖活动，将清空本次全部抽奖结果！\n\n如需保留结果，请先导出或打印。\n\n确定结束抽奖活动？");
// The second confirmation, asked only after the first was accepted.
inline const QString kEndConfirm2 = QStringLiteral("再次确认：\n\n结束抽奖活动，清空全部抽奖结果？");
// After a stop's failed save, under the error: the winners the stage showed a moment ago.
inline const QString kBatchNotCounted =
    QStringLiteral("\n\n刚才屏幕上显示的这一批没有保存，不算中奖。\n请解决上面的问题后重新抽取。");
inline const QString kClearListsFailed = QStringLiteral(
    "各奖项的白名单、黑名单、提高几率名单已清空，\n但保存失败，重新运行软件后会恢复。");

// Dialog 446: more places than participants.
inline const QString kQuotaCaption = QStringLiteral("Lotix抽奖软件");
// The three lines appear in dialog 446, and QuotaAboveParticipantsText also joins them with
// newlines.
inline const QString kQuotaLine1 = QStringLiteral("数据异常：");
inline const QString kQuotaLine2 = QStringLiteral("{奖项总名额} 不应大于 {参选名单}");
inline const QString kQuotaLine3 = QStringLiteral("每个参选名单只能中奖一次, 多出的\n奖项名额没法抽取.");
inline const QString kQuotaContinue = QStringLiteral("继续抽奖");
inline const QString kQuotaCancel = QStringLiteral("取消");
inline const QString kRepeatWinLink = QStringLiteral("想重复中奖?");
// RepeatWinningHelpText appends one of the two endings below to this body, depending on whether an
// event is running.
inline const QString kRepeatWinBody = QStringLiteral(
    "1. 不会重复中奖\n类似抽奖箱的概念，里面的名单抽一个少一个，所以不会重复中奖。\n\n2. 想重复中奖呢\n"
    "例如，最后的大奖想所有人都可以抽。 复制软件(文件夹)一份，就变成又一个独立的软件，大奖单独用一个软件抽。\n\n"
    "3. 新复制的软件\n与原软件是完全独立的，仅初始状态相同。 ");
inline const QString kRepeatWinEndRunning = QStringLiteral("可结束抽奖，删除原有奖项，添加大奖等。");
inline const QString kRepeatWinEndIdle = QStringLiteral("可删除原有奖项，添加大奖等\n ");

// Dialogs 447, 441 and 440.
inline const QString kAllDrawnCaption = QStringLiteral("提 示");
inline const QString kAllDrawnLine1 = QStringLiteral("播放中奖名单：");
inline const QString kAllDrawnLine2 = QStringLiteral("请按相应快捷键");
inline const QString kAntiMisPressCaption = QStringLiteral("防误按");
inline const QString kUnlockLine1 = QStringLiteral("请先解锁：");
inline const QString kUnlockLine2 = QStringLiteral("主窗口上按 Ctrl+G 组合键");
inline const QString kTooShortLine1 = QStringLiteral("防误按：");
// The number of seconds fills %1, so 5 reads as a 5-second minimum roll.
inline QString TooShortLine2(int seconds) { return QStringLiteral("每次至少滚动 %1 秒").arg(seconds); }
// The label of the countdown that closes the prompt on its own.
inline QString CountdownText(int seconds) { return QStringLiteral("%1 秒自动关闭").arg(seconds); }
inline const QString kChangeSettingsLink = QStringLiteral("改设置");

// Dialog 418.
inline const QString kMinRollCheck = QStringLiteral(" 启用: 至少滚动 n 秒");
inline const QString kMinRollBefore = QStringLiteral("每次至少滚动");
// The 3 to 15 range shown here must agree with kSecondsRange, the message for a value outside it.
inline const QString kMinRollAfter = QStringLiteral("秒(3-15)");
inline const QString kUnlockFirstCheck = QStringLiteral(" 启用: 滚动前先解锁");
inline const QString kUnlockFirstHint = QStringLiteral("每次滚动前, 先按 Ctrl+G 键解锁");
inline const QString kCancelRollHint = QStringLiteral("取消滚动：滚动时, 按 Esc 键");
inline const QString kSecondsRange = QStringLiteral("每次至少滚动的秒数：请输入 3 到 15 之间的整数。");

}  // namespace draw_texts
