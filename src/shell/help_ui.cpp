/*
 * Builds the modal help dialogs: the shortcut table, two fixed HTML pages and the about box, each
 * with one OK button and numeric object names. RunHelpCommand maps the four help command ids to a
 * new dialog, runs it with exec and deletes it afterwards. IsHelpCommand answers for the same four
 * ids, so the menus can enable them. The shortcut rows come from ShortcutRows and are only
 * displayed, never edited.
 */
#include "shell/help_ui.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "model/application.h"
#include "model/commands.h"
#include "shell/shortcut_table.h"

#ifndef LOTIX_VERSION
#error "LOTIX_VERSION comes from the project version (CMakeLists.txt)"
#endif

namespace {

// Rich text for QTextBrowser; the raw string keeps the markup exactly as written.
const QString kQuickStartPage = QStringLiteral(R"(
<h3>1. 准备名单</h3>
<p>在画面上点右键，选 <b>名单…</b> (Ctrl+M)：输入或导入参选的人 (员工姓名、抽奖券号、数字贴、座号、照片)。</p>
<h3>2. 设置奖项</h3>
<p>右键 → <b>奖项…</b> (Ctrl+J)：每个奖项填名称、名额、每次抽取几人，可加奖品名称和图片。奖项按列表顺序抽取。</p>
<h3>3. 抽奖</h3>
<p>按 <b>空格</b>、<b>下翻页</b> 或翻页笔 (遥控器) 的下一页键：</p>
<ul>
<li>第一次按：开始抽奖活动；</li>
<li>再按：名单开始滚动；再按：停止，抽出本轮中奖者；</li>
<li>当前奖项抽满后再按：切换到下一奖项。</li>
</ul>
<p>滚动时按 <b>Esc</b> 取消本次滚动，不抽取任何人。</p>
<p>每次停止后结果立即保存；断电或意外退出后，重新打开软件可接着抽。</p>
<h3>4. 中奖名单</h3>
<p><b>Ctrl+Z</b> 中奖名单管理：弃奖、撤消、查看奖池剩余名单。</p>
<p><b>Ctrl+D</b> 一键导出中奖名单，<b>Ctrl+P</b> 一键打印。全部抽完后按 <b>Ctrl+R</b> 结束抽奖活动。</p>
<h3>5. 声音</h3>
<p>右键 → <b>音效…</b> 选择滚动、停止的声音和背景音乐。<b>Tab</b> 播放 / 停止背景音乐1，<b>Ctrl+2</b> 背景音乐2。</p>
<p>所有功能都在右键菜单里；全部快捷键见 <b>帮助 → 快捷键表</b>。</p>
)");

const QString kAdvancedPage = QStringLiteral(R"(
<h3>投影仪 (第二屏)</h3>
<p>电脑设为扩展模式后按 <b>Alt+2</b>：抽奖画面移到投影仪上全屏显示，电脑屏留给后台操作。
在任何窗口按 <b>Shift+Alt+2</b> (全局热键) 把画面移回。<b>Alt+F</b> 全屏化，<b>Alt+W</b> 窗口化。</p>
<h3>播放名单</h3>
<p><b>Home</b> 播放全部奖项的中奖名单，<b>上翻页</b> 播放当前奖项，<b>*</b> 选一个奖项播放；<b>Alt+M</b> 播放参选名单。
播放时按空格暂停 / 继续，按 <b>Esc</b> 或上翻页返回主界面。</p>
<h3>活动中途修改</h3>
<p>抽奖活动开始后仍可中途加奖项 (Ctrl+J)、加名单 (Ctrl+M)，或在中奖名单管理 (Ctrl+Z) 里弃奖、撤消。</p>
<h3>白几黑 (BJH) 名单</h3>
<p>每个奖项可以记下白名单、黑名单和提高几率的名单 (奖项设置 → 白几黑(BJH)…)。它们只作记录：
抽奖始终完全随机，不看这些名单，不会让谁必中、多中或不中。
<b>Ctrl+Alt+C</b> 一次清空所有奖项的这三种名单。</p>
<h3>奖项穿插</h3>
<p>把一个奖项拆成几轮，例如：一等奖A轮、二等奖A轮、一等奖B轮、二等奖B轮…</p>
<h3>防误按</h3>
<p>右键 → <b>防误按…</b> 可设置滚动前先解锁：每次滚动前须按 <b>Ctrl+G</b>，防止翻页笔误按。</p>
<h3>界面</h3>
<p><b>Ctrl+U</b> 进入界面设置：可改背景图、标题、滚动区、Logo 等，拖动调整位置，<b>Ctrl+S</b> 保存。</p>
)");

// Adds a button box holding only OK, named okButton and wired to accept; each caller decides
// whether it is the default button.
QPushButton* AddOk(QDialog* dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("okButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    return ok;
}

// The object name is "dialog" followed by the id, so id 454 gives "dialog454"; the page itself is
// named 1001.
QDialog* NewPageDialog(QWidget* parent, int id, const QString& caption, const QString& html) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("dialog%1").arg(id));
    dialog->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(dialog);
    auto* page = new QTextBrowser(dialog);
    page->setObjectName(QStringLiteral("1001"));
    page->setAccessibleName(caption);
    // Clicked links are not followed, so the page stays as set.
    page->setOpenLinks(false);
    page->setHtml(html);
    layout->addWidget(page);
    AddOk(dialog, layout)->setDefault(true);
    dialog->resize(640, 560);
    return dialog;
}

// The about box may be built when no Application exists; in that case this fixed title is used.
QString ProgramTitle() { return HasApp() ? App().title : QStringLiteral("Lotix抽奖软件 8.2"); }

}  // namespace

ShortcutTableDialog::ShortcutTableDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dialog467"));
    setWindowTitle(QStringLiteral("快捷键表"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("在抽奖画面上按下列键 (翻页笔的下一页键同 下翻页)："), this);
    layout->addWidget(intro);

    const std::vector<ShortcutRow> rows = ShortcutRows();
    // One table row per shortcut row, in three columns: keys, action and where it applies.
    table_ = new QTableWidget(int(rows.size()), 3, this);
    table_->setObjectName(QStringLiteral("1001"));
    table_->setAccessibleName(windowTitle());
    table_->setHorizontalHeaderLabels({QStringLiteral("按键"), QStringLiteral("作用"), QStringLiteral("在哪里")});
    // Read-only, and clicking selects whole rows.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    // Every line is one line of text: even rows with some air read easier.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of one and a half text lines plus 6 px, so a 16 px font gives 24 + 6 = 30
    // px.
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() * 3 / 2 + 6);
    for (int r = 0; r < int(rows.size()); ++r) {
        const QString cells[3] = {rows[r].keys, rows[r].action, rows[r].places};
        for (int c = 0; c < 3; ++c) table_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    QHeaderView* header = table_->horizontalHeader();
    // The key and place columns fit their content, and the action column takes the remaining
    // width.
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    layout->addWidget(table_);
    QPushButton* ok = AddOk(this, layout);
    ok->setDefault(true);
    // Focus on OK, so Enter or Space closes the dialog at once.
    ok->setFocus();
    resize(900, 640);
}

QDialog* NewQuickStartDialog(QWidget* parent) {
    return NewPageDialog(parent, 454, QStringLiteral("快速入手"), kQuickStartPage);
}

QDialog* NewAdvancedUsageDialog(QWidget* parent) {
    return NewPageDialog(parent, 444, QStringLiteral("高级功能、高级用法"), kAdvancedPage);
}

QDialog* NewAboutDialog(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("dialog178"));
    dialog->setWindowTitle(QStringLiteral("关于 ") + ProgramTitle());
    auto* layout = new QVBoxLayout(dialog);
    auto* name = new QLabel(dialog);
    name->setObjectName(QStringLiteral("1002"));
    // The title is HTML-escaped because it goes into markup; the version is the one the build
    // defines.
    name->setText(QStringLiteral("<h2>%1</h2><p>版本 %2</p>").arg(ProgramTitle().toHtmlEscaped(), QStringLiteral(LOTIX_VERSION)));
    layout->addWidget(name);
    auto* licences = new QTextBrowser(dialog);
    licences->setObjectName(QStringLiteral("1001"));
    licences->setAccessibleName(QStringLiteral("随本软件提供的程序库和字体"));
    licences->setOpenLinks(false);
    // Qt's version is read at run time with qVersion and filled into the first row.
    licences->setHtml(QStringLiteral(
        "<p>本软件使用并随附下列程序库和字体，各按其许可证提供：</p>"
        "<table cellpadding='4'>"
        "<tr><td><b>Qt %1</b></td><td>GNU LGPL v3</td></tr>"
        "<tr><td><b>libxlsxwriter</b></td><td>BSD 2-Clause</td></tr>"
        "<tr><td><b>libzip</b></td><td>BSD 3-Clause</td></tr>"
        "<tr><td><b>文泉驿微米黑</b> (WenQuanYi Micro Hei)</td><td>Apache 2.0 或 GPL v3 (附字体例外)</td></tr>"
        "<tr><td><b>文泉驿等宽正黑</b> (WenQuanYi Zen Hei Mono)</td><td>GPL v2 (附字体嵌入例外)</td></tr>"
        "</table>"
        "<p>许可证全文见系统中各软件包的 copyright 文件 (/usr/share/doc/&lt;软件包&gt;/copyright)。</p>")
                           .arg(QString::fromLatin1(qVersion())));
    layout->addWidget(licences);
    AddOk(dialog, layout)->setDefault(true);
    dialog->resize(560, 340);
    return dialog;
}

// The same four ids that RunHelpCommand handles.
bool IsHelpCommand(int command) {
    return command == kCmdShortcutTable || command == kCmdQuickStart || command == kCmdAdvancedUsage ||
           command == kCmdAbout;
}

bool RunHelpCommand(QWidget* parent, int command) {
    QDialog* dialog = nullptr;
    switch (command) {
        case kCmdShortcutTable: dialog = new ShortcutTableDialog(parent); break;
        case kCmdQuickStart: dialog = NewQuickStartDialog(parent); break;
        case kCmdAdvancedUsage: dialog = NewAdvancedUsageDialog(parent); break;
        case kCmdAbout: dialog = NewAboutDialog(parent); break;
        // Any other id is left to the caller's remaining handlers.
        default: return false;
    }
    // The stage (and the dialog with it) may be gone when exec() returns.
    QPointer<QDialog> alive(dialog);
    dialog->exec();
    // Deleting through the QPointer removes the dialog only if it still exists. If the parent was
    // destroyed during exec, the pointer is null and the delete does nothing.
    delete alive.data();
    return true;
}
