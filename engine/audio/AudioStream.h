#pragma once
// AudioStream: a long clip's samples read from its file a block at a time.
//
// A device that plays a clip which streams() (AudioClip.h) keeps one of
// these per voice and asks for the next few thousand frames as its queue
// drains, so the clip is never in memory whole. Open checks that the file
// is still the one the clip was loaded from (its size and shape) and keeps
// it open; every Read checks it again (the same size, still linked in its
// folder), so a file cut short, rewritten or removed while it plays shows
// as a failed read with the reason, never as noise.
//
// Units: frames (one sample per channel) from the start of the clip; blocks
// come out interleaved like AudioClip::data(). Main thread only; a Read
// allocates nothing.
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class AudioClip;

class AudioStream {
public:
    AudioStream() = default;
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;
    ~AudioStream() { Close(); }

    // Opens the clip's file (closing one open before); false with `*why`.
    bool Open(const AudioClip& clip, std::string* why);
    void Close();
    bool isOpen() const { return fd_ >= 0; }

    // Reads `frames` frames starting at frame `from` into `out`, which holds
    // frames × channels samples; the range must lie inside the clip. False
    // with `*why` (naming the file) when the file changed or a read failed.
    bool Read(int from, int frames, std::int16_t* out, std::string* why);

private:
    int fd_ = -1;
    std::filesystem::path file_;
    std::uintmax_t fileBytes_ = 0;
    std::uintmax_t dataOffset_ = 0;  // bytes into the file where frame 0 starts
    int channels_ = 1;
    int frames_ = 0;
};

}  // namespace engine
