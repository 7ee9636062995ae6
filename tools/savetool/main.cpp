// savetool: looks at and makes player records.
//   savetool new                  prints the JSON of a new player's record
//   savetool scramble FILE        prints FILE scrambled (a JSON text becomes a save file)
//   savetool unscramble FILE      prints FILE unscrambled (a save file becomes its JSON text)
//   savetool check FILE           reads a save file, validates it and says what it found
// FILE "-" reads standard input. Output is written as bytes, NUL included.
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/DataController.h"
#include "records/GameData.h"
#include "foundation/SaveFiles.h"

#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace {

int Usage() {
    std::cerr << "usage: savetool new | scramble FILE | unscramble FILE | check FILE\n";
    return 2;
}

std::optional<std::string> ReadInput(const std::string& file) {
    if (file == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
    return engine::Files::ReadAll(file);
}

// A new player's record as the game makes it: the built-in starting currencies.
int New() {
    try {
        const game::GameData record(game::DataController::LoadStartingCollectibles());
        std::cout << record.ToJsonText() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "savetool: " << e.what() << "\n";
        return 1;
    }
}

int Scramble(const std::string& file) {
    auto bytes = ReadInput(file);
    if (!bytes) {
        std::cerr << "savetool: cannot read " << file << "\n";
        return 1;
    }
    std::cout << game::SaveFiles::Scramble(*bytes);
    return 0;
}

// The device's highest known level, from the settings beside the save (as the game would read it).
std::optional<int> DeviceLevel(const std::string& file) {
    if (file == "-") return std::nullopt;
    auto& settings = engine::Settings::Instance();
    settings.Open(std::filesystem::path(file).parent_path());
    if (!settings.HasKey("CURRENT_PLAYER_LEVEL")) return std::nullopt;
    return settings.GetInt("CURRENT_PLAYER_LEVEL", 1);
}

int Check(const std::string& file) {
    auto bytes = ReadInput(file);
    if (!bytes) {
        std::cout << "unreadable: cannot read " << file << "\n";
        return 1;
    }
    try {
        const game::GameData record = game::GameData::FromJsonText(game::SaveFiles::Scramble(*bytes));
        const auto deviceLevel = DeviceLevel(file);
        std::cout << "level " << record.Level << ", " << record.IIDOnBoard.size() << " items on board 0, "
                  << record.IIDOnBoard1.size() << " on board 1, " << record.DoneTasks.size() << " orders done";
        if (deviceLevel) std::cout << ", device level " << *deviceLevel;
        std::cout << "\n";
        const auto failures = game::DataController::ValidationFailures(record, deviceLevel);
        for (const auto& f : failures) std::cout << "invalid: " << f << "\n";
        if (failures.empty()) std::cout << "valid\n";
        return failures.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cout << "unreadable: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string verb = argv[1];
    engine::SetLogLevel("warn");
    if (verb == "new" && argc == 2) return New();
    if (argc != 3) return Usage();
    if (verb == "scramble" || verb == "unscramble") return Scramble(argv[2]);
    if (verb == "check") return Check(argv[2]);
    return Usage();
}
