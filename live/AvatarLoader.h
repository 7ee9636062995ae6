#pragma once
// The avatar pictures: the built-in ones by index (vector art in data/art/avatars, "avatar_0".. and
// the fallback "avatar_default"), and the player's own social-network picture, kept in
// "profile_pic.png" in the persistent folder. The social picture is shown under a sprite name of
// its own that changes with every picture read, so that no cache anywhere keeps an older one.
// Main thread only.
#include "engine/Sprites.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace game {

class AvatarLoader {
public:
    static constexpr const char* kProfilePicture = "profile_pic.png";
    static constexpr const char* kBuiltInPrefix = "avatar_";
    static constexpr const char* kSocialPrefix = "social_picture_";
    static constexpr const char* kOtherPrefix = "social_avatar_";
    // Other players' pictures held at most (the boards show a few dozen rows).
    static constexpr size_t kMaxOtherPictures = 64;
    // A downloaded picture larger than this is not a profile picture.
    static constexpr size_t kMaxPictureBytes = 256u << 10;
    static constexpr int kMaxPictureSide = 512;

    static AvatarLoader& Instance();
    // The sprite of built-in avatar `index` (0..14), "avatar_default" outside.
    static std::string BuiltIn(int index);
    // Registers the built-in art folder and the social picture's drawer (once, at start-up).
    static void Register();

    // A PNG whose header gives 1..kMaxPictureSide pixels a side, at most kMaxPictureBytes long;
    // `why` says what else it is.
    static bool IsAcceptablePng(const std::string& bytes, std::string* why = nullptr);

    // A downloaded picture: checked, decoded, then put in place of the file; a bad one leaves the
    // file and the current picture as they were. The new sprite name, or "" when refused.
    std::string StoreProfilePicture(const std::string& bytes);
    // Reads the kept file into the social picture: its sprite name, or "" when there is no file or
    // it is not an acceptable picture (the built-in avatar stays).
    std::string LoadProfilePicture();
    // The sprite of the social picture read last ("" before any).
    std::string SocialSprite() const {
        std::lock_guard lock(mutex_);
        return sprite_;
    }

    // Another player's picture from downloaded bytes, checked and decoded as the player's own
    // (never kept on disk): its sprite name, or "" when refused or when the table is full.
    std::string AddOtherPicture(const std::string& bytes);

    // Forgets the picture read (tests, account deletion).
    void Forget();

private:
    std::optional<engine::Picture> DecodeChecked(const std::filesystem::path& file, std::string* why) const;
    std::string Install(engine::Picture picture);

    mutable std::mutex mutex_;  // the picture and its name, which the drawer reads
    std::shared_ptr<const engine::Picture> picture_;
    std::string sprite_;
    int generation_ = 0;
    std::map<std::string, std::shared_ptr<const engine::Picture>> others_;  // by the part after kOtherPrefix
};

}  // namespace game
