/*
 * Builds the stage's right-button menus from constant tables of command id and label, one table
 * for each group of items. MenuBuilder turns each entry into an action whose objectName and data
 * are the command id. Each action's enabled state comes from the caller's predicate, asked once
 * per item while the menu is built. BuildContextMenu picks the edit menu in edit mode and
 * otherwise the main menu or a play menu, and names the menu after ContextMenuId. The caller reads
 * the chosen action's data back to run the command.
 */
#include "shell/context_menus_ui.h"

#include <QMenu>

#include "model/commands.h"

namespace {

// One table entry; command 0 marks a separator, and its text is never read.
struct Item {
    int command;  // 0: separator
    const char16_t* text;
};

// QMenu shows the text after a tab in its right-hand shortcut column, so each label carries its
// keys there.
constexpr Item kEventItems[] = {
    {kCmdStartEvent, u"开始抽奖活动 \t 空格/下翻页"},
    {kCmdRollStopNext, u"    ├ 滚动 / 停止 / 切换到下一奖项 \t 空格/下翻页"},
    {kCmdWinnersManagement, u"    ├ 中奖名单管理、奖池剩余名单 \t Ctrl+Z"},
    {kCmdEndEvent, u"结束抽奖活动... \t Ctrl+R"},
    {0, nullptr},
    {kCmdAwards, u"奖项... \t Ctrl+J"},
    {kCmdParticipants, u"名单...  (员工/抽奖券/数字贴/座号/照片…) \t Ctrl+M"},
    {kCmdEditMain, u"界面... \t Ctrl+U"},
    {kCmdSound, u"音效... \t"},
    {kCmdAntiMisPress, u"防误按...   (可锁定)"},
};

constexpr Item kPlayWinnersItems[] = {
    {kCmdPlayAllWinners, u"全部奖项 \t Home / Fn+←"},
    {kCmdPlayCurrentWinners, u"当前奖项 \t 上翻页"},
    {kCmdPlayChosenWinners, u"指定奖项... \t Shift+*"},
};

constexpr Item kMidwayItems[] = {
    {kCmdAddAwardsMidway, u"中途加奖项... \t Ctrl+J"},
    {kCmdAddParticipantsMidway, u"中途加名单... \t Ctrl+M"},
    {kCmdWinnersManagementMidway, u"弃奖、撤消... \t Ctrl+Z"},
};

constexpr Item kWindowItems[] = {
    {kCmdFullScreen, u"全屏化 \t Alt+F"},
    {kCmdWindowed, u"窗口化 \t Alt+W"},
    {kCmdSecondScreen, u"移到第二屏 (隐藏后台) \t Alt+2"},
    {kCmdLeaveSecondScreenKey, u"移出第二屏全局热键 \t Shift+Alt+2"},
    {kCmdWindowPosition, u"窗口位置 (窗口化时)..."},
    {kCmdSecondScreenHelp, u"第二屏说明..."},
};

constexpr Item kHelpItems[] = {
    {kCmdMusicKeysInfo, u"背景音乐快捷键...  (手动控制)"},
    {kCmdPrintKeyInfo, u"一键打印快捷键..."},
    {kCmdExportKeyInfo, u"一键导出快捷键..."},
    {kCmdInterleaveInfo, u"奖项穿插的方法..."},
    {kCmdEscInfo, u"滚动时，按 Esc 键可取消滚动..."},
    {0, nullptr},
    {kCmdShortcutTable, u"快捷键表..."},
    {kCmdQuickStart, u"快速入手..."},
    {kCmdAdvancedUsage, u"高级功能、高级用法..."},
    {kCmdHelpCenter, u"帮助中心 \t F1"},
};

// All three entries share one command id, so choosing any of them dispatches the same command, and
// all three get the same objectName.
constexpr Item kDemoVideoItems[] = {
    {kCmdDemoVideos, u"年会 (部门姓名)"},
    {kCmdDemoVideos, u"随机分组"},
    {kCmdDemoVideos, u"游戏选人"},
};

constexpr Item kAboutItems[] = {
    {kCmdWebsite, u"访问官网"},
    {kCmdAbout, u"关于..."},
};

constexpr Item kLeaveItems[] = {
    {kCmdMinimize, u"最小化 \t Alt+N"},
    {kCmdQuit, u"退出软件 \t Ctrl+Q"},
};

constexpr Item kEditAreasMain[] = {
    {kCmdEditBackground, u"背景图..."},
    {kCmdEditTitles, u"标题区... \t 主/副标题"},
    {kCmdEditRollingArea, u"滚动区..."},
    {kCmdEditOtherAreas, u"其它区..."},
    {kCmdEditFrame, u"透明框... \t  方便布局"},
    {kCmdEditLogo, u"Logo..."},
};

// The closing part of every edit menu. It starts with a separator so it stands apart from the area
// items above it.
constexpr Item kEditFinish[] = {
    {0, nullptr},
    {kCmdEditBackup, u"备份与还原..."},
    {kCmdEditDefaults, u"恢复默认..."},
    {0, nullptr},
    {kCmdEditSave, u"保存 \t Ctrl+S"},
    {kCmdEditCancel, u"取消"},
    {0, nullptr},
    {kCmdMinimize, u"最小化 \t Alt+N"},
};

class MenuBuilder {
public:
    // Keeps only a reference to the predicate, so the function object must outlive the builder;
    // inside BuildContextMenu both last for the one call.
    explicit MenuBuilder(const std::function<bool(int)>& isEnabled) : isEnabled_(isEnabled) {}

    // Templated on the array size so that a whole constant table can be passed directly and walked
    // in order.
    template <std::size_t N>
    void Add(QMenu* menu, const Item (&items)[N]) {
        for (const Item& item : items) Add(menu, item.command, item.text);
    }
    void Add(QMenu* menu, int command, const char16_t* text) {
        if (command == 0) {
            menu->addSeparator();
            return;
        }
        QAction* action = menu->addAction(QString::fromUtf16(text));
        // The command id is both the objectName, for finding the item by name, and the data, which
        // the caller reads back after exec.
        action->setObjectName(QString::number(command));
        action->setData(command);
        // The enabled state is fixed when the menu is built and does not follow changes made while
        // the menu is open.
        action->setEnabled(isEnabled_(command));
    }
    QMenu* Sub(QMenu* menu, const QString& title) {
        QMenu* sub = menu->addMenu(title);
        // Submenus are named by their title, not by a command id.
        sub->setObjectName(title);
        return sub;
    }

private:
    const std::function<bool(int)>& isEnabled_;
};

// Separators split the event items, the playback and midway submenus, the window and help
// submenus, and the leave items. Help nests the demo video submenu before the about items.
void BuildMain(QMenu* menu, MenuBuilder& b) {
    b.Add(menu, kEventItems);
    menu->addSeparator();
    b.Add(b.Sub(menu, QStringLiteral("播放中奖名单")), kPlayWinnersItems);
    b.Add(menu, kCmdPlayParticipants, u"播放参选名单 \t Alt+M");
    b.Add(b.Sub(menu, QStringLiteral("中途修改")), kMidwayItems);
    menu->addSeparator();
    b.Add(b.Sub(menu, QStringLiteral("窗口")), kWindowItems);
    QMenu* help = b.Sub(menu, QStringLiteral("帮助"));
    b.Add(help, kHelpItems);
    b.Add(b.Sub(help, QStringLiteral("演示视频")), kDemoVideoItems);
    help->addSeparator();
    b.Add(help, kAboutItems);
    menu->addSeparator();
    b.Add(menu, kLeaveItems);
}

// The two play screens differ only in the heading and the three play items; the window and leave
// items go under the Other submenu.
void BuildPlay(QMenu* menu, MenuBuilder& b, bool winners) {
    if (winners) {
        b.Add(menu, kCmdHeadingWinners, u"▼ ┄┄  播放中奖名单  ┄┄ ▼");
        b.Add(menu, kCmdToggleWinnersPlay, u"播放 / 暂停 \t 空格/下翻页");
        b.Add(menu, kCmdLeaveWinners, u"返回主界面 \t Esc/上翻页");
        b.Add(menu, kCmdEditWinners, u"设置...");
    } else {
        b.Add(menu, kCmdHeadingParticipants, u"▼ ┄┄  播放参选名单  ┄┄ ▼");
        b.Add(menu, kCmdToggleParticipantsPlay, u"播放 / 暂停 \t 空格/下翻页");
        b.Add(menu, kCmdLeaveParticipants, u"返回主界面 \t Esc/上翻页");
        b.Add(menu, kCmdEditParticipants, u"设置...");
    }
    menu->addSeparator();
    QMenu* other = b.Sub(menu, QStringLiteral("其它"));
    b.Add(other, kCmdHeadingOther, u"▼ ┄┄  其它  ┄┄ ▼");
    b.Add(other, kWindowItems);
    other->addSeparator();
    b.Add(other, kLeaveItems);
}

void BuildEdit(QMenu* menu, MenuBuilder& b, StageScreen screen) {
    b.Add(menu, kCmdHeadingEdit, u"▼ ┄┄  界面设置  ┄┄ ▼");
    if (screen == StageScreen::Main) {
        b.Add(menu, kEditAreasMain);
    } else {
        // On a play screen the rolling-area and other-area items are replaced by that screen's own
        // play area; for example, PlayParticipants gets kCmdEditParticipantsPlayArea.
        const int playArea =
            screen == StageScreen::PlayWinners ? kCmdEditWinnersPlayArea : kCmdEditParticipantsPlayArea;
        b.Add(menu, kCmdEditBackground, u"背景图...");
        b.Add(menu, kCmdEditTitles, u"标题区... \t 主/副标题");
        b.Add(menu, playArea, u"播放区...");
        b.Add(menu, kCmdEditFrame, u"透明框... \t  方便布局");
        b.Add(menu, kCmdEditLogo, u"Logo...");
    }
    b.Add(menu, kEditFinish);
}

}  // namespace

// Every enumerator returns from inside the switch; the trailing 110 covers a value outside the
// enum.
int ContextMenuId(StageScreen screen, bool editMode) {
    switch (screen) {
        case StageScreen::Main: return editMode ? 200 : 110;
        case StageScreen::PlayWinners: return editMode ? 202 : 197;
        case StageScreen::PlayParticipants: return editMode ? 204 : 199;
    }
    return 110;
}

QMenu* BuildContextMenu(QWidget* parent, StageScreen screen, bool editMode,
                        const std::function<bool(int command)>& isEnabled) {
    // Parented to the given widget, so it is destroyed with that widget if the caller has not
    // deleted it first.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("menu%1").arg(ContextMenuId(screen, editMode)));
    MenuBuilder builder(isEnabled);
    // Edit mode comes before the screen: any screen in edit mode gets an edit menu.
    if (editMode)
        BuildEdit(menu, builder, screen);
    else if (screen == StageScreen::Main)
        BuildMain(menu, builder);
    else
        BuildPlay(menu, builder, screen == StageScreen::PlayWinners);
    return menu;
}
