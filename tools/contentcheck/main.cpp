// contentcheck DIR [--art FOLDER]: runs the item and order validators and the cross-checks of every
// reference on a folder of configuration texts laid out as data/config, and checks that every item
// id has a picture in FOLDER (by default DIR/../art/icons, as in data/). Prints every finding;
// exits 1 on any error.
#include "engine/Log.h"
#include "foundation/ContentValidator.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    const bool help = argc >= 2 && std::string(argv[1]) == "--help";
    if (help || !(argc == 2 || (argc == 4 && std::string(argv[2]) == "--art"))) {
        std::cerr << "usage: contentcheck DIR [--art FOLDER]   (DIR holds the configuration texts, as data/config;\n"
                     "       FOLDER the item pictures <id>.svg, by default DIR/../art/icons)\n";
        return 2;
    }
    if (!std::filesystem::is_directory(argv[1])) {
        std::cerr << "contentcheck: " << argv[1] << " is not a folder\n";
        return 2;
    }
    const std::string art = argc == 4 ? argv[3] : (std::filesystem::path(argv[1]) / ".." / "art" / "icons").string();
    engine::SetLogLevel("off");  // the report below carries every line the validators log
    game::ValidationReport report = game::CheckContent(game::FolderContent(argv[1]));
    if (!std::filesystem::is_directory(art)) report.Error("art: " + art + " is not a folder");
    else game::CheckItemArt(game::FolderContent(argv[1]), game::ArtFolder(art), report);
    std::cout << report.Text();
    if (!report.ok()) {
        std::cout << report.errorCount() << " error(s)\n";
        return 1;
    }
    std::cout << "content OK\n";
    return 0;
}
