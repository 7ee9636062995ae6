// artsheet: every item chain of the content pack on one PNG, one row per chain, each level in a
// light cell as on the board, rasterised from data/art/icons the way the game does it. Ids without
// a picture file show the drawn stand-in on a red cell. Used to review the art.
//   artsheet [--data DIR] [--size PX] [--out FILE.png]
#include "app/SdlRenderer.h"
#include "engine/Sprites.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Entry {
    int level;
    std::string id;
};

int Usage() {
    std::cerr << "usage: artsheet [--data DIR] [--size PX (16..512)] [--out FILE.png]\n";
    return 2;
}

void FillRect(SDL_Surface* s, int x, int y, int w, int h, Uint32 rgb) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
    std::string data = "data", out = "artsheet.png";
    int size = 96;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        if (a == "--data") data = argv[++i];
        else if (a == "--out") out = argv[++i];
        else if (a == "--size") size = std::atoi(argv[++i]);
        else return Usage();
    }
    if (size < 16 || size > 512) return Usage();

    std::ifstream in(data + "/config/Item_Data");
    const auto items = nlohmann::json::parse(in, nullptr, false);
    if (!items.is_array()) {
        std::cerr << "artsheet: cannot read " << data << "/config/Item_Data\n";
        return 1;
    }
    // Chains by "type_kind", levels in order; generators and their products sit on their own rows.
    std::map<std::pair<int, int>, std::vector<Entry>> chains;
    for (const auto& item : items) {
        if (!item.is_object() || !item.contains("ID") || !item["ID"].is_string()) continue;
        const std::string id = item["ID"].get<std::string>();
        const int type = item.value("ItemTypeID", 0), kind = item.value("ItemType", 0), level = item.value("ItemLevel", 0);
        // Generator chains change kind halfway (1_1_3 merges into 1_2_4): keep them on one row.
        const int row = (kind == 1 || kind == 2) ? 1 : kind;
        chains[{type, row}].push_back({level, id});
    }
    for (auto& [key, list] : chains)
        std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.level < b.level; });
    const std::vector<std::string> extra = {"gold", "Gem", "Energy", "Exp"};

    const int gap = std::max(4, size / 12), cell = size + gap;
    size_t columns = extra.size();
    for (const auto& [key, list] : chains) columns = std::max(columns, list.size());
    const int w = static_cast<int>(columns) * cell + gap, h = static_cast<int>(chains.size() + 1) * cell + gap;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) return 1;
    FillRect(sheet, 0, 0, w, h, 0xE9DCC6);

    int missing = 0;
    auto draw = [&](const std::string& id, int col, int row) {
        const int x = gap + col * cell, y = gap + row * cell;
        const std::string path = data + "/art/icons/" + id + ".svg";
        auto pic = LoadVectorPicture(path, size, size);
        FillRect(sheet, x, y, size, size, pic ? 0xFFF8EC : 0xF08080);
        if (!pic) {
            ++missing;
            std::cerr << "no picture for " << id << "\n";
            return;
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pic->rgba.data(), pic->width, pic->height, 32, pic->width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        if (!s) return;
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_Rect dst{x, y, pic->width, pic->height};
        SDL_BlitSurface(s, nullptr, sheet, &dst);
        SDL_FreeSurface(s);
    };
    int row = 0;
    for (const auto& [key, list] : chains) {
        for (size_t c = 0; c < list.size(); ++c) draw(list[c].id, static_cast<int>(c), row);
        ++row;
    }
    for (size_t c = 0; c < extra.size(); ++c) draw(extra[c], static_cast<int>(c), row);

    const bool ok = IMG_SavePNG(sheet, out.c_str()) == 0;
    SDL_FreeSurface(sheet);
    if (!ok) {
        std::cerr << "artsheet: cannot write " << out << "\n";
        return 1;
    }
    std::cout << "artsheet: " << chains.size() << " chains, " << missing << " without a picture, written to " << out << "\n";
    return missing ? 1 : 0;
}
