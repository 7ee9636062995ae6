#include "platform/VideoPlayer.h"

#include <fstream>

namespace platform {

namespace fs = std::filesystem;

bool VideoPlayer::SetUrl(const fs::path& file) {
    Stop();
    url_.clear();
    prepared_ = false;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return false;
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    if (!in.read(head, sizeof head) || std::string_view(head + 4, 4) != "ftyp") return false;
    url_ = file;
    prepared_ = true;
    return true;
}

void VideoPlayer::Play() { playing_ = prepared_; }

void VideoPlayer::Stop() { playing_ = false; }

}  // namespace platform
