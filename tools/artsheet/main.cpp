// artsheet: every item chain of the content pack on one PNG, each level in a light cell as on the
// board, then every furniture piece in its skins and the customers in their moods, rasterised from
// data/art the way the game does it. Short groups share a row; a picture that is missing shows as
// a red cell. Used to review the art.
//   artsheet [--data DIR] [--size PX] [--out FILE.png]
#include "app/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <utility>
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

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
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

    const auto items = ReadJson(data + "/config/Item_Data");
    if (!items.is_array()) {
        std::cerr << "artsheet: cannot read " << data << "/config/Item_Data\n";
        return 1;
    }
    // Chains by item type; a generator chain changes kind halfway (1_1_3 merges into 1_2_4), so
    // kinds 1 and 2 share a row.
    std::map<std::pair<int, int>, std::vector<Entry>> chains;
    for (const auto& item : items) {
        if (!item.is_object() || !item.contains("ID") || !item["ID"].is_string()) continue;
        const int type = item.value("ItemTypeID", 0), kind = item.value("ItemType", 0), level = item.value("ItemLevel", 0);
        chains[{type, (kind == 1 || kind == 2) ? 1 : kind}].push_back({level, item["ID"].get<std::string>()});
    }
    // Groups of pictures, by path: the chains, the currencies, furniture skins, customer moods.
    std::vector<std::vector<std::string>> groups;
    for (auto& [key, list] : chains) {
        std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.level < b.level; });
        groups.emplace_back();
        for (const auto& e : list) groups.back().push_back(data + "/art/icons/" + e.id + ".svg");
    }
    groups.push_back({});
    for (const char* c : {"gold", "Gem", "Energy", "Exp"}) groups.back().push_back(data + "/art/icons/" + c + ".svg");
    const auto deco = ReadJson(data + "/config/decoration_data");
    if (deco.is_object() && deco.contains("decorationsCollection") && deco["decorationsCollection"].is_array())
        for (const auto& piece : deco["decorationsCollection"]) {
            if (!piece.is_object() || !piece.contains("id") || !piece["id"].is_number_integer() || !piece.contains("skinPrices") ||
                !piece["skinPrices"].is_array())
                continue;
            groups.emplace_back();
            for (size_t skin = 0; skin < std::min<size_t>(piece["skinPrices"].size(), 8); ++skin)
                groups.back().push_back(data + "/art/furniture/" + std::to_string(piece["id"].get<int>()) + "_" + std::to_string(skin) + ".svg");
        }
    for (const auto& [kind, count] : {std::pair{"new", 5}, {"daily", 6}})
        for (int i = 0; i < count; ++i) {
            groups.emplace_back();
            for (const char* mood : {"idle", "happy", "sad"})
                groups.back().push_back(data + "/art/people/" + kind + "_" + std::to_string(i) + "_" + mood + ".svg");
        }

    // Rows of `columns` cells; a group starts a new row only when it does not fit after the last.
    size_t columns = 9;
    for (const auto& g : groups) columns = std::max(columns, g.size());
    std::vector<std::pair<size_t, size_t>> at;  // row and column of each group's first cell
    size_t row = 0, col = 0;
    for (const auto& g : groups) {
        if (col > 0 && col + g.size() > columns) ++row, col = 0;
        at.emplace_back(row, col);
        col += g.size() + 1;
    }
    const int gap = std::max(4, size / 12), cell = size + gap;
    const int w = static_cast<int>(columns) * cell + gap, h = static_cast<int>(row + 1) * cell + gap;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) return 1;
    FillRect(sheet, 0, 0, w, h, 0xE9DCC6);

    int missing = 0;
    auto draw = [&](const std::string& path, size_t c, size_t r) {
        const int x = gap + static_cast<int>(c) * cell, y = gap + static_cast<int>(r) * cell;
        auto pic = LoadVectorPicture(path, size, size);
        FillRect(sheet, x, y, size, size, pic ? 0xFFF8EC : 0xF08080);
        if (!pic) {
            ++missing;
            std::cerr << "no picture " << path << "\n";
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
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t i = 0; i < groups[g].size(); ++i) draw(groups[g][i], at[g].second + i, at[g].first);

    const bool ok = IMG_SavePNG(sheet, out.c_str()) == 0;
    SDL_FreeSurface(sheet);
    if (!ok) {
        std::cerr << "artsheet: cannot write " << out << "\n";
        return 1;
    }
    std::cout << "artsheet: " << chains.size() << " chains, " << groups.size() << " groups, " << missing
              << " pictures missing, written to " << out << "\n";
    return missing ? 1 : 0;
}
