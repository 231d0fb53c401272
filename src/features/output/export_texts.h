// The texts of the results export and the participant-list export: file
// names, fixed lines, messages and the captions of their dialogs.
#pragma once

#include <QString>

namespace export_texts {

// --- files of the results export ---
inline const QString kAllAwardsFile = QStringLiteral("全部奖项");
// These are the files and folders that the results export writes, next to kAllAwardsFile.
inline const QString kAbandonedFile = QStringLiteral("弃奖名单");
inline const QString kPoolFile = QStringLiteral("奖池剩余名单");
// The note ends in CRLF, like every line the text exports write, so it can be placed directly
// above the list lines.
inline const QString kAlignmentNote =
    QStringLiteral("( 为保持列对齐，请用下列字体显示：新宋、黑体、仿宋、楷体、幼圆 )\r\n");
// A line of 64 dashes followed by CRLF.
inline const QString kSeparator = QString(64, u'-') + QStringLiteral("\r\n");
// Sub-folders of the photo export.
inline const QString kAbandonedPhotos = QStringLiteral("弃奖照片");
// This is joined in front of an award's name.
inline const QString kAbandonedAwardPrefix = QStringLiteral("弃奖_");
inline const QString kPoolPhotos = QStringLiteral("奖池剩余照片");

// --- xlsx headers ---
inline const QString kHeadAward = QStringLiteral("奖项");
inline const QString kHeadPrize = QStringLiteral("奖品");
inline const QString kHeadNumber = QStringLiteral("序号");
inline const QString kHeadWinners = QStringLiteral("中奖名单");
inline const QString kHeadAbandonedAward = QStringLiteral("弃奖奖项");
inline const QString kHeadAbandoned = QStringLiteral("弃奖名单");
inline const QString kHeadPool = QStringLiteral("奖池剩余名单");
// This is the short mark put in a cell to flag an abandoned entry.
inline const QString kAbandonedMark = QStringLiteral("弃");

// --- messages of the results export ---
inline const QString kResultsFrame = QStringLiteral(
    "- - -  导出抽奖结果  - - -\n\n%1：\n%2\n%3\n( %4 )\n\n您可：  1. "
    "尝试导出到其它位置，例如电脑桌面");
inline const QString kResultsFolderFrame = QStringLiteral(
    "- - -  导出抽奖结果  - - -\n\n%1：\n%2\n%3\n(%4)\n\n1. 尝试导出到其它位置，例如电脑桌面");
inline const QString kResultsGroupFolderFrame = QStringLiteral(
    "- - -  导出抽奖结果  - - -\n\n%1：\n%2\n%3\n( %4 )\n\n1. 尝试导出到其它位置，例如电脑桌面");
inline const QString kResultsXlsxFrame = QStringLiteral(
    "- - -  导出抽奖结果  - - -\n\n中途终止，写文件报错：\n%1\n%2\n( %3 )\n\n您可：  1. "
    "尝试导出到其它位置，例如电脑桌面");
// These step texts fill the first placeholder of the results frames.
inline const QString kWriteFailed = QStringLiteral("写文件失败");
inline const QString kLaterWriteFailed = QStringLiteral("中途终止，写文件失败");
inline const QString kWriteBroke = QStringLiteral("中途终止，写文件中途报错");
inline const QString kFolderFailed = QStringLiteral("创建文件夹失败");
inline const QString kGroupFolderFailed = QStringLiteral("中途终止，创建文件夹失败");
inline const QString kDeleteFailed = QStringLiteral("删除同名文件失败");
inline const QString kSourceMissing = QStringLiteral("文件不存在");

// These are the caption and intro lines of the export dialog.
inline const QString kExportCaption = QStringLiteral("Lotix抽奖 - 导出");
inline const QString kExportIntro1 = QStringLiteral("1. 全部奖项和各奖项的中奖名单, 会分别导出");
inline const QString kExportIntro2 = QStringLiteral("2. 照片抽奖, 中奖名单对应的照片会一并导出");
inline const QString kMultiColumnLink = QStringLiteral("支持多列");
inline const QString kMultiColumn = QStringLiteral(
    "支持多列：\n\n导入名单时分了列 (例如 部门、姓名、工号)，导出为 xlsx 时每列占一个单元格，"
    "可在表格中按列排序、筛选。\n导出为 txt 时每人一行，保持导入时的样子。\n ");
inline const QString kNothingToExport =
    QStringLiteral("没有可导出的名单。\n\n还没有人中奖，也没有选择其它名单。");
// The count fills %1 first. The two-string arg then fills %2 and %3 in one pass, so a "%" inside
// what is never substituted again. For example, (3, "中奖名单", true) shows 3 lists in xlsx format.
inline QString AboutToExport(int count, const QString& what, bool xlsx) {
    return QStringLiteral(
               "即将导出 %1 条名单：%2 (%3 "
               "格式)\n\n下一步：选择导出的位置，输入一个新文件夹的名称，"
               "导出的文件都放在这个新文件夹里。\n ")
        .arg(count)
        .arg(what, xlsx ? QStringLiteral("xlsx") : QStringLiteral("txt"));
}
// Takes the export place and then the clashing file's name.
inline QString ReplaceFileQuestion(const QString& place, const QString& name) {
    return QStringLiteral(
               "导出位置已有同名的文件 "
               "(不是文件夹)：\n%1\n%2\n\n删除这个文件，再创建同名的文件夹？")
        .arg(place, name);
}
inline QString ExportDone(const QString& folder) {
    return QStringLiteral("导出成功，文件都在这个文件夹里：\n%1\n\n ").arg(folder);
}
inline QString PhotosDone(const QString& folder) {
    return QStringLiteral("导出成功，名单和照片都在这个文件夹里：\n%1\n\n ").arg(folder);
}
// These three progress texts take the copied count and then the total, for example "3 / 10" for
// the winners' photos.
inline QString WinnersProgress(int done, int total) {
    return QStringLiteral("正在导出中奖照片： %1 / %2").arg(done).arg(total);
}
inline QString AbandonedProgress(int done, int total) {
    return QStringLiteral("正在导出弃奖照片： %1 / %2").arg(done).arg(total);
}
inline QString PoolProgress(int done, int total) {
    return QStringLiteral("正在导出奖池剩余照片： %1 / %2").arg(done).arg(total);
}
// These two messages report photos that could not be read. They differ only in whether some or all
// of the photos failed.
inline const QString kSomeUnreadable = QStringLiteral(
    "照片已导出，但有些照片无法读取，已导出为空文件 (0字节)。\n\n点确定后，查看是哪些照片。");
inline const QString kNoneReadable =
    QStringLiteral("照片都无法读取，已导出为空文件 (0字节)。\n\n点确定后，查看是哪些照片。");

// --- dialogs 425 / 429: photos that could not be read ---
inline const QString kUnreadableCaption = QStringLiteral("下列照片无法读取");
inline const QString kUnreadableNote = QStringLiteral("下列照片无法读取, 已导出为空文件! (0字节)");
// The row count shown under the list of unreadable photos.
inline QString RowCount(int n) { return QStringLiteral("共 %1 条").arg(n); }
// These are the column headings and buttons of the unreadable-photos dialogs.
inline const QString kHeadGroup = QStringLiteral("分组");
inline const QString kHeadPhoto = QStringLiteral("照片");
inline const QString kHeadReason = QStringLiteral("原因");
inline const QString kOpenSource = QStringLiteral("打开源文件夹");
inline const QString kOpenTarget = QStringLiteral("打开目的文件夹");
inline const QString kHowToFix = QStringLiteral("解决方法");
inline const QString kMinimize = QStringLiteral("最小化");
inline const QString kClose = QStringLiteral("关闭");
// This is the advice shown by the how-to-fix button. It covers denied access and files held open
// by another program.
inline const QString kFixRunAsAdmin = QStringLiteral(
    "1. 拒绝访问：\n    尝试管理员身份重新运行：\n    用鼠标右键点击软件图标 > 弹出菜单 > "
    "选以管理员身份运行\n\n"
    "2. 被别的程序占用： 关闭相关程序，或重启下电脑再试");
inline const QString kSelectRowFirst = QStringLiteral("请先在列表中选中一行。");
// These texts name a photo or folder by its relative path when a row is opened.
inline QString PhotoAt(const QString& relativePath) {
    return QStringLiteral("照片位置：\n%1").arg(relativePath);
}
inline QString PhotoGone(const QString& relativePath) {
    return QStringLiteral("照片已不存在：\n%1\n\n将打开它所在的文件夹。").arg(relativePath);
}
inline QString FolderGone(const QString& relativePath) {
    return QStringLiteral("文件夹已不存在：\n%1").arg(relativePath);
}

// --- participant list export ---
inline const QString kListHeading = QStringLiteral("参选名单");
// Used by ParticipantListText when NeedsAlignmentNote holds. It puts the heading and the font note
// on one line, then a rule of 75 dashes, each line ending in CRLF.
inline const QString kListAlignedHeading =
    QStringLiteral(
        "参选名单   ( 为保持列对齐，请用下列字体显示：新宋、黑体、仿宋、楷体、幼圆 )\r\n") +
    QString(75, u'-') + QStringLiteral("\r\n");
// The heading without the note, under a rule of 20 dashes.
inline const QString kListPlainHeading =
    QStringLiteral("参选名单\r\n") + QString(20, u'-') + QStringLiteral("\r\n");
// These are the two name files of the photo branch, written inside the new folder.
inline const QString kListTextFile = QStringLiteral("照片名单.txt");
inline const QString kListXlsxFile = QStringLiteral("照片名单.xlsx");
// The sub-folder into which RunListPhotoExport copies the photos.
inline const QString kListPhotoFolder = QStringLiteral("照片");
inline const QString kListExportCaption = QStringLiteral("导出");
inline const QString kListEmpty = QStringLiteral("参选名单是空的，没有可导出的名单。");
// This is a copy of kMultiColumn made at initialization. It relies on kMultiColumn being defined
// earlier in this header.
inline const QString kListMultiColumn = kMultiColumn;
// Takes the folder and then the file name.
inline QString ListOverwrite(const QString& folder, const QString& name) {
    return QStringLiteral(
               "该文件已存在：\n%1\n%2\n\n是否覆盖 ？\n\n警告!!   "
               "腾讯电脑管家可能会乱拦截，覆盖文件可能导致软件退出")
        .arg(folder, name);
}
// These three-argument frames take the folder, the file name and the error text. kListCreateFailed
// and kListWriteBroke serve the text file, and kListXlsxFailed serves the xlsx.
inline const QString kListOverwriteFailed =
    QStringLiteral("文件覆盖失败：\n%1\n%2\n( %3 )\n\n您可：  1. 尝试导出到其它位置，例如电脑桌面");
inline const QString kListCreateFailed =
    QStringLiteral("写文件失败：\n%1\n%2\n( %3 )\n\n您可：  1. 尝试导出到其它位置，例如电脑桌面");
inline const QString kListWriteBroke = QStringLiteral(
    "写文件中途报错：\n%1\n%2\n( %3 )\n\n您可：  1. 尝试导出到其它位置，例如电脑桌面");
inline const QString kListXlsxFailed =
    QStringLiteral("写文件报错：\n%1\n%2\n( %3 )\n\n您可：  1. 尝试导出到其它位置，例如电脑桌面");
inline const QString kListDone = QStringLiteral("导出成功　　　　　   \n\n\n\n ");
inline const QString kListPhotoIntro = QStringLiteral(
    "照片名单将导出到一个新文件夹：\n名单 (txt 和 xlsx) 和 \"照片\" 文件夹都放在里面。\n\n"
    "下一步：选择导出的位置，输入新文件夹的名称。\n ");
// Uses the same wording as the results export.
inline QString ListReplaceFileQuestion(const QString& place, const QString& name) {
    return ReplaceFileQuestion(place, name);
}
// The placeholders are the step (kListTextStep or kListTextBroke), the export place, the file's
// path relative to it, and the system error.
inline const QString kListFrame = QStringLiteral(
    "- - -  导出名单  - - -\n\n%1：\n%2\n%3\n( %4 )\n\n您可：  1. "
    "尝试导出到其它位置，例如电脑桌面");
// Takes the place, the xlsx file's relative path and the xlsx error text.
inline const QString kListXlsxFrame = QStringLiteral(
    "- - -  导出名单  - - -\n\n中途终止，写文件报错：\n%1\n%2\n( %3 )\n\n您可：  1. "
    "尝试导出到其它位置，例如电脑桌面");
inline const QString kListPhotoFolderFrame = QStringLiteral(
    "- - -  导出名单  - - -\n\n中途终止，文件夹创建失败：\n%1\n%2\n( %3 )\n\n您可：  1. "
    "尝试导出到其它位置，例如电脑桌面");
// These two row frames take the row number as text, then the place, the relative target path and
// the system error.
inline const QString kListRowCreateFrame = QStringLiteral(
    "- - -  导出名单  - - -\n\n中途终止，第 %1 行，写文件失败：\n%2\n%3\n( %4 )\n\n您可：  1. "
    "尝试导出到其它位置，例如电脑桌面");
inline const QString kListRowWriteFrame = QStringLiteral(
    "- - -  导出名单  - - -\n\n中途终止，第 %1 行，写文件中途报错：\n%2\n%3\n( %4 )\n\n您可：  1. "
    "尝试导出到其它位置，例如电脑桌面");
inline const QString kListFolderStep = QStringLiteral("创建文件夹失败");
inline const QString kListTextStep = QStringLiteral("写名单文件失败");
inline const QString kListTextBroke = QStringLiteral("中途终止，写名单文件中途报错");
inline const QString kListPhotosCaption = QStringLiteral("导出...");
inline const QString kListPhotosLabel = QStringLiteral("正在导出照片");
// Shows the copied count and the total, for example "3 / 10".
inline QString ListProgress(int done, int total) {
    return QStringLiteral("%1 / %2").arg(done).arg(total);
}
inline QString ListPhotosDone(const QString& folder) {
    return QStringLiteral("导出成功，名单和照片都在这个文件夹里：\n%1\n\n ").arg(folder);
}
inline const QString kHeadRow = QStringLiteral("行号");

}  // namespace export_texts
