/*
 * Checks, decodes and rounds downloaded profile pictures and serves them to the sprite system
 * under generated names. A picture passes the PNG header check, is decoded from a file in the
 * persistent folder, gets a round edge, and is then published under a name built from a growing
 * counter. The drawers set up by Register look those names up when a sprite is drawn. The mutex
 * guards the picture tables shared with the drawers, and it is not held during file access or
 * decoding.
 */
#include "live/AvatarLoader.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace game {

namespace {
// Reads four bytes, highest first, as PNG stores numbers: 00 00 02 00 gives 512. The casts through
// unsigned char keep bytes from 0x80 up from being sign-extended. The caller makes sure that at +
// 3 is inside the string.
uint32_t Be32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 | static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 | static_cast<unsigned char>(b[at + 3]);
}
// Round, as the built-in avatars are: pixels outside the inscribed circle fade out over one pixel.
void Round(engine::Picture& picture) {
    // The shorter side sets the radius, so a picture that is not square keeps a centred circle.
    const double cx = picture.width / 2.0, cy = picture.height / 2.0, r = std::min(cx, cy);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Distances are taken from pixel centres. With a radius of 50, a centre 49.5 away
            // keeps its full alpha, one at 50 keeps half, and one at 50.5 becomes transparent.
            const double coverage = std::clamp(r - std::hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5, 0.0, 1.0);
            auto& alpha = picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4 + 3];
            // Multiplying the existing alpha keeps transparent parts transparent; adding 0.5
            // rounds to the nearest value.
            alpha = static_cast<uint8_t>(alpha * coverage + 0.5);
        }
}
engine::fs::path PicturePath() { return engine::Files::PersistentDataPath() / AvatarLoader::kProfilePicture; }
// The download is decoded from here before it replaces the kept picture.
engine::fs::path IncomingPath() { return engine::Files::PersistentDataPath() / "profile_pic.incoming.png"; }
}  // namespace

AvatarLoader& AvatarLoader::Instance() {
    static AvatarLoader loader;
    return loader;
}

std::string AvatarLoader::BuiltIn(int index) {
    if (index < 0 || index >= 15) return std::string(kBuiltInPrefix) + "default";
    return kBuiltInPrefix + std::to_string(index);
}

void AvatarLoader::Register() {
    engine::Sprites::SetVectorFolder(kBuiltInPrefix, "art/avatars");
    engine::Sprites::SetDrawer(kSocialPrefix, [](const std::string& rest) -> std::optional<engine::Picture> {
        auto& self = Instance();
        std::lock_guard lock(self.mutex_);
        // Only the newest name draws. Once "social_picture_2" is installed, a request for
        // "social_picture_1" gets nothing rather than the wrong picture.
        if (!self.picture_ || self.sprite_ != kSocialPrefix + rest) return std::nullopt;
        return *self.picture_;
    });
    engine::Sprites::SetDrawer(kOtherPrefix, [](const std::string& rest) -> std::optional<engine::Picture> {
        auto& self = Instance();
        std::lock_guard lock(self.mutex_);
        auto it = self.others_.find(rest);
        if (it == self.others_.end()) return std::nullopt;
        return *it->second;
    });
}

bool AvatarLoader::IsAcceptablePng(const std::string& bytes, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (bytes.size() > kMaxPictureBytes) return refuse("larger than a profile picture");
    // The signature, then the header chunk first: 13 bytes, "IHDR", width and height.
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the 8 of the signature plus a whole header chunk: length 4, type 4, data 13,
    // checksum 4. This test also keeps the reads below, up to byte 23, inside the string.
    if (bytes.size() < 33 || bytes.compare(0, 8, kSignature) != 0) return refuse("not a PNG picture");
    if (Be32(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0) return refuse("not a PNG picture");
    const uint32_t w = Be32(bytes, 16), h = Be32(bytes, 20);
    // The sides stay unsigned, so a value with the top bit set is refused as too large instead of
    // turning negative.
    if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxPictureSide) || h > static_cast<uint32_t>(kMaxPictureSide))
        return refuse("too many pixels for a profile picture");
    return true;
}

std::optional<engine::Picture> AvatarLoader::DecodeChecked(const std::filesystem::path& file, std::string* why) const {
    std::string reason;
    const auto bytes = engine::Files::ReadRegular(file, &reason);
    if (!bytes) {
        if (why) *why = reason;
        return std::nullopt;
    }
    // The header is checked before the decoder runs, so a small file that claims huge sides is
    // refused without being decoded.
    if (!IsAcceptablePng(*bytes, why)) return std::nullopt;
    auto picture = engine::Sprites::DecodeFile(file);
    // The decoder must agree with the header we checked: nothing larger reaches memory or screen.
    if (!picture || picture->width <= 0 || picture->height <= 0 || picture->width > kMaxPictureSide ||
        picture->height > kMaxPictureSide || picture->rgba.size() != static_cast<size_t>(picture->width) * picture->height * 4) {
        if (why) *why = "the picture cannot be decoded";
        return std::nullopt;
    }
    return picture;
}

std::string AvatarLoader::Install(engine::Picture picture) {
    // Rounded before the lock is taken, so a drawer does not wait for the pixel work.
    Round(picture);
    std::lock_guard lock(mutex_);
    picture_ = std::make_shared<const engine::Picture>(std::move(picture));
    // The counter is shared with other players' pictures, so the numbers of successive social
    // sprites may have gaps.
    sprite_ = kSocialPrefix + std::to_string(++generation_);
    return sprite_;
}

std::string AvatarLoader::StoreProfilePicture(const std::string& bytes) {
    std::string why;
    // Refused bytes never reach the disk.
    if (!IsAcceptablePng(bytes, &why)) {
        engine::Log().warn("profile: the downloaded picture is refused ({}); the avatar stays", why);
        return "";
    }
    const auto incoming = IncomingPath();
    std::error_code ec;
    if (!engine::Files::WriteAtomic(incoming, bytes)) return "";
    auto picture = DecodeChecked(incoming, &why);
    if (!picture) {
        engine::fs::remove(incoming, ec);
        engine::Log().warn("profile: the downloaded picture is refused ({}); the avatar stays", why);
        return "";
    }
    // A rename replaces the kept picture whole: a kill leaves the old one or the new one.
    engine::fs::rename(incoming, PicturePath(), ec);
    if (ec) {
        engine::fs::remove(incoming, ec);
        engine::Log().warn("profile: the picture cannot be kept");
        return "";
    }
    return Install(std::move(*picture));
}

std::string AvatarLoader::LoadProfilePicture() {
    const auto path = PicturePath();
    std::error_code ec;
    // No kept file is an ordinary case and is not logged.
    if (!engine::fs::exists(path, ec)) return "";
    std::string why;
    auto picture = DecodeChecked(path, &why);
    if (!picture) {
        engine::Log().warn("profile: {} is not read ({}); the avatar stays", kProfilePicture, why);
        return "";
    }
    return Install(std::move(*picture));
}

std::string AvatarLoader::AddOtherPicture(const std::string& bytes) {
    {
        // The lock ends with this block: the mutex is not recursive and is taken again below,
        // after the slow file work.
        std::lock_guard lock(mutex_);
        if (others_.size() >= kMaxOtherPictures) return "";
    }
    std::string why;
    if (!IsAcceptablePng(bytes, &why)) {
        engine::Log().info("avatars: another player's picture is refused ({})", why);
        return "";
    }
    // Decoded from a scratch file, as the decoder reads files; removed at once.
    const auto scratch = engine::Files::PersistentDataPath() / "avatar.incoming.png";
    std::error_code ec;
    if (!engine::Files::WriteAtomic(scratch, bytes)) return "";
    auto picture = DecodeChecked(scratch, &why);
    engine::fs::remove(scratch, ec);
    if (!picture) {
        engine::Log().info("avatars: another player's picture is refused ({})", why);
        return "";
    }
    Round(*picture);
    std::lock_guard lock(mutex_);
    const std::string key = std::to_string(++generation_);
    others_[key] = std::make_shared<const engine::Picture>(std::move(*picture));
    return kOtherPrefix + key;
}

// The counter is not reset, so names given out earlier are not reused for new pictures. The kept
// file stays on disk, and LoadProfilePicture can read it again.
void AvatarLoader::Forget() {
    std::lock_guard lock(mutex_);
    picture_.reset();
    sprite_.clear();
    others_.clear();
}

}  // namespace game
