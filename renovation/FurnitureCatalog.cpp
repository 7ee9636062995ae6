/*
 * Builds the game object or the icon picture for one furniture piece in one skin from an address
 * string. An address is parsed into restaurant, id and skin, and a template file with that triple
 * is preferred; without one, a piece found in the decoration configuration is assembled from an
 * image, an animator and a tween component. Shape, tint and size are computed from the id and
 * skin, so the same piece looks the same each time. RegisterPictures ties the sprite name prefixes
 * used here to their folders and drawers.
 */
#include "renovation/FurnitureCatalog.h"

#include "engine/Animator.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "renovation/DecorationDataController.h"
#include "renovation/FunitureAnim.h"
#include "renovation/RoomWorld.h"

#include <filesystem>

namespace game {

namespace {
constexpr const char* kObjectPrefix = "Assets/Prefabs/ResDeco/";
constexpr const char* kObjectSuffix = ".prefab";
// The squash-and-stretch routines' lengths (lead time 0), with a frame or two to spare.
constexpr float kAppearSeconds = 1.1f;     // 0.02 + 0.8 + 0.2
constexpr float kDisappearSeconds = 0.7f;  // 0.02 + 0.15 + 0.08 + 0.4
constexpr float kFocusSeconds = 0.5f;      // 0.02 + 0.075 + 0.025 + 0.1 + 0.075 + 0.075 + 0.075

std::optional<FurnitureAddress> ParseTriple(const std::string& text) {
    const auto parts = DecorationDataController::SplitFurnitureId(text);
    // "1_103_2" gives restaurant 1, id 103, skin 2; "2_103_2" is refused because 103 / 100 is 1,
    // as are a missing number and a negative skin.
    if (parts.size() != 3 || !parts[0] || !parts[1] || !parts[2] || *parts[2] < 0 || *parts[1] / 100 != *parts[0])
        return std::nullopt;
    return FurnitureAddress{*parts[0], *parts[1], *parts[2]};
}

std::string TemplateName(const FurnitureAddress& a) {
    return "ResDeco_" + std::to_string(a.restaurant) + "_" + std::to_string(a.id) + "_" + std::to_string(a.skin);
}

bool HasTemplate(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(engine::Files::DataPath() / "templates" / (name + ".json"), ec);
}

engine::AnimClip Clip(const std::string& name, float length, bool loop, std::vector<engine::AnimKey> keys,
                      const std::string& next = "") {
    engine::AnimClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    c.keys = std::move(keys);
    c.next = next;
    return c;
}

engine::AnimKey Key(float t, float scale, float alpha, engine::Ease ease = engine::Ease::Linear) {
    engine::AnimKey k;
    k.time = t;
    k.ease = ease;
    k.scale = engine::Vec2{scale, scale};
    k.alpha = alpha;
    return k;
}
}  // namespace

std::string FurnitureCatalog::SkinObjectAddress(int id, int skin) {
    return kObjectPrefix + std::to_string(id / 100) + "_" + std::to_string(id) + "_" + std::to_string(skin) + kObjectSuffix;
}

std::string FurnitureCatalog::SkinAtlasAddress(int restaurant) { return "SkinsAvatar" + std::to_string(restaurant) + ".spriteatlas"; }

std::string FurnitureCatalog::SkinIconName(int id, int skin) {
    return std::to_string(id / 100) + "_" + std::to_string(id) + "_" + std::to_string(skin);
}

std::optional<FurnitureAddress> FurnitureCatalog::Parse(const std::string& address) {
    const std::string prefix = kObjectPrefix, suffix = kObjectSuffix;
    // At least one character has to stand between prefix and suffix; this test also keeps the
    // length subtractions below from wrapping around.
    if (address.size() <= prefix.size() + suffix.size() || address.compare(0, prefix.size(), prefix) != 0 ||
        address.compare(address.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    return ParseTriple(address.substr(prefix.size(), address.size() - prefix.size() - suffix.size()));
}

// The skin is an index into the piece's price list: three prices allow skins 0, 1 and 2. The first
// entry with the id decides, and before the controller exists nothing counts as configured.
bool FurnitureCatalog::Configured(int id, int skin) {
    auto* decorations = DecorationDataController::Instance();
    if (!decorations) return false;
    for (const auto& d : decorations->dataDecorationCollection.decorationsCollection)
        if (d.id == id) return skin >= 0 && static_cast<size_t>(skin) < d.skinPrices.size();
    return false;
}

bool FurnitureCatalog::Exists(const std::string& address) {
    const auto a = Parse(address);
    // A template is enough by itself, even for a skin the configuration does not list; Instantiate
    // accepts the same two sources.
    return a && (HasTemplate(TemplateName(*a)) || Configured(a->id, a->skin));
}

std::string FurnitureCatalog::ShapeSprite(int id) {
    // The eight entries all differ, so eight ids in a row get eight shapes. Id 103 leaves 7, which
    // picks the value 5 and "shape_5".
    static const int kShapes[] = {1, 0, 4, 6, 2, 7, 3, 5};
    return "shape_" + std::to_string(kShapes[static_cast<size_t>(id) % 8]);
}

engine::Color FurnitureCatalog::SkinColor(int id, int skin) {
    if (skin <= 0) return {0.78f, 0.74f, 0.70f, 0.55f};  // the bare spot: a faint outline of the piece
    static const uint32_t kPalette[] = {0xC0392B, 0x2E86C1, 0x27AE60, 0x8E44AD, 0xF39C12, 0x16A085, 0xD35400, 0x7F8C8D};
    // Id 103 in skin 1 takes entry 7 and in skin 2 wraps to entry 0; a piece repeats a colour
    // after eight skins.
    const uint32_t rgb = kPalette[static_cast<size_t>(skin - 1 + id) % 8];
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1};
}

engine::Vec2 FurnitureCatalog::PieceSize(int id) {
    // Widths run from 150 to 225 and heights from 130 to 180 in steps of 25. For id 103, 3811 % 4
    // is 3 and 5459 % 3 is 2, giving 225 by 180.
    const float w = 150.0f + static_cast<float>((id * 37) % 4) * 25.0f;
    const float h = 130.0f + static_cast<float>((id * 53) % 3) * 25.0f;
    return {w, h};
}

engine::GameObject* FurnitureCatalog::Instantiate(const std::string& address, engine::GameObject* parent) {
    const auto a = Parse(address);
    if (!a) {
        engine::Log().error("no furniture at \"{}\"", address);
        return nullptr;
    }
    // A template is returned as it is: none of the components below are added to it, so it has to
    // carry what it needs itself.
    if (HasTemplate(TemplateName(*a))) return engine::Templates::Instantiate(TemplateName(*a), parent);
    if (!Configured(a->id, a->skin)) {
        engine::Log().error("no furniture at \"{}\"", address);
        return nullptr;
    }
    using engine::Ease;
    auto* go = engine::GameObject::Create(SkinIconName(a->id, a->skin), parent);
    go->SetActive(false);  // set up before anything wakes
    go->transform.sizeDelta = PieceSize(a->id);
    auto* image = go->AddComponent<engine::ui::Image>();
    ShowPiece(a->id, a->skin, *image);
    auto* animator = go->AddComponent<engine::Animator>();
    // Appearing, leaving and the focus bounce are the piece's squash-and-stretch tweens, which
    // these clips start; they only hold the time the tweens take.
    animator->clips = {
        Clip("Appear", kAppearSeconds, false, {}, "Idle"),
        Clip("Idle", 1.0f, true, {Key(0, 1, 1), Key(0.5f, 1.03f, 1, Ease::InOutSine), Key(1, 1, 1, Ease::InOutSine)}),
        Clip("Disappear", kDisappearSeconds, false, {}),
        Clip("Focus", kFocusSeconds, false, {}, "Idle"),
    };
    animator->defaultClip = "Idle";
    // Its Awake looks for the animator on the same object, so the object stays inactive until both
    // are in place.
    auto* anim = go->AddComponent<FunitureAnim>();
    anim->OverrideScale = true;
    anim->Scale = 1;  // the drawn pieces rest at their own size
    anim->unit = RoomWorld::kUnits;
    go->AddComponent<FurnitureSelectable>();
    go->SetActive(true);
    return go;
}

std::string FurnitureCatalog::PictureName(int id, int skin) {
    return std::string(kPicturePrefix) + std::to_string(id) + "_" + std::to_string(skin);
}

void FurnitureCatalog::ShowPiece(int id, int skin, engine::ui::Image& image) {
    // The drawn piece in its skin; a tinted shape where that picture is missing.
    const std::string name = PictureName(id, skin);
    if (engine::Sprites::Exists(name)) {
        image.sprite = name;
        // White leaves the picture in its own colours and clears a tint from an earlier call.
        image.color = {1, 1, 1, 1};
        image.preserveAspect = true;
        return;
    }
    image.sprite = ShapeSprite(id);
    image.color = SkinColor(id, skin);
}

void FurnitureCatalog::RegisterPictures() {
    engine::Sprites::SetVectorFolder(kPicturePrefix, "art/furniture");
    // The floors of the three restaurants: "room_<restaurant>" is data/art/rooms/<restaurant>.svg.
    engine::Sprites::SetVectorFolder("room_", "art/rooms");
    // The room's walking figures ("figure_<name>") and its clouds, stars and covers ("cloud_<name>");
    // a plain disc stands in for a missing file.
    engine::Sprites::SetVectorFolder("figure_", "art/figures");
    engine::Sprites::SetVectorFolder("cloud_", "art/clouds");
    for (const char* prefix : {"figure_", "cloud_"})
        engine::Sprites::SetDrawer(prefix, [](const std::string& rest) -> std::optional<engine::Picture> {
            if (rest.empty()) return std::nullopt;
            return engine::Sprites::ShapeIcon(0xF4F7FB, 0, "");
        });
    engine::Sprites::SetDrawer("shape_", [](const std::string& rest) -> std::optional<engine::Picture> {
        // One digit from 0 to 8 is accepted, which covers the 0 to 7 that ShapeSprite hands out.
        if (rest.size() != 1 || rest[0] < '0' || rest[0] > '8') return std::nullopt;
        return engine::Sprites::ShapeIcon(0xFFFFFF, rest[0] - '0', "");
    });
}

bool FurnitureCatalog::ShowIcon(const std::string& atlas, const std::string& sprite, engine::ui::Image& image) {
    const auto a = ParseTriple(sprite);
    // The atlas has to be the one of the restaurant in the sprite name, and the skin has to be
    // configured: a template does not count here. On false the image is left untouched.
    if (!a || atlas != SkinAtlasAddress(a->restaurant) || !Configured(a->id, a->skin)) return false;
    ShowPiece(a->id, a->skin, image);
    // ShowPiece sets this just for pictures; an icon that falls back to a shape needs it too.
    image.preserveAspect = true;
    return true;
}

}  // namespace game
