// contentcheck DIR: runs the item and order validators and the cross-checks of every reference on
// a folder of configuration texts laid out as data/config. Prints every finding; exits 1 on any error.
#include "engine/Log.h"
#include "foundation/ContentValidator.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::cerr << "usage: contentcheck DIR   (DIR holds the configuration texts, as data/config)\n";
        return 2;
    }
    if (!std::filesystem::is_directory(argv[1])) {
        std::cerr << "contentcheck: " << argv[1] << " is not a folder\n";
        return 2;
    }
    engine::SetLogLevel("off");  // the report below carries every line the validators log
    const game::ValidationReport report = game::CheckContent(game::FolderContent(argv[1]));
    std::cout << report.Text();
    if (!report.ok()) {
        std::cout << report.errorCount() << " error(s)\n";
        return 1;
    }
    std::cout << "content OK\n";
    return 0;
}
