// The texts of the sound settings, the preview and the device chooser.
#pragma once

#include <QString>

namespace sound_texts {

// Texts of the sound settings dialog and its controls. Each is an inline QString built with
// QStringLiteral, so every file that includes this header shares one object for each text.
inline const QString kDialogTitle = QStringLiteral("音效设置");
inline const QString kDeviceDialogTitle = QStringLiteral("选音频输出设备");
inline const QString kRollCheck = QStringLiteral("滚动音效");
inline const QString kStopCheck = QStringLiteral("停止音效");
inline const QString kStopNote = QStringLiteral("10秒以内");
inline const QString kMusicCaption = QStringLiteral("背景音乐 - 手动按快捷键 !!");
inline const QString kMusic1Label = QStringLiteral("1.");
inline const QString kMusic2Label = QStringLiteral("2.");
inline const QString kMusic1Keys = QStringLiteral("播放/停止: Tab");
inline const QString kMusic2Keys = QStringLiteral("播放/停止: Ctrl+2");
inline const QString kMainWindowKeysNote = QStringLiteral("主窗口上按快捷键 !");
inline const QString kAdd = QStringLiteral("添加");
inline const QString kListen = QStringLiteral("试听");
inline const QString kStopListening = QStringLiteral("停止试听");
inline const QString kVolume = QStringLiteral("音量");
inline const QString kDevice = QStringLiteral("音频输出设备:");
inline const QString kDefaultDeviceShown = QStringLiteral("默认的音频输出设备");
inline const QString kOk = QStringLiteral("确定");
// The blanks on both sides of the Cancel text are part of the string, so whatever shows it gets a
// wider label than the bare word would give.
inline const QString kCancel = QStringLiteral(" 取消 ");
inline const QString kBackupLink = QStringLiteral("备份还原");
inline const QString kSeekLink = QStringLiteral("快进/快退");
inline const QString kSilentLink = QStringLiteral("播放但没声音");
inline const QString kDownloadLink = QStringLiteral("背景音乐下载");
// A single ellipsis character is the whole caption of the device button.
inline const QString kDeviceButton = QStringLiteral("…");

// The description lists the same 16 extensions as kFilterPattern. sound_logic.h describes both
// ListSoundFolder and AcceptedByFilter in terms of these 16 extensions, so an extension added to
// or removed from one string must be changed in the other too.
inline const QString kFilterText = QStringLiteral(
    "音乐(aac/ape/cda/flac/m1a/m2a/m4a/mp2/mp3/mpa/ogg/tak/tta/wav/wma/wv)");
// Space-separated glob patterns, one for each extension of kFilterText and in the same order.
inline const QString kFilterPattern = QStringLiteral(
    "*.aac *.ape *.cda *.flac *.m1a *.m2a *.m4a *.mp2 *.mp3 *.mpa *.ogg *.tak *.tta *.wav *.wma *.wv");

// Takes two arguments: %1 is a character count and %2 is a text that is followed by "...". The
// last line is a single blank.
inline const QString kNameTooLong = QStringLiteral("文件名不可超出 %1 个字：\n%2...\n ");
// %1 takes a folder path. The rest of the text is fixed advice on backup and restore.
inline const QString kBackupInfo = QStringLiteral(
    "音效设置存放于：\n%1\n\n备份：复制该文件夹一份到别处\n还原：将备份的文件夹覆盖回来\n兼容性：软件主版本号相同即可");
// Two adjacent literals are joined at compile time into one text of several lines. The same is
// done in the longer texts below.
inline const QString kSeekHelp = QStringLiteral(
    "鼠标点击播放条，获得焦点：\n\n小步快进/快退  -  左右箭头\n大步快进/快退  -  PgDn、PgUp\n跳到开头/结尾  -  Home、End\n"
    "(如果，两个键共用一个实体按键，按住 Fn 区分)");
inline const QString kSilentHelp = QStringLiteral(
    "1. 系统音量设置的问题：\n    电脑右下角 > 右键点声音图标 > 打开音量合成器\n\n2. 含多个音频输出设备：\n"
    "    重选音频设备：父窗口右下角 > 选音频输出设备\n\n3. 安装了酷狗、酷我等：\n"
    "    不要启用 HiFi 独占模式, 或完全退出这两个软件\n\n4. 连接的外部设备的问题, 或音量低 (耳机/音箱等)\n\n"
    "5. 音乐文件本身的响度太低：\n    虽然很少见，但也遇到过，换一个音乐文件试试");
inline const QString kDownloadInfo = QStringLiteral("背景音乐可以从官网下载：\n\n官网 > 下载 > 背景音乐");

// Listing and adding.
inline const QString kRollListFailed = QStringLiteral("滚动音效枚举报错");
// One caption for each sound folder whose listing can fail. SoundFileErrorText puts its caption on
// the first line of the message.
inline const QString kStopListFailed = QStringLiteral("停止音效枚举报错");
inline const QString kMusicListFailed = QStringLiteral("背景音乐枚举报错");
// The limit of 20 is written into the text and is not a placeholder, so changing the limit means
// editing this string as well. %1 takes a folder.
inline const QString kManyFiles = QStringLiteral("文件夹中的音乐文件超过 20 个：\n%1\n\n列表太长不便选择，建议删掉不用的文件。");
inline const QString kInsideDataFolder = QStringLiteral("不可从软件的数据文件夹中添加：\n%1\n\n请从别的文件夹选择。");
inline const QString kUnsupportedType = QStringLiteral("不支持的文件类型：\n%1");
inline const QString kCannotMakeFolder = QStringLiteral("添加失败，无法创建文件夹");
// Worded as a yes/no question. %1 takes the file that already exists.
inline const QString kOverwrite = QStringLiteral("已存在同名文件：\n%1\n\n是否覆盖？");
inline const QString kCannotRemoveFolder = QStringLiteral("添加失败，无法删除同名文件夹");
// The four captions from here to kWriteFailed follow the failing steps of CopyStep in order:
// OpenSource, CreateTarget, Read, Write.
inline const QString kOpenSourceFailed = QStringLiteral("添加失败，无法打开文件");
inline const QString kCreateTargetFailed = QStringLiteral("添加失败，无法创建文件");
inline const QString kReadFailed = QStringLiteral("添加失败，读文件出错");
inline const QString kWriteFailed = QStringLiteral("添加失败，写文件出错");

// The preview.
inline const QString kNothingSelected = QStringLiteral("没有选择音乐文件。");
// Preview failures. Those with %1 take a file path. kPlayFailedSystem and kPlayFormat also take a
// second argument on the line after it.
inline const QString kFileMissing = QStringLiteral("找不到文件：\n%1");
inline const QString kIsFolder = QStringLiteral("这是一个文件夹，不是音乐文件：\n%1");
// Two access-denied texts that differ only in the advice after the path.
inline const QString kPlayAccessDenied = QStringLiteral(
    "播放失败，拒绝访问：\n%1\n\n您可尝试，以管理员身份重新运行：\n用鼠标右键点击软件图标 > 弹出菜单 > 选择以管理员身份运行");
inline const QString kPlayAccessDeniedLogIn = QStringLiteral(
    "播放失败，拒绝访问：\n%1\n\n您可尝试，以管理员身份登录电脑");
inline const QString kPlayInUse = QStringLiteral("播放失败，被别的程序占用：\n%1\n\n您可尝试：关闭相关程序，或重启下电脑再试");
inline const QString kPlayFailedSystem = QStringLiteral("播放失败：\n%1\n%2");
inline const QString kPlayUnusable = QStringLiteral("播放失败 - 系统环境有问题\n\n修复工具： 官网 > 帮助 > Directx 修复");
inline const QString kPlayNoDevice = QStringLiteral(
    "播放失败，音频设备无效。 常见原因：\n\n1. 找不到设备 - 电脑无声卡或声卡被禁用了　　　  \n"
    "2. 有多个设备 - 父窗口底部->另选音频设备\n3. 远程登录时 - 应选 {在远程电脑上播音频}\n"
    "    (详情参看：官网 > 帮助 > 远程桌面登录)");
inline const QString kPlayFormat = QStringLiteral(
    "播放失败：\n%1\n%2\n\n常见原因：\n1. 文件格式的问题\n    (1) 重新转换下  -  官网 -> 帮助 -> 格式转换工具\n"
    "    (2) 伪装的后缀  -  后缀名跟实际不符, 重新转换下\n    (3) 多声道文件  -  可能会播放失败, 请转为双声道\n2. 文件是否已损坏");
inline const QString kPlayDeviceLost = QStringLiteral(
    "播放异常 - 音频设备失效\n\n常见原因：\n1. 设备被拔掉 - 音频设备被用户拔出或禁用　　　  \n"
    "2. 远程登录时 - 应选 {在远程电脑上播音频}\n    (详情参看：官网 > 帮助 > 远程桌面登录)");
// %1 and %2 share one line, three blanks apart, with the second in parentheses.
inline const QString kPlayBroken = QStringLiteral(
    "播放异常：\n%1   (%2)\n\n常见原因：  1. 如果安装了酷狗/酷我，建议卸载掉，可用QQ音乐等代替\n"
    "　　　　　  2. 音频设备问题，到 {设置>音效} 窗口选其它设备逐个测试");

// The device chooser.
inline const QString kDefaultRadio = QStringLiteral(" 默认的音频输出设备");
// Both radio texts start with a blank. That blank is also the only difference between
// kDefaultRadio and kDefaultDeviceShown.
inline const QString kListedRadio = QStringLiteral(" 下面的音频输出设备");
inline const QString kDeviceNote1 = QStringLiteral("如该设备无效, 自动切换到默认设备!");
inline const QString kDeviceNote2 = QStringLiteral("针对: 含多个音频接口的电脑");
inline const QString kDeviceNote3 = QStringLiteral("优先: 尝试{默认的音频设备}");
inline const QString kDevicesUnavailable = QStringLiteral(
    "音频设备枚举报错 - 系统环境有问题　　　　　\n修复： 官网 > 帮助 > Directx 修复工具");
// %1 takes the device name from the settings.
inline const QString kDeviceMissing = QStringLiteral("找不到设置的音频输出设备：\n%1\n\n播放时将使用默认的音频输出设备。");
inline const QString kNoDeviceChosen = QStringLiteral("请在列表中选择一个音频输出设备。");
inline const QString kDeviceChanged = QStringLiteral("音频输出设备已改为：\n%1\n\n按 {确定} 保存后生效。");

}  // namespace sound_texts
