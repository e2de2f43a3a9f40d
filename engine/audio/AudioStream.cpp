#include "engine/audio/AudioStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

}  // namespace

bool AudioStream::Open(const AudioClip& clip, std::string* why) {
    Close();
    std::uintmax_t offset = 0;
    std::string fault;
    if (!clip.LocateSamples(&offset, &fault)) return Fail(why, clip.file_.string() + ": " + fault);
    // O_NONBLOCK: a FIFO put in the file's place since it was checked must
    // not hang the frame; whatever was opened must be that regular file.
    const int fd = ::open(clip.file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Fail(why, "cannot read " + clip.file_.string() + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) != clip.fileBytes_) {
        ::close(fd);
        return Fail(why, clip.file_.string() + ": the file changed since the clip was loaded");
    }
    fd_ = fd;
    file_ = clip.file_;
    fileBytes_ = clip.fileBytes_;
    dataOffset_ = offset;
    channels_ = clip.channels();
    frames_ = clip.samples();
    return true;
}

void AudioStream::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool AudioStream::Read(int from, int frames, std::int16_t* out, std::string* why) {
    if (fd_ < 0) return Fail(why, "the stream is not open");
    if (from < 0 || frames < 0 || from > frames_ - frames) return Fail(why, "a read outside the clip");
    // The file must still be the one that was opened, and still be there: a
    // removed file would go on reading from the open descriptor, but the
    // next start could not open it again.
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || static_cast<std::uintmax_t>(st.st_size) != fileBytes_ || st.st_nlink == 0)
        return Fail(why, file_.string() + ": the file changed or went away while it played");
    const std::size_t frameBytes = static_cast<std::size_t>(channels_) * sizeof(std::int16_t);
    auto* bytes = reinterpret_cast<char*>(out);
    std::size_t want = static_cast<std::size_t>(frames) * frameBytes;
    auto at = static_cast<off_t>(dataOffset_ + static_cast<std::uintmax_t>(from) * frameBytes);
    while (want > 0) {
        const ssize_t got = ::pread(fd_, bytes, want, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Fail(why, "cannot read " + file_.string() + ": " + std::strerror(errno));
        if (got == 0) return Fail(why, file_.string() + ": the file ends before its samples do");
        bytes += got;
        at += got;
        want -= static_cast<std::size_t>(got);
    }
    if constexpr (std::endian::native != std::endian::little) {
        const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
        for (std::size_t i = 0; i < count; ++i) {
            const auto v = static_cast<std::uint16_t>(out[i]);
            out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>((v >> 8) | (v << 8)));
        }
    }
    return true;
}

}  // namespace engine
