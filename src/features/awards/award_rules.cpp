/*
 * Checks the text of the award settings fields and converts it into an Award, returning a
 * FieldError for the first field that fails. The order runs from single-field format checks, to
 * cross-field limits, to reserved and duplicate names. Only when all of them pass is *out written.
 * CheckLayout holds the column and font-size rules shared with CheckColumnsAndFontSize.
 * MidEventInsertIndex picks where a new award goes while a draw is under way.
 */
#include "features/awards/award_rules.h"

#include "platform/trim_text.h"

namespace {

constexpr const char* kNameTooLong = "奖项名不可超出 %d 个字　　　　　　　    \n\n\n\n ";
constexpr const char* kNameEmpty = "请输入奖项名　　　　　　　　　　　　   \n\n\n\n ";
constexpr const char* kNameUnsupported = "奖项名无效，含有不支持的字符　　　　   \n\n\n\n ";
constexpr const char* kNameUnprintable = "奖项名无效，含不可打印字符　　　　　   \n\n\n\n ";
constexpr const char* kQuotaInvalid = "名额无效，请重新输入　　　　　　　　   \n\n\n\n ";
constexpr const char* kPerDrawInvalid = "{每次抽取数} 无效 (1-500)，请重新输入    \n\n\n\n ";
constexpr const char* kPrizeNameTooLong = "奖品名不可超出 %d 个字　　　　　　　    \n\n\n\n ";
constexpr const char* kPrizeNameUnprintable = "奖品名无效，含不可打印字符　　　　　   \n\n\n\n ";
constexpr const char* kPictureTooLong = "奖品图不可超出 %d 个字　　　　　　　    \n\n\n\n ";
constexpr const char* kPictureUnprintable = "奖品图无效，含不可打印字符　　　　　   \n\n\n\n ";
constexpr const char* kPictureUnsupported = "奖品图无效，含有不支持的字符　　　　   \n\n\n\n ";
constexpr const char* kColumnsInvalid = "{分几列显示} 无效，请重新输入　　　　   \n\n\n\n ";
constexpr const char* kFontSizeInvalid = "字号无效，请重新输入　　　　　　　　   \n\n\n\n ";
constexpr const char* kPerDrawOverQuota = "要求： 每次抽取数 ≤ 名额　　　　　　　 \n\n\n\n ";
constexpr const char* kColumnsOverPerDraw = "要求： 列数 ≤ 每次抽取数　　　　　　　 \n\n\n\n ";
constexpr const char* kColumnsOverPerDrawOf = "要求： 列数 ≤ 每次抽取数 (%d)　　　　　 \n\n\n\n\n ";
constexpr const char* kAwardExists = "此奖项已存在：　　　　　　　　　　　   \n%s\n\n\n ";

struct Reserved {
    const char* name;
    const char* message;
};
// The name is compared exactly, after trimming, against each of these entries, and the matching
// message is shown.
const Reserved kReserved[] = {
    {"全部奖项", "奖项名不能是 \"全部奖项\"，请重新命名　  \n\n\n\n "},
    {"奖池剩余名单", "奖项名不能是 \"奖池剩余名单\", 请重命名　\n\n\n\n "},
    {"弃奖名单", "奖项名不能是 \"弃奖名单\"，请重新命名　  \n\n\n\n "},
    {"弃奖", "奖项名不能是 \"弃奖\"，请重新命名　  \n\n\n\n "},
};

// The message constants are UTF-8 byte strings, so they are decoded here before use.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }


// Columns 0-15 and font size 0 or 16-200: the checks shared by every dialog
// that edits the winners' layout.
FieldError CheckLayout(const QString& columnsText, const QString& fontSizeText, qint64* columns,
                       qint64* fontSize) {
    if (!ReadIntInRange(columnsText, 0, 15, columns)) return Refuse(kAwardColumns, Text(kColumnsInvalid));
    // Font size 0 is allowed but 1-15 is not. Example: 12 is refused, while 0 and 16 pass.
    if (!ReadIntInRange(fontSizeText, 0, 200, fontSize) || (*fontSize > 0 && *fontSize < 16))
        return Refuse(kAwardFontSize, Text(kFontSizeInvalid));
    return {};
}

}  // namespace

FieldError CheckAwardFields(const AwardFields& fields, const std::vector<Award>& awards, int editedIndex,
                            Award* out) {
    // The name is trimmed before any check, so padding neither counts toward the length nor makes
    // a duplicate differ.
    const QString name = TrimText(fields.name);
    if (name.size() > kMaxAwardName) return Refuse(kAwardName, QString::asprintf(kNameTooLong, kMaxAwardName));
    if (name.isEmpty()) return Refuse(kAwardName, Text(kNameEmpty));
    const int nameCheck = CheckNameChars(name);
    // CheckNameChars gives 0 for unsupported characters and -1 for unprintable ones; any other
    // value passes.
    if (nameCheck == 0) return Refuse(kAwardName, Text(kNameUnsupported));
    if (nameCheck == -1) return Refuse(kAwardName, Text(kNameUnprintable));

    qint64 quota = 0, perDraw = 0;
    if (!ReadIntInRange(fields.quota, 1, kMaxParticipants, &quota))
        return Refuse(kAwardQuota, Text(kQuotaInvalid));
    if (!ReadIntInRange(fields.perDraw, 1, kMaxBatch, &perDraw))
        return Refuse(kAwardPerDraw, Text(kPerDrawInvalid));

    const QString prizeName = TrimText(fields.prizeName);
    if (prizeName.size() > kMaxAwardName)
        return Refuse(kAwardPrizeName, QString::asprintf(kPrizeNameTooLong, kMaxAwardName));
    if (HasControlChar(prizeName)) return Refuse(kAwardPrizeName, Text(kPrizeNameUnprintable));

    // The picture is a file name as chosen: not trimmed.
    const QString& picture = fields.prizePicture;
    if (picture.size() > kMaxPrizePicture)
        return Refuse(kAwardPicture, QString::asprintf(kPictureTooLong, kMaxPrizePicture));
    if (HasControlChar(picture)) return Refuse(kAwardPicture, Text(kPictureUnprintable));
    // An empty picture is allowed and skips the character check.
    if (!picture.isEmpty() && CheckNameChars(picture) == 0)
        return Refuse(kAwardPicture, Text(kPictureUnsupported));

    qint64 columns = 0, fontSize = 0;
    if (FieldError e = CheckLayout(fields.columns, fields.fontSize, &columns, &fontSize)) return e;
    // Cross-field limits run after every field has parsed. Example: quota 10 with 12 per draw is
    // refused, and 5 per draw with 6 columns is refused.
    if (quota < perDraw) return Refuse(kAwardPerDraw, Text(kPerDrawOverQuota));
    if (perDraw < columns) return Refuse(kAwardColumns, Text(kColumnsOverPerDraw));

    for (const Reserved& r : kReserved)
        if (name == Text(r.name)) return Refuse(kAwardName, Text(r.message));
    // Duplicates are compared case-insensitively and skip editedIndex, so an edited award may keep
    // its own name.
    for (std::size_t i = 0; i < awards.size(); ++i) {
        if (static_cast<int>(i) == editedIndex) continue;
        if (FixedText(awards[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return Refuse(kAwardName, QString::asprintf(kAwardExists, name.toUtf8().constData()));
    }

    // *out is written only here, so any refusal above leaves it untouched.
    SetFixedText(out->name, name);
    out->quota = static_cast<int32_t>(quota);
    out->perDraw = static_cast<int32_t>(perDraw);
    SetFixedText(out->prizeName, prizeName);
    SetFixedText(out->prizePicture, picture);
    out->columns = static_cast<int32_t>(columns);
    out->fontSize = static_cast<int32_t>(fontSize);
    return {};
}

FieldError CheckColumnsAndFontSize(const QString& columnsText, const QString& fontSizeText, int perDraw,
                                   int* columns, int* fontSize) {
    qint64 c = 0, f = 0;
    if (FieldError e = CheckLayout(columnsText, fontSizeText, &c, &f)) return e;
    // The columns limit comes from the caller's perDraw, and the message shows that number.
    if (c > perDraw) return Refuse(kAwardColumns, QString::asprintf(kColumnsOverPerDrawOf, perDraw));
    *columns = static_cast<int>(c);
    *fontSize = static_cast<int>(f);
    return {};
}

// Returns where a new award is inserted during a draw. Without a valid current award it appends at
// the end. If the current award has reached its quota, the new one goes after it; otherwise it
// goes in front. Example: current 2, quota 5, 5 drawn gives 3, and 3 drawn gives 2.
int MidEventInsertIndex(const std::vector<Award>& awards, const DrawState& draw) {
    const int current = draw.currentAward;
    if (current < 0 || current >= static_cast<int>(awards.size())) return static_cast<int>(awards.size());
    const Award& award = awards[static_cast<std::size_t>(current)];
    // Counts the winners recorded under the current award's name.
    const int drawn = CountInList(draw.winners, FixedText(award.name));
    return drawn >= award.quota ? current + 1 : current;
}
