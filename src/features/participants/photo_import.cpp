/*
 * Imports chosen photo files as participants. The names are checked first, in list order. Then
 * every picture up to the first refused name is loaded, reduced to job.size and written into the
 * photo folder as "<name>.lx" on up to four threads. The first failure in list order becomes the
 * single message and no entries are returned. ApplyPhotoImport then stores a successful result in
 * the list and its settings. Emptying the photo folder renames it aside and deletes the renamed
 * folder on a detached thread; a mutex-guarded counter lets WaitForPhotoFolderDeletions block
 * until those threads end.
 */
#include "features/participants/photo_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "files/folders.h"
#include "model/application.h"
#include "platform/error_codes.h"
#include "platform/messages.h"
#include "platform/permissions.h"
#include "platform/thread_priority.h"
#include "platform/trim_text.h"
#include "features/kit/field_check.h"
#include "features/participants/entry_index.h"
#include "features/participants/text_import.h"
#include "media/picture.h"

namespace {

const QString kFirstHead = QStringLiteral("导入失败，未导入任何照片");
const QString kAppendHead = QStringLiteral("导入失败，未追加任何照片");
const QString kPad = QStringLiteral("　　　　  ");
const QString kTooLong = QStringLiteral("\n\n照片名不可超出 %1 个字：\n%2...");
const QString kBadChars = QStringLiteral("\n\n照片名含有不支持的字符：\n\"%1\"\n ");
const QString kUnprintable = QStringLiteral("\n\n照片名含不可打印字符：\n\"%1\"\n ");
const QString kInvalidName = QStringLiteral("\n\n照片名无效：\n\"%1\"\n ");
const QString kDuplicate = QStringLiteral("\n\n照片重名：\n\"%1\"\n ");
const QString kInList = QStringLiteral("\n\n与原名单有重名：\n\"%1\"\n ");
const QString kLoadFailed = QStringLiteral("\n\n照片加载失败：\n%1\n%2");
const QString kFolderFailed = QStringLiteral("\n\n无法创建文件夹：\n%1\n%2");
const QString kLimitFirst = QStringLiteral("照片不可超过 8 万张，只导入了前 %1 张。");
const QString kLimitAppend = QStringLiteral("名单总数不可超过 8 万条，只追加了前 %1 张照片。");
const QString kUndecodable = QStringLiteral(
    "\n\n不支持此后缀的图片：\n%1\n\n可转为 jpg/png 格式：\n官网 > 帮助 > 图片批量处理工具\n\n( 官网 - 帮助菜单里有网址 )");
const QString kBadSuffixFirst = QStringLiteral("不能导入，只支持 jpg、png、gif、bmp、ico 格式的照片：\n%1\n\n未导入任何照片。");
const QString kBadSuffixAppend = QStringLiteral("不能追加，只支持 jpg、png、gif、bmp、ico 格式的照片：\n%1\n\n未追加任何照片。");

const char16_t kClearDeniedNone[] =
    u"清空照片失败：\n%1\n拒绝访问\n\n您可尝试：\n重新启动下电脑  -  如果有文件在另一个程序中打开，可关闭相关程序或重启下电脑再试。";
const char16_t kClearDeniedRunAsAdmin[] =
    u"清空照片失败：\n%1\n拒绝访问\n\n您可尝试：\n(1) 以管理员身份重新运行  -  用鼠标右键点击软件图标，弹出菜单，选择以管理员身份运行。\n(2) 或者，新复制软件一份  -  复制软件文件夹一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。\n(3) 或者，重新启动下电脑  -  如果有文件在另一个程序中打开，可关闭相关程序或重启下电脑再试。";
const char16_t kClearDeniedLogIn[] =
    u"清空照片失败：\n%1\n拒绝访问\n\n您可尝试：\n(1) 以管理员身份登录电脑。\n(2) 或者，新复制软件一份。 复制软件文件夹一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。\n(3) 或者，重新启动下电脑。 如果有文件在另一个程序中打开，可关闭相关程序或重启下电脑再试。";
const char16_t kClearInUse[] = u"清空照片失败：\n%1\n被别的程序占用\n\n您可尝试：\n关闭相关程序，或重启下电脑再试";
const char16_t kClearOther[] = u"清空照片失败：\n%1\n\n%2";

// Picks the failure heading for a first import or for an append; each message below is built on
// it.
QString Head(bool append) { return append ? kAppendHead : kFirstHead; }
// The name failures carry padding after the head that widens the box.
QString PaddedHead(bool append) { return Head(append) + kPad; }

// The suffix keeps its dot, and only the last dot counts: "a.b.JPG" gives ".JPG", and a name
// without a dot gives an empty string.
QString Suffix(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// 0 when the path exists, else the Windows-style code.
int StatCode(const QString& path) {
    struct stat st {};
    // Errno is turned into a Windows-style code so that callers can compare it with
    // ERROR_FILE_NOT_FOUND and similar codes.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? 0 : WinCodeFromErrno(errno);
}

bool NotFound(int code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// Creates the data, core and photo folders where missing; the first folder
// that could not be made and its code.
int MakePhotoFolders(const QString& photoFolder, QString* failed) {
    const int code = MakeFolderChain(photoFolder);
    if (code == 0) return 0;
    // The deepest level that exists tells which one below it failed.
    QString level = photoFolder;
    for (QString parent = QFileInfo(level).absolutePath(); parent != level && !QFileInfo(parent).isDir();
         parent = QFileInfo(level).absolutePath())
        level = parent;
    *failed = level;
    return code;
}

// What a name's checks found before any picture is read.
struct NameCheck {
    QString failure;  // empty: the name passed
    ParticipantEntry entry{};
};

// One photo's decode, reduction and copy, done by any worker.
struct PhotoOutcome {
    QString failure;
    int width = 0;
    int height = 0;
};

QString WriteFailure(const QString& target, int code, bool append) {
    return Head(append) + QStringLiteral("\n\n") +
           SettingsWriteFailureText(RelativeToProgramFolder(target), code, AdviceKind());
}

// Loads the picture with the size as a hint, limits it to job.size, checks the target, encodes it
// and writes it. Each failure returns with only the message set, leaving width and height at 0.
PhotoOutcome CopyPhoto(const PhotoImportJob& job, const QString& name) {
    PhotoOutcome out;
    const QString source = job.sourceFolder + u'/' + name;
    RepairAccess(source);
    Picture picture;
    if (!picture.LoadFile(source, false, job.size)) {
        out.failure = Head(job.append) + kLoadFailed.arg(name, picture.lastError);
        return out;
    }
    picture.LimitSize(job.size);

    const QString target = job.photoFolder + u'/' + name + QStringLiteral(".lx");
    const int present = StatCode(target);
    // An existing target is overwritten. Any stat result other than "exists" or "not found", such
    // as access denied, is reported as a write failure without attempting the write.
    if (present != 0 && !NotFound(present)) {
        out.failure = WriteFailure(target, present, job.append);
        return out;
    }
    if (present == 0) RepairAccess(target);
    QByteArray bytes, format;
    QString encoderError;
    // An encoder that gives up has nothing to say in the file-error terms:
    // told like a write that stopped short.
    if (!EncodePicture(picture, &bytes, &format, &encoderError)) {
        out.failure = WriteFailure(target, ERROR_HANDLE_DISK_FULL, job.append);
        return out;
    }
    if (const int code = WritePictureFile(target, bytes); code != ERROR_SUCCESS) {
        out.failure = WriteFailure(target, code, job.append);
        return out;
    }
    out.width = picture.width;
    out.height = picture.height;
    return out;
}

// The number of background deletion threads still running, guarded by the mutex. The condition
// variable is signalled each time one ends.
std::mutex gDeletionsMutex;
std::condition_variable gDeletionsDone;
int gDeletionsRunning = 0;

}  // namespace

bool HasPhotoSuffix(const QString& name) { return kFolderPictureSuffixes.contains(Suffix(name), Qt::CaseInsensitive); }

bool IsUndecodablePhotoSuffix(const QString& name) {
    const QString s = Suffix(name).toLower();
    return s == u".heic" || s == u".heif" || s == u".webp";
}

QString UndecodableDemoPhotoText(const QString& name) { return PaddedHead(false) + kUndecodable.arg(name); }

// Only the first offending name is reported. The undecodable suffixes are tested before the
// accepted list, so a .webp name always gets the conversion advice.
QString PhotoSelectionRefusal(const QStringList& names, bool append) {
    for (const QString& name : names) {
        if (IsUndecodablePhotoSuffix(name)) return PaddedHead(append) + kUndecodable.arg(name);
        if (!HasPhotoSuffix(name)) return (append ? kBadSuffixAppend : kBadSuffixFirst).arg(name);
    }
    return {};
}

// Removes only the last suffix and then trims: " a.b .jpg" gives "a.b". A name that is only blanks
// before its dot gives an empty string, and RunPhotoImport refuses such names.
QString PhotoBaseName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return TrimText(dot < 0 ? fileName : fileName.left(dot));
}

// The column width comes from the trimmed text, while photoFile keeps the full, untrimmed file
// name plus ".lx".
ParticipantEntry PhotoEntry(const QString& fileName) {
    const QString text = PhotoBaseName(fileName);
    ParticipantEntry e = MakeEntry(text);
    SetFixedText(e.photoFile, fileName + QStringLiteral(".lx"));
    e.columnWidths[0] = static_cast<uint16_t>(ColumnCellWidth(text));
    return e;
}

// Example: 400x300 adds a += 1.333 and b += 1. A 300x900 photo adds b += 2 (the ratio 3 is capped)
// and a += 1. A square photo takes the else branch and adds 1 to both. Sizes of zero or below add
// nothing.
void AspectSums::Add(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (width < height) {
        b += std::min(2.0, static_cast<double>(height) / width);
        a += 1;
    } else {
        a += std::min(2.0, static_cast<double>(width) / height);
        b += 1;
    }
}

// Folds in the existing list as if each of its n entries had ratio r. Example: n=2, r=1.5 and
// added a=1.333, b=1 give a=4.333, b=3, so the result is 1.444. With no existing entries and no
// added sums, r is returned unchanged.
double MergedLineWidthRatio(std::size_t n, double r, const AspectSums& added) {
    double a = added.a, b = added.b;
    if (n > 0 && r > 0) {
        const double count = static_cast<double>(n);
        if (r >= 1) {
            a += count * r;
            b += count;
        } else {
            a += count;
            b += count / r;
        }
    }
    return b > 0 ? a / b : r;
}

PhotoImportResult RunPhotoImport(const PhotoImportJob& job, ImportProgress& progress) {
    PhotoImportResult result;
    // Clearing the entries on failure means a failed result never carries a partial list.
    auto fail = [&result](const QString& text) {
        result.code = -1;
        result.message = text;
        result.entries.clear();
        return result;
    };

    QString failedFolder;
    if (const int code = MakePhotoFolders(job.photoFolder, &failedFolder))
        return fail(Head(job.append) + kFolderFailed.arg(RelativeToProgramFolder(failedFolder), SystemErrorText(code)));
    RepairAccess(job.photoFolder);

    // The room left under the 80000 limit decides how many photos are kept.
    const int room = std::max(0, kMaxParticipants - (job.append ? static_cast<int>(job.existing.size()) : 0));
    const int count = std::min<int>(static_cast<int>(job.names.size()), room);
    result.limitReached = count < job.names.size();

    // Name checks, in list order: cheap, and what they find does not depend
    // on any picture, so they run before the pictures are read.
    std::vector<NameCheck> checks(static_cast<std::size_t>(count));
    EntryList accepted;
    accepted.reserve(static_cast<std::size_t>(count));
    // The index is sized for the old list plus every accepted name. Old entries are added only
    // when appending, so a first import never clashes with the list it replaces.
    EntryIndex index(job.existing, accepted, job.existing.size() + static_cast<std::size_t>(count));
    if (job.append)
        for (std::size_t i = 0; i < job.existing.size(); ++i) index.AddExisting(i);
    int firstNameFailure = count;
    for (int i = 0; i < count; ++i) {
        const QString& name = job.names[i];
        NameCheck& check = checks[static_cast<std::size_t>(i)];
        // Checks run in the order length, characters, empty base name and duplicate, and only the
        // first finding is kept. CheckNameChars giving 0 selects the unsupported-character text,
        // while a negative value selects the unprintable one.
        if (name.size() > kMaxPhotoNameChars) {
            check.failure = Head(job.append) + kTooLong.arg(QString::number(kMaxPhotoNameChars), name.left(kMaxPhotoNameChars));
        } else if (const int chars = CheckNameChars(name); chars <= 0) {
            check.failure = PaddedHead(job.append) + (chars == 0 ? kBadChars : kUnprintable).arg(name);
        } else if (PhotoBaseName(name).isEmpty()) {
            check.failure = PaddedHead(job.append) + kInvalidName.arg(name);
        } else {
            check.entry = PhotoEntry(name);
            const std::size_t key = EntryIndex::KeyOf(check.entry);
            if (index.Contains(check.entry, key)) {
                // A clash is told as a clash with the original list only when appending and the
                // entry is found there; otherwise the name repeats one in this selection.
                const bool inList = job.append && FindEntry(job.existing, check.entry) >= 0;
                check.failure = PaddedHead(job.append) + (inList ? kInList : kDuplicate).arg(name);
            } else {
                accepted.push_back(check.entry);
                index.AddAccepted(accepted.size() - 1, key);
            }
        }
        // Stops at the first refused name: names after it are neither checked nor read.
        if (!check.failure.isEmpty()) {
            firstNameFailure = i;
            break;
        }
    }

    // Pictures up to the first refused name, on a few workers that take the
    // photos in list order; a failure stops the photos after it from starting.
    std::vector<PhotoOutcome> outcomes(static_cast<std::size_t>(firstNameFailure));
    // next hands out indices in list order. stopAt only falls, to the smallest failing index. Each
    // worker writes only its own outcomes slot, so the vector needs no lock.
    std::atomic<int> next{0};
    std::atomic<int> stopAt{firstNameFailure};
    std::atomic<bool> cancelled{false};
    auto work = [&] {
        LowerThisThreadPriority();
        for (;;) {
            // Cancellation is checked before each photo; a photo already in progress still
            // finishes.
            if (progress.cancel) {
                cancelled = true;
                return;
            }
            const int i = next++;
            if (i >= stopAt) return;
            // done counts photos started, not photos finished.
            ++progress.done;
            PhotoOutcome& out = outcomes[static_cast<std::size_t>(i)];
            out = CopyPhoto(job, job.names[i]);
            if (!out.failure.isEmpty()) {
                // The compare-exchange reloads seen on failure, and the loop ends once stopAt is
                // at or below i, so a smaller index set by another worker is never raised.
                int seen = stopAt;
                while (i < seen && !stopAt.compare_exchange_weak(seen, i)) {}
            }
        }
    };
    // Example: 8 cores clamp to 4 threads, and a name failure at index 2 cuts that to 2. If
    // hardware_concurrency reports 0, the clamp gives 1. With firstNameFailure 0, the single
    // worker returns at once.
    int threads = job.threads > 0 ? job.threads : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, 4);
    threads = std::min(threads, std::max(1, firstNameFailure));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    // The calling thread is one of the workers; the extra threads are joined before any outcome is
    // read.
    work();
    for (std::thread& t : pool) t.join();

    // A cancelled import returns code 0 with no entries and no message.
    if (cancelled || progress.cancel) {
        result.code = 0;
        return result;
    }
    // The first failure in list order, picture or name.
    for (int i = 0; i < firstNameFailure; ++i)
        if (!outcomes[static_cast<std::size_t>(i)].failure.isEmpty())
            return fail(outcomes[static_cast<std::size_t>(i)].failure);
    if (firstNameFailure < count) {
        return fail(checks[static_cast<std::size_t>(firstNameFailure)].failure);
    }

    EntryWidthMeter meter;
    // An append starts from the stored widest line and cell width, so the result covers the whole
    // list. The stored text is measured again with this meter so that every width is compared in
    // one measure.
    if (job.append) {
        result.widestText = FixedText(job.settings.longestLine);
        result.widestWidth = result.widestText.isEmpty() ? 0 : meter.Measure(result.widestText);
        result.maxCellWidth = job.settings.columnMaxWidths[0];
    }
    result.entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const ParticipantEntry& entry = checks[static_cast<std::size_t>(i)].entry;
        const PhotoOutcome& out = outcomes[static_cast<std::size_t>(i)];
        result.sums.Add(out.width, out.height);
        const QString text = EntryText(entry);
        const double width = meter.Measure(text);
        if (width > result.widestWidth) {
            result.widestWidth = width;
            result.widestText = text;
        }
        result.maxCellWidth = std::max<int>(result.maxCellWidth, entry.columnWidths[0]);
        result.entries.push_back(entry);
    }
    // On success the message only notes that the limit was reached.
    if (result.limitReached) result.message = (job.append ? kLimitAppend : kLimitFirst).arg(count);
    result.code = 1;
    return result;
}

void ApplyPhotoImport(const PhotoImportJob& job, const PhotoImportResult& result, ListSettings& settings,
                      EntryList& participants) {
    if (job.append) {
        // The ratio is merged before the insert, because MergedLineWidthRatio needs the old entry
        // count.
        settings.lineWidthRatio = MergedLineWidthRatio(participants.size(), settings.lineWidthRatio, result.sums);
        participants.insert(participants.end(), result.entries.begin(), result.entries.end());
    } else {
        // A first import replaces the list and resets the settings for a single-column photo list
        // with numbering off.
        participants = result.entries;
        settings.photoMode = 1;
        settings.photoSize = job.size;
        settings.numberList = 0;
        settings.columnCount = 1;
        std::fill(std::begin(settings.columnMaxWidths), std::end(settings.columnMaxWidths), uint16_t{0});
        settings.lineWidthRatio = result.sums.b > 0 ? result.sums.a / result.sums.b : 0;
    }
    // In both cases the longest line becomes the result's widest text, and column 0 keeps the
    // larger of its stored width and the result's width.
    SetFixedText(settings.longestLine, result.widestText);
    settings.columnMaxWidths[0] = static_cast<uint16_t>(std::max<int>(settings.columnMaxWidths[0], result.maxCellWidth));
}

// --- emptying the photo folder ----------------------------------------------------

int MovePhotoFolderAway(const QString& folder, QString* movedTo) {
    const int present = StatCode(folder);
    // A missing folder counts as already emptied; any other stat error is returned as it is.
    if (NotFound(present)) return 0;
    if (present != 0) return present;
    QString target;
    for (int n = 1;; ++n) {
        target = folder + QStringLiteral("(Del%1)").arg(n);
        struct stat st {};
        // Takes the first n whose "(Del<n>)" path lstat reports as absent. Any other lstat error
        // skips that n, and a dangling link counts as taken.
        if (::lstat(QFile::encodeName(target).constData(), &st) != 0 && errno == ENOENT) break;
    }
    const QByteArray from = QFile::encodeName(folder), to = QFile::encodeName(target);
    if (::rename(from.constData(), to.constData()) != 0) {
        int code = LastErrorCode();
        // Only access denied is retried, once, after restoring access on the parent and on the
        // folder; any other rename error is returned.
        if (code != ERROR_ACCESS_DENIED) return code;
        RepairAccess(QFileInfo(folder).absolutePath());
        RepairAccess(folder);
        if (::rename(from.constData(), to.constData()) != 0) return LastErrorCode();
    }
    if (movedTo) *movedTo = target;
    {
        std::lock_guard lock(gDeletionsMutex);
        ++gDeletionsRunning;
    }
    // target is captured by value because the detached thread outlives this call. Its outcome is
    // not reported: the folder has already moved out of the way, so the call counts as emptied.
    std::thread([target] {
        LowerThisThreadPriority();
        QDir dir(target);
        if (!dir.removeRecursively()) {
            // Files copied in without write rights: give them back and try once more.
            RepairAccess(target);
            const QStringList inside = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& name : inside) RepairAccess(target + u'/' + name);
            dir.removeRecursively();
        }
        std::lock_guard lock(gDeletionsMutex);
        --gDeletionsRunning;
        gDeletionsDone.notify_all();
    }).detach();
    return 0;
}

QString ClearPhotoFolderFailureText(const QString& folder, int code, Advice advice) {
    const QString path = QDir::toNativeSeparators(folder);
    // Access denied picks its text by the advice; files in use have their own text. Every other
    // kind, and any advice value no case matches, falls through to the generic text with the
    // system error.
    switch (FileErrorKindOfCode(code)) {
    case FileError::Kind::AccessDenied:
        switch (advice) {
        case Advice::RunAsAdmin: return QString::fromUtf16(kClearDeniedRunAsAdmin).arg(path);
        case Advice::LogInAsAdmin: return QString::fromUtf16(kClearDeniedLogIn).arg(path);
        case Advice::None: return QString::fromUtf16(kClearDeniedNone).arg(path);
        }
        break;
    case FileError::Kind::InUse: return QString::fromUtf16(kClearInUse).arg(path);
    default: break;
    }
    return QString::fromUtf16(kClearOther).arg(path, SystemErrorText(code));
}

bool ClearPhotoFolder(QObject* owner, const QString& folder) {
    const int code = MovePhotoFolderAway(folder);
    if (code == 0) return true;
    // Any nonzero code is shown as a warning over owner.
    ShowMessage(owner, ClearPhotoFolderFailureText(folder, code, AdviceKind()), App().title, MB_ICONWARNING);
    return false;
}

void WaitForPhotoFolderDeletions() {
    std::unique_lock lock(gDeletionsMutex);
    // Returns at once when no deletion is running; the predicate is checked again on each wake.
    gDeletionsDone.wait(lock, [] { return gDeletionsRunning == 0; });
}
