/*
 * PayloadReader and PayloadWriter move an envelope's payload while hashing it with MD5. Errors are
 * sticky: once damaged or failed, every later call returns false. The writer gathers items in a 1
 * MiB buffer, and only Emit hashes and writes. The trailer bypasses both, so the digest covers the
 * payload alone.
 */
#include "files/payload_stream.h"

#include <cerrno>
#include <cstring>

#include "files/posix_file.h"
#include "files/save_steps.h"

using namespace posix_file;

namespace {

constexpr std::size_t kWriteBuffer = std::size_t(1) << 20;

}  // namespace

PayloadReader::PayloadReader(std::FILE* file) : file_(file) {}

bool PayloadReader::ReadRaw(void* dst, std::size_t n) {
    if (damaged_ || systemError_ != 0) return false;
    if (n == 0) return true;
    errno = 0;
    if (std::fread(dst, 1, n, file_) == n) return true;
    // ferror separates a system error from a file that simply ended.
    if (std::ferror(file_))
        systemError_ = ErrnoCode(kReadFault);
    else
        damaged_ = true;  // the file ends too early
    return false;
}

bool PayloadReader::Read(void* dst, std::size_t n) {
    if (!ReadRaw(dst, n)) return false;
    md5_.addData(QByteArrayView(static_cast<const char*>(dst), static_cast<qsizetype>(n)));
    return true;
}

bool PayloadReader::ReadTrailer(EnvelopeVariant variant) {
    char digest[16];
    if (!ReadRaw(digest, sizeof digest)) return false;
    // ReadRaw does not hash, so the digest compared is that of the bytes that passed through Read
    // alone.
    if (QByteArrayView(digest, sizeof digest) != md5_.result()) {
        damaged_ = true;
        return false;
    }
    if (variant == EnvelopeVariant::A) {
        char tag[4];
        if (!ReadRaw(tag, sizeof tag)) return false;
        if (std::memcmp(tag, kEnvelopeTag, 3) != 0) {  // the fourth byte is not looked at
            damaged_ = true;
            return false;
        }
    }
    return true;
}

PayloadWriter::PayloadWriter(std::FILE* file) : file_(file), buffer_(kWriteBuffer) {}

bool PayloadWriter::Emit(const void* src, std::size_t n) {
    md5_.addData(QByteArrayView(static_cast<const char*>(src), static_cast<qsizetype>(n)));
    errno = 0;
    if (std::fwrite(src, 1, n, file_) != n) {
        systemError_ = ErrnoCode(kWriteFault);
        return false;
    }
    return true;
}

bool PayloadWriter::Flush() {
    // With nothing buffered, this only reports whether an earlier error is pending.
    if (used_ == 0) return systemError_ == 0;
    const std::size_t n = used_;
    used_ = 0;
    return Emit(buffer_.data(), n);
}

bool PayloadWriter::Write(const void* src, std::size_t n) {
    if (systemError_ != 0 || crashed_) return false;
    const SaveStepOutcome outcome = AtSaveStep(SaveStep::Write);
    if (outcome.action == SaveStepOutcome::Crash) {
        crashed_ = true;
        Flush();  // what was handed over so far may already be on disk
        return false;
    }
    if (outcome.action == SaveStepOutcome::Fail) {
        systemError_ = outcome.code;
        return false;
    }
    // Example: with 1,048,000 bytes used, a 1,000-byte item does not fit the 576 bytes left, so
    // the buffer is emitted first; an item of 1 MiB or more then bypasses the buffer.
    if (n > buffer_.size() - used_ && !Flush()) return false;
    if (n >= buffer_.size()) return Emit(src, n);
    std::memcpy(buffer_.data() + used_, src, n);
    used_ += n;
    return true;
}

bool PayloadWriter::WriteTrailer(EnvelopeVariant variant) {
    char trailer[20];
    // The digest covers the payload only, so the payload is emitted first.
    if (!Flush()) return false;
    const QByteArray digest = md5_.result();
    std::memcpy(trailer, digest.constData(), 16);
    std::memcpy(trailer + 16, kEnvelopeTag, 4);
    const std::size_t n = variant == EnvelopeVariant::A ? 20 : 16;
    // Goes through Write, so the hook can stop or fail the trailer too; the bytes land in the now
    // empty buffer.
    if (!Write(trailer, n)) return false;
    if (used_ == 0) return true;
    errno = 0;
    // Written with fwrite rather than Emit, so the trailer stays out of the MD5.
    const bool ok = std::fwrite(buffer_.data(), 1, used_, file_) == used_;
    used_ = 0;
    if (!ok) systemError_ = ErrnoCode(kWriteFault);
    return ok;
}
