// savetool: looks at and makes player records.
//   savetool new                  prints the JSON of a new player's record
//   savetool scramble FILE        (with the save files)
//   savetool unscramble FILE      (with the save files)
//   savetool check FILE           (with the save files)
#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/GameData.h"

#include <iostream>
#include <string>

namespace {

int Usage() {
    std::cerr << "usage: savetool new | scramble FILE | unscramble FILE | check FILE\n";
    return 2;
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string verb = argv[1];
    engine::SetLogLevel("warn");
    if (verb == "new" && argc == 2) return New();
    if ((verb == "scramble" || verb == "unscramble" || verb == "check") && argc == 3) {
        std::cerr << "savetool " << verb << ": not available yet\n";
        return 2;
    }
    return Usage();
}
