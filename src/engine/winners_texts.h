// The texts of the winners management (dialog 168, the remaining pool 409
// and the abandoned list 415), kept together so the wording stays consistent.
#pragma once

#include <QString>

namespace winners_texts {

// Window title of the winners management dialog.
inline const QString kCaption = QStringLiteral("Lotix抽奖 - 中奖名单管理");
inline const QString kAllAwards = QStringLiteral("全部奖项");
inline const QString kFilterLabel = QStringLiteral("显示：");
inline const QString kListName = QStringLiteral("中奖名单");
inline const QString kColumnAward = QStringLiteral("奖项");
inline const QString kColumnPrize = QStringLiteral("奖品");
inline const QString kColumnNumber = QStringLiteral("序号");
inline const QString kColumnWinner = QStringLiteral("中奖者");
inline const QString kPhotoPreview = QStringLiteral("照片预览");

inline const QString kWithdrawButton = QStringLiteral("撤消…");
inline const QString kAbandonButton = QStringLiteral("弃奖…");
// The pool and abandoned buttons show their count on a second line; PoolButton(12) reads 奖池剩余名单
// over "(12)…".
inline QString PoolButton(int count) { return QStringLiteral("奖池剩余名单\n(%1)…").arg(count); }
inline QString AbandonedButton(int count) { return QStringLiteral("弃奖名单\n(%1)…").arg(count); }
inline const QString kExportButton = QStringLiteral("导出…");
inline const QString kPrintButton = QStringLiteral("打印…");
inline const QString kMinimize = QStringLiteral("最小化软件");
inline const QString kSave = QStringLiteral("保存");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kClose = QStringLiteral("关闭");

// Explains selecting scattered rows with Ctrl and a range with Shift; the trailing blank lines pad
// the message box.
inline const QString kDragHint = QStringLiteral(
    "选多行方法：\n不连续行 - 按住 Ctrl  键, 用鼠标点选\n连续的行 - 按住 Shift 键, 用鼠标点选\n\n ");
inline const QString kSelectToWithdraw = QStringLiteral("请先在列表中选中要撤消的中奖者 (可多选)。");
inline const QString kSelectToAbandon = QStringLiteral("请先在列表中选中要弃奖的中奖者 (可多选)。");
// Confirms a withdrawal: the chosen winners go back to the pool and can win again.
inline QString AskWithdraw(int count) {
    return QStringLiteral("撤消选中的 %1 个中奖者？\n\n撤消后回到奖池，还可以再中奖。").arg(count);
}
// Confirms an abandonment: the chosen winners do not go back to the pool and cannot win again in
// this event.
inline QString AskAbandon(int count) {
    return QStringLiteral("选中的 %1 个中奖者弃奖？\n\n弃奖后不回到奖池，本次活动不会再中奖。").arg(count);
}
// Both reports say the change takes effect only on {保存} and that the freed places will be drawn
// again.
inline QString WithdrawDone(int count) {
    return QStringLiteral("已撤消 %1 个中奖者。\n\n按 {保存} 后生效，空出的名额会重新抽取。").arg(count);
}
inline QString AbandonDone(int count) {
    return QStringLiteral("已弃奖 %1 个中奖者。\n\n按 {保存} 后生效，空出的名额会重新抽取。").arg(count);
}
// Appended when some of the withdrawn are no longer in the participant list.
inline QString LeftTheList(int count) {
    // Says how many are no longer in the participant list: their places are freed, but they do not
    // return to the pool.
    return QStringLiteral("\n\n其中 %1 个已不在参选名单中：名额照样空出，但不回到奖池。").arg(count);
}

// The three save warnings, after withdrawals, abandonments or both.
inline const QString kSaveWithdrawn = QStringLiteral(" 确定保存 ？\n\n( 保存后，\"撤消\" 正式生效 )     \n\n ");
// SaveQuestion picks one of these three according to the edits made.
inline const QString kSaveAbandoned = QStringLiteral(" 确定保存 ？\n\n( 保存后，\"弃奖\" 正式生效 )     \n\n ");
inline const QString kSaveBoth = QStringLiteral(" 确定保存 ？\n\n保存后，\"撤消+弃奖\" 正式生效\n\n ");
// Asked on closing while take-backs are still unsaved.
inline const QString kCancelChanges = QStringLiteral("撤消、弃奖还没有保存。\n\n不保存，直接关闭？");

// The link 1704 and its menu 400.
inline const QString kHowToLink = QStringLiteral("一键打印、一键导出、领奖方式、排序");
inline const QString kOneKeyPrintItem = QStringLiteral("一键打印...");
inline const QString kOneKeyExportItem = QStringLiteral("一键导出...");
inline const QString kClaimingItem = QStringLiteral("领奖方式与排序...");
// Tell the main window shortcuts: Ctrl+P prints in one step, Ctrl+D exports in one step.
inline const QString kOneKeyPrint = QStringLiteral("一键打印： 主窗口上按 Ctrl+P \n\n\n\n ");
inline const QString kOneKeyExport = QStringLiteral("一键导出： 主窗口上按 Ctrl+D \n\n\n\n ");
// Lists three ways of handing out prizes and when sorting the winners helps.
inline const QString kClaiming = QStringLiteral(
    "1. 现场上台领奖： 人数少，不用排序\n\n2. 现场后台领奖：\n"
    "    ① 一键打印含序号  -  中奖者太多的话，可按序号、批次定位 \n"
    "    ② 抽奖时显示序号  -  主界面设置状态下，右键菜单选滚动区\n\n"
    "3. 回单位后领奖：\n    需要排序的话，可导出到表格再排序，然后再打印");

// Dialogs 409 and 415.
inline const QString kPoolCaption = QStringLiteral("奖池剩余名单");
inline const QString kAbandonedCaption = QStringLiteral("弃奖名单");
inline const QString kColumnEntry = QStringLiteral("名单");
inline const QString kColumnAbandoned = QStringLiteral("弃奖者");
// Points to the parent window's {导出} button for exporting.
inline const QString kExportHint = QStringLiteral("导出 - 父窗口中点 {导出} 按钮");

}  // namespace winners_texts
