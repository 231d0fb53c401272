// Help texts shared by the award dialogs.
#pragma once

#include <QString>

#include "model/records.h"

inline const QString kRoundFrameHelp = QStringLiteral("圆角边框 (奖品图)：\n进入主界面设置状态 > 点右键 > 选其它区 \n\n\n ");
inline const QString kAutoLayoutHelp = QStringLiteral("自动布局：\n最大化滚动区中文字、照片的显示　　　   \n\n\n ");
inline const QString kDefaultSizeHelp = QStringLiteral("滚动区缺省字号：\n进入主界面设置状态 > 点右键 > 选滚动区 \n\n\n ");
inline const QString kFontNameHelp = QStringLiteral("滚动区字体名：\n进入主界面设置状态 > 点右键 > 选滚动区 \n\n\n ");
// kRepeatIdle below keeps everything before the first "3. " in this text and appends its own item
// 3. Items 1 and 2 must therefore stay ahead of item 3, and no earlier "3. " may appear. If "3. "
// were missing, indexOf gives -1, left(-1) keeps the whole text, and item 3 would appear twice.
inline const QString kRepeatRunning = QStringLiteral("1. 不会重复中奖：  类似抽奖箱的概念，里面的名单抽一个少一个，所以不会重复中奖。\n\n2. 想重复中奖呢：  例如，最后的大奖想所有人都可以抽。 复制软件文件夹一份，就变成又一个独立的软件，大奖单独用一个软件抽。\n\n3. 新复制的软件：  与原来的软件是完全独立的，仅初始状态相同。 可结束抽奖，删除原有奖项，添加大奖等。");
// The same text without the event: the copy need not end anything.
inline const QString kRepeatIdle = kRepeatRunning.left(kRepeatRunning.indexOf(QStringLiteral("3. "))) +
                             QStringLiteral("3. 新复制的软件：  与原软件是完全独立的，仅初始状态相同。 可删除原有奖项，添加大奖等。");
inline const QString kInterleaveHelp = QStringLiteral("奖项穿插的方法：\n把一个奖项拆分成多个奖项，奖项之间就可以相互穿插了。   \n例如：一等奖A轮、二等奖A轮、一等奖B轮、二等奖B轮…\n\n\n ");
// Items 2 and 3 only send the reader to the parent window's side links. The texts of those links
// are kMidEventOther here and the mid-event column and font-size change.
inline const QString kGreyButtons = QStringLiteral("1. 按钮灰色的 ?\n    需要先结束抽奖： 主菜单 > 抽奖 > 结束抽奖活动　　　　\n\n2. 中途加奖项\n    参看父窗口右侧： 中途加奖项、中途其它修改\n\n3. 改列数、字号\n    参看父窗口右侧： 中途改列数、字号");
inline const QString kAdvancedHelp = QStringLiteral("高级功能、高级用法：\n主菜单 > 帮助 > 高级用法，里面有各种功能的用法说明。");
inline const QString kMidEventOther = QStringLiteral(
    "奖项 - 中途其它修改\n\n"
    "1. 奖项设错了：中途加上更正后的奖项，设错的奖项不抽即可。\n"
    "2. 抽错了：可在中奖名单中撤消 (撤消的人回到奖池)。\n"
    "3. 误按开始：滚动时按 Esc 键取消本次滚动，名单保持不变。");
// The %1 is filled with kMaxAwards when this inline variable is initialized, so every user of
// kLimitReached sees the finished number.
inline const QString kLimitReached = QStringLiteral("最多 %1 个奖项，已达上限。").arg(kMaxAwards);
