#pragma once
// The device's video player, as a stand-in: there is no video decoder on this machine, so it
// accepts one local MP4 file (a regular file, not a link, opening with an "ftyp" box), reports
// that it plays and shows no moving picture; the view over it draws a still frame.
#include <filesystem>

namespace platform {

class VideoPlayer {
public:
    // Takes the file to play; false (and nothing to play) when it is not a local MP4 file.
    bool SetUrl(const std::filesystem::path& file);
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isPrepared() const { return prepared_; }
    const std::filesystem::path& url() const { return url_; }

private:
    std::filesystem::path url_;
    bool prepared_ = false;
    bool playing_ = false;
};

}  // namespace platform
