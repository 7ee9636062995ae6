// contentsoak DIR [--hours H] [--seed N] [--min-level L] [--stop-level L]: plays a new player
// through the content pack in DIR (laid out as data/config) by a scripted strategy on the board's
// rules, counting game time instead of waiting for it, and prints the levels reached and coins
// earned per game hour and where the time went. Exits 1 on a dead end, or when the player ends
// below --min-level; 2 on bad arguments.
#include "Soak.h"

#include "engine/Log.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

int Usage() {
    std::cerr << "usage: contentsoak DIR [--hours H] [--seed N] [--min-level L] [--stop-level L]\n";
    return 2;
}

// A whole number within [lo, hi], or none.
std::optional<long long> Number(const std::string& text, long long lo, long long hi) {
    try {
        size_t used = 0;
        const long long v = std::stoll(text, &used);
        if (used != text.size() || v < lo || v > hi) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") return Usage();
    if (!std::filesystem::is_directory(argv[1])) {
        std::cerr << "contentsoak: " << argv[1] << " is not a folder\n";
        return 2;
    }
    soak::Options options;
    long long minLevel = 1;
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc) return Usage();
        const std::string flag = argv[i], value = argv[i + 1];
        std::optional<long long> n;
        if (flag == "--hours" && (n = Number(value, 1, 100000))) options.hours = static_cast<double>(*n);
        else if (flag == "--seed" && (n = Number(value, 0, 1LL << 62))) options.seed = static_cast<std::uint64_t>(*n);
        else if (flag == "--min-level" && (n = Number(value, 1, 169))) minLevel = *n;
        else if (flag == "--stop-level" && (n = Number(value, 2, 169))) options.stopLevel = static_cast<int>(*n);
        else return Usage();
    }
    engine::SetLogLevel("off");
    const auto started = std::chrono::steady_clock::now();
    const soak::Result result = soak::Play(game::FolderContent(argv[1]), options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << soak::Report(result, options) << "played in " << seconds << " s of real time\n";
    if (result.deadEnd) return 1;
    if (result.level < minLevel) {
        std::cout << "below the expected level " << minLevel << "\n";
        return 1;
    }
    return 0;
}
