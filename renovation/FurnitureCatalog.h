#pragma once
// The furniture's pictures by the room's address scheme:
//   skin object  "Assets/Prefabs/ResDeco/" + r + "_" + id + "_" + skin + ".prefab"
//   skin icon    sprite r + "_" + id + "_" + skin of the atlas "SkinsAvatar" + r + ".spriteatlas"
// with r = id / 100. A template "ResDeco_{r}_{id}_{skin}" under data/templates wins; otherwise a
// configured piece is drawn: one shape per piece, one colour per skin (skin 0 is the bare outline).
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Events.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <optional>
#include <string>

namespace game {

struct FurnitureAddress {
    int restaurant = 0, id = 0, skin = 0;
};

class FurnitureCatalog {
public:
    static std::string SkinObjectAddress(int id, int skin);
    static std::string SkinAtlasAddress(int restaurant);
    static std::string SkinIconName(int id, int skin);
    // The parts of a skin object address; none when it does not follow the scheme.
    static std::optional<FurnitureAddress> Parse(const std::string& address);
    // Whether an object can be made for the address (looked up before an old one is removed).
    static bool Exists(const std::string& address);
    // The skin object under `parent`; null (logged) when the address names nothing.
    static engine::GameObject* Instantiate(const std::string& address, engine::GameObject* parent);
    // Shows the skin's icon from the restaurant's atlas on the image; false when it has none.
    static bool ShowIcon(const std::string& atlas, const std::string& sprite, engine::ui::Image& image);

    // The drawn look: shape sprite, colour and size of a piece in a skin.
    // The piece's picture in a skin: data/art/furniture/<id>_<skin>.svg under this sprite prefix.
    static constexpr const char* kPicturePrefix = "furniture_";
    static std::string PictureName(int id, int skin);
    // Puts the piece's picture (or, without one, its tinted shape) on an image.
    static void ShowPiece(int id, int skin, engine::ui::Image& image);
    static std::string ShapeSprite(int id);
    static engine::Color SkinColor(int id, int skin);
    static engine::Vec2 PieceSize(int id);
    // Makes the sprites draw the white shapes "shape_0" .. "shape_8" that the pieces are tinted from.
    static void RegisterPictures();

private:
    static bool Configured(int id, int skin);
};

// The press and release of a finger on a skin object.
class FurnitureSelectable : public engine::Component,
                            public engine::ui::IPointerDownHandler,
                            public engine::ui::IPointerUpHandler {
public:
    std::function<void(engine::Vec2)> onPress, onRelease;
    void OnPointerDown(engine::ui::PointerEventData& e) override {
        if (onPress) onPress(e.position);
    }
    void OnPointerUp(engine::ui::PointerEventData& e) override {
        if (onRelease) onRelease(e.position);
    }
};

}  // namespace game

namespace game {
// Marks a skin object drawn as a tile map: the old one stays until its successor is in place.
class FurnitureTileMap : public engine::Component {};
}  // namespace game
