/*
 * Draws item pictures from nothing but the item id. The id is split into chain and level; the
 * chain fixes colour and shape, so all levels of a chain look alike and differ by the number drawn
 * on them. No state is kept, and the same id gives the same picture each time. Register connects
 * this drawing, and the folders of vector art, to the sprite system.
 */
#include "board/ItemIcons.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

uint32_t HsvToRgb(float h, float s, float v) {
    // c is the spread between the strongest and weakest channel, hp the sixth of the colour wheel,
    // x the middle channel. For h = 120, s = 0.62, v = 0.92: c is 0.5704, hp is 2 and x is 0, so
    // only g gets c; m = 0.3496 then lifts all three, giving 89, 235, 89.
    const float c = v * s, hp = std::fmod(h / 60.0f, 6.0f), x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    const float m = v - c;
    auto byte = [](float f) { return static_cast<uint32_t>(std::lround(std::clamp(f, 0.f, 1.f) * 255)); };
    return byte(r + m) << 16 | byte(g + m) << 8 | byte(b + m);
}

uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    // Reading bytes as unsigned keeps values above 127 from being sign-extended into the hash; the
    // multiplication wraps modulo 2^64, which is defined for unsigned types.
    for (unsigned char ch : s) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

// "101_3_12" gives chain "101_3" and level 12, while "101_3", "_3_1" and "101__2" are refused. A
// fourth part also fails, since its underscore lands in the level text. The outputs are written
// only on success.
bool ItemIcons::SplitItemId(const std::string& id, std::string& chain, int& level) {
    const size_t a = id.find('_');
    if (a == std::string::npos || a == 0) return false;
    const size_t b = id.find('_', a + 1);
    if (b == std::string::npos || b == a + 1 || b + 1 >= id.size()) return false;
    auto digits = [](const std::string& s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    };
    const std::string t = id.substr(0, a), k = id.substr(a + 1, b - a - 1), l = id.substr(b + 1);
    // At most six digits, so std::stoi below cannot overflow an int.
    if (!digits(t) || !digits(k) || !digits(l) || l.size() > 6) return false;
    chain = t + "_" + k;
    level = std::stoi(l);
    return true;
}

uint32_t ItemIcons::ChainColor(const std::string& chain) {
    const std::string type = chain.substr(0, chain.find('_'));
    // Currencies look like what they are, whatever chain hashing would give.
    if (type == "204") return 0xF2C230;  // coins
    if (type == "206") return 0x39C6E8;  // gems
    if (type == "202") return 0x5BD45B;  // energy
    if (type == "210") return 0xB05BE8;  // unlimited energy
    const uint64_t h = Fnv1a(chain);
    // The remainder picks one of 24 hues, 15 degrees apart from 0 to 345, and one higher bit of
    // the hash picks saturation 0.62 or 0.82.
    return HsvToRgb(static_cast<float>(h % 24) * 15.0f, 0.62f + 0.2f * ((h >> 8) % 2), 0.92f);
}

int ItemIcons::ChainShape(const std::string& chain) {
    const std::string type = chain.substr(0, chain.find('_'));
    if (type == "204") return 0;
    if (type == "206") return 2;
    if (type == "202") return 3;
    if (type == "210") return 5;
    // Dividing by 24 drops the part of the hash that chose the hue, so chains sharing a hue can
    // still differ in shape.
    return static_cast<int>((Fnv1a(chain) / 24) % 8);
}

std::optional<engine::Picture> ItemIcons::Draw(const std::string& id) {
    // The currencies' own pictures, named by word.
    if (id == "gold") return engine::Sprites::ShapeIcon(0xF2C230, 0, "");
    if (id == "Gem") return engine::Sprites::ShapeIcon(0x39C6E8, 2, "");
    if (id == "Energy") return engine::Sprites::ShapeIcon(0x5BD45B, 8, "");
    if (id == "Exp") return engine::Sprites::ShapeIcon(0x6C8CF0, 5, "");
    std::string chain;
    int level = 0;
    if (!SplitItemId(id, chain, level)) return std::nullopt;
    return engine::Sprites::ShapeIcon(ChainColor(chain), ChainShape(chain), std::to_string(std::min(level, 999)));
}

void ItemIcons::Register() {
    // The drawn art of data/art/icons/<id>.svg first; the shapes below stand in for a missing file.
    engine::Sprites::SetVectorFolder(kPrefix, kArtFolder);
    // The board's overlays (bubble, cobweb, cartons) over an item: data/art/board/<look>.svg.
    engine::Sprites::SetVectorFolder("status_", "art/board");
    engine::Sprites::SetDrawer(kPrefix, Draw);
    // The chain panel's levels not reached yet.
    engine::Sprites::SetDrawer(kUnknown, [](const std::string& rest) -> std::optional<engine::Picture> {
        // Only the exact name is drawn; any text after it is declined.
        if (!rest.empty()) return std::nullopt;
        return engine::Sprites::ShapeIcon(0xB5AA9C, 1, "?");
    });
}

}  // namespace game
