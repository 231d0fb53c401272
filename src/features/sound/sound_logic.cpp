/*
 * Holds the helpers behind the sound dialog: converting a volume percent to hundredths of a
 * decibel and to a gain, building fade step lists, the preview's time text and tick counter, and
 * file work for the sound folders. That file work covers listing with one retry, a block copy, an
 * extension check and error texts. The fade lists are passed to SoundPlayer::Fade by the dialog.
 * The file helpers return system error codes, which SoundFileErrorText and SoundReadErrorWidth
 * turn into message text and box width.
 */
#include "features/sound/sound_logic.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include <QFile>
#include <QFileInfo>

#include "files/folder_listing.h"
#include "features/sound/sound_texts.h"
#include "features/kit/file_messages.h"
#include "model/sound_settings.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"

// Logarithmic curve: 100 maps to 0, 10 to -5000, and 50 to about -1505; 1, 0 and negatives give
// the silent level.
int VolumeToHundredthsDb(int percent) {
    if (percent <= 1) return kSilentHundredthsDb;
    return static_cast<int>((std::log10(double(percent)) - 2.0) * 5000.0);
}

// Level k of n between silence and percent, truncated to a whole percent: k=3, n=10, percent=80
// gives 24, which is then converted. An n of zero or less gives the full level.
int FadeStepVolume(int k, int n, int percent) {
    if (n <= 0) return VolumeToHundredthsDb(percent);
    return VolumeToHundredthsDb(static_cast<int>(double(k) / double(n) * double(percent)));
}

// Converts back to amplitude: -2000 gives 0.1 and 0 gives 1.0; at or below the silent level the
// gain is exactly 0.
double GainOf(int hundredthsDb) {
    if (hundredthsDb <= kSilentHundredthsDb) return 0.0;
    return std::pow(10.0, double(hundredthsDb) / 2000.0);
}

// Rises from 1/n of percent up to the full percent with no zero step, so callers set or fade to
// silence first.
QVector<int> FadeInSteps(int percent) {
    QVector<int> steps;
    for (int k = 1; k <= kFadeInSteps; ++k) steps << FadeStepVolume(k, kFadeInSteps, percent);
    return steps;
}

// Falls from (n-1)/n of percent down to k=0, whose 0 percent maps to the silent level, so each
// fade-out ends silent.
QVector<int> FadeOutSteps(int percent) {
    QVector<int> steps;
    for (int k = kFadeOutSteps - 1; k >= 0; --k) steps << FadeStepVolume(k, kFadeOutSteps, percent);
    return steps;
}

// Like FadeOutSteps, but the first step is 98% of the volume and the (n-1)/n step is dropped; the
// list still ends at the silent level.
QVector<int> PreviewStopSteps(int percent) {
    QVector<int> steps{VolumeToHundredthsDb(static_cast<int>(0.98 * percent))};
    for (int k = kFadeOutSteps - 2; k >= 0; --k) steps << FadeStepVolume(k, kFadeOutSteps, percent);
    return steps;
}

// One step per whole percent, with the start excluded and the end included: 80 to 83 gives 81, 82,
// 83, and equal values give an empty list.
QVector<int> VolumeRampSteps(int fromPercent, int toPercent) {
    QVector<int> steps;
    const int direction = toPercent > fromPercent ? 1 : -1;
    for (int v = fromPercent; v != toPercent;) {
        v += direction;
        steps << VolumeToHundredthsDb(v);
    }
    return steps;
}

// Whole seconds as mm:ss, with negatives treated as 0 and the position clamped to the length:
// 75500 of 200000 ms gives "01:15 / 03:20".
QString PreviewTimeText(qint64 positionMs, qint64 lengthMs, int tick) {
    const qint64 length = std::max<qint64>(0, lengthMs) / 1000;
    const qint64 position = std::min(std::max<qint64>(0, positionMs) / 1000, length);
    QString text = QString::asprintf("%.2d:%.2d / %.2d:%.2d", int(position / 60), int(position % 60),
                                     int(length / 60), int(length % 60));
    // With the dialog's 200 ms tick, every fifth tick adds the mark, about once a second.
    if (tick % 5 == 0) text += QStringLiteral(" …");
    return text;
}

// Counts from 1 to 29999 and wraps back to 1, so 0 appears only right after a reset.
int NextPreviewTick(int tick) { return tick >= 29999 ? 1 : tick + 1; }

// On access denied, repairs the folder's access and lists once more. The result is sorted
// case-insensitively, the order the dialog's AddSorted keeps, and code, if given, receives the
// error of the last listing.
QStringList ListSoundFolder(const QString& folder, int* code) {
    int failure = ERROR_SUCCESS;
    QStringList names = ListFolderFiles(folder, SoundExtensions(), &failure);
    if (FileErrorKindOfCode(failure) == FileError::Kind::AccessDenied) {
        RepairAccess(folder);
        names = ListFolderFiles(folder, SoundExtensions(), &failure);
    }
    names.sort(Qt::CaseInsensitive);
    if (code) *code = failure;
    return names;
}

// Copies in 512-byte blocks using raw descriptors. failedStep reports which stage failed: opening
// the source, creating the target, reading or writing; on success it is None and ERROR_SUCCESS is
// returned.
int CopySoundFile(const QString& source, const QString& target, CopyStep* failedStep) {
    auto fail = [failedStep](CopyStep step, int code) {
        if (failedStep) *failedStep = step;
        return code;
    };
    if (failedStep) *failedStep = CopyStep::None;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(CopyStep::OpenSource, LastErrorCode());
    const QByteArray targetName = QFile::encodeName(target);
    const int out = ::open(targetName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        const int code = LastErrorCode();
        ::close(in);
        return fail(CopyStep::CreateTarget, code);
    }
    char block[512];
    CopyStep step = CopyStep::None;
    int code = ERROR_SUCCESS;
    for (;;) {
        const ssize_t got = ::read(in, block, sizeof block);
        if (got < 0) {
            // Interrupted reads are retried, and a read of 0 bytes (end of file) ends the loop.
            if (errno == EINTR) continue;
            step = CopyStep::Read;
            code = LastErrorCode();
            break;
        }
        if (got == 0) break;
        ssize_t done = 0;
        // Loops over short writes; a write of 0 bytes is reported as disk full.
        while (done < got) {
            const ssize_t n = ::write(out, block + done, size_t(got - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                code = n < 0 ? LastErrorCode() : ERROR_DISK_FULL;
                break;
            }
            done += n;
        }
        if (code != ERROR_SUCCESS) {
            step = CopyStep::Write;
            break;
        }
    }
    ::close(in);
    // Closing the target can report a delayed write error, which counts only when nothing failed
    // earlier.
    if (::close(out) != 0 && code == ERROR_SUCCESS) {
        step = CopyStep::Write;
        code = LastErrorCode();
    }
    if (code != ERROR_SUCCESS) ::unlink(targetName.constData());  // no half-copied sound stays behind
    return fail(step, code);
}

// Rejects names with no extension or ending in a dot. It then takes the text between the filter's
// first '(' and its last character and splits it on '/': a text ending "(mp3/wav)" would accept
// "a.MP3" but not "a.mp4".
bool AcceptedByFilter(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty() || fileName.endsWith(u'.')) return false;
    // The extension, as a whole word of the filter's list.
    const QString list = sound_texts::kFilterText.section(u'(', 1).chopped(1);
    return list.split(u'/').contains(suffix, Qt::CaseInsensitive);
}

int SoundReadErrorWidth(int code) {
    // The access text that advises running as administrator is the long one.
    return FileErrorKindOfCode(code) == FileError::Kind::AccessDenied && AdviceKind() != Advice::LogInAsAdmin ? 230
                                                                                                              : 0;
}

// Chooses the message by error kind: access denied and in-use errors get advice lines, and any
// other code gets the system text in parentheses; the path is shown relative to the program
// folder.
QString SoundFileErrorText(const QString& caption, const QString& path, int code) {
    const QString shown = RelativeToProgramFolder(path);
    switch (FileErrorKindOfCode(code)) {
        case FileError::Kind::AccessDenied:
            return caption + QStringLiteral("，拒绝访问：\n") + shown +
                   (AdviceKind() == Advice::LogInAsAdmin
                        ? QStringLiteral("\n\n您可尝试：以管理员身份登录电脑。")
                        : QStringLiteral("\n\n您可尝试：用鼠标右键点击软件图标 > 以管理员身份运行。"));
        case FileError::Kind::InUse:
            return caption + QStringLiteral("，被别的程序占用：\n") + shown +
                   QStringLiteral("\n\n您可尝试：关闭相关程序，或重启下电脑再试");
        default: return caption + QStringLiteral("：\n%1\n( %2 )").arg(shown, SystemErrorText(code));
    }
}
