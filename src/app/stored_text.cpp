/*
 * Turns the encoded ASCII texts into QStrings. DecodeStoredText reads the letter and F-digit codes
 * into raw GBK bytes. FromCodePage936 then decodes those bytes with Qt's GBK codec, or with iconv
 * when Qt has no such codec. TrimText strips TrimChars from both ends of edit-control text.
 */
#include "app/stored_text.h"

#include <iconv.h>

#include <QStringDecoder>
#include <cerrno>

namespace {

// Caps the decoded bytes: decoding stops once this many are gathered, even if more codes follow.
constexpr qsizetype kMaxDecodedBytes = 2047;

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atoi on exactly these characters: blanks, an optional sign, then digits.
int AtoiOf(QByteArrayView digits) {
    qsizetype i = 0;
    while (i < digits.size() && IsCSpace(digits[i])) ++i;
    bool negative = false;
    // Only one sign is taken, so "-07" gives -7. A second sign stops the digit loop at once, so
    // "+-5" gives 0.
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
    int value = 0;
    while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9')
        value = value * 10 + (digits[i++] - '0');
    return negative ? -value : value;
}

bool IsStoredByte(int value) {
    return (value >= 32 && value <= 126) || (value >= 128 && value <= 255) || value == 9 ||
           value == 10 || value == 13;
}

}  // namespace

QString IconvFrom936(QByteArrayView bytes) {
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    if (cd == iconv_t(-1)) return QString::fromLatin1(bytes.data(), bytes.size());
    QByteArray in(bytes.data(), bytes.size());
    QByteArray out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1)) break;
        // E2BIG or any other error ends the conversion with what was written so far. Only a bad or
        // cut-off sequence is stepped over, one byte at a time.
        if (errno != EILSEQ && errno != EINVAL) break;
        // An unmapped byte shows as the replacement character, as the decoder would.
        ++inPtr;
        --inLeft;
        if (outLeft < 2) break;
        *outPtr++ = char(0xFD);
        *outPtr++ = char(0xFF);
        outLeft -= 2;
    }
    iconv_close(cd);
    // The output is UTF-16LE, two bytes per QChar, so halving the byte count gives the string's
    // length.
    const qsizetype written = out.size() - qsizetype(outLeft);
    return QString(reinterpret_cast<const QChar*>(out.constData()), written / 2);
}

QString FromCodePage936(QByteArrayView bytes) {
    QStringDecoder decoder("GBK");
    if (decoder.isValid()) {
        // A closing NUL makes a cut-off double-byte character show as U+FFFD
        // instead of waiting in the decoder for a trail byte.
        QByteArray terminated(bytes.data(), bytes.size());
        terminated.append('\0');
        QString text = decoder.decode(terminated);
        if (text.endsWith(QChar(0))) text.chop(1);
        return text;
    }
    return IconvFrom936(bytes);
}

QString DecodeStoredText(QByteArrayView encoded) {
    QByteArray bytes;
    qsizetype i = 0;
    while (i < encoded.size() && bytes.size() < kMaxDecodedBytes) {
        const char c = encoded[i];
        if (c >= 'A' && c <= 'E') {
            bytes.append(c);
            ++i;
            continue;
        }
        // For example, "AF065B" gives the bytes A, 65 and B, while a trailing "F06" is too short
        // to be a code and ends the text there.
        if (c != 'F' || encoded.size() - i < 4) break;
        // The three characters after F go through AtoiOf, so " 65" and "+65" also read as 65.
        const int value = AtoiOf(encoded.sliced(i + 1, 3));
        // Codes such as F000, F127 or F300 end the text; they are not skipped.
        if (!IsStoredByte(value)) break;
        bytes.append(char(value));
        i += 4;
    }
    return FromCodePage936(bytes);
}

QString TrimText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && TrimChars.contains(text[begin])) ++begin;
    while (end > begin && TrimChars.contains(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}
