// contentcheck DIR [--art FOLDER] [--furniture FOLDER] [--lang FILE]: runs the item and order
// validators and the cross-checks of every reference on a folder of configuration texts laid out as
// data/config (every order reachable from what its level has, prices and rewards bounded among
// them), checks that every item id has a picture in FOLDER (by default DIR/../art/icons), every
// skin of every piece of furniture its picture (DIR/../art/furniture) and every text key of the
// content its English text (DIR/../lang/English.json). Prints every finding; exits 1 on any error.
#include "engine/Log.h"
#include "foundation/ContentValidator.h"

#include <filesystem>
#include <iostream>
#include <map>

int main(int argc, char** argv) {
    const auto usage = [] {
        std::cerr << "usage: contentcheck DIR [--art FOLDER] [--furniture FOLDER] [--lang FILE]\n"
                     "       (DIR holds the configuration texts, as data/config; FOLDER the pictures <name>.svg,\n"
                     "        by default DIR/../art/icons and DIR/../art/furniture; FILE the English texts,\n"
                     "        by default DIR/../lang/English.json)\n";
        return 2;
    };
    if (argc < 2 || std::string(argv[1]) == "--help") return usage();
    const std::filesystem::path dir = argv[1];
    std::map<std::string, std::string> paths = {{"--art", (dir / ".." / "art" / "icons").string()},
                                                {"--furniture", (dir / ".." / "art" / "furniture").string()},
                                                {"--lang", (dir / ".." / "lang" / "English.json").string()}};
    for (int i = 2; i < argc; i += 2) {
        const auto it = paths.find(argv[i]);
        if (it == paths.end() || i + 1 >= argc) return usage();
        it->second = argv[i + 1];
    }
    if (!std::filesystem::is_directory(dir)) {
        std::cerr << "contentcheck: " << argv[1] << " is not a folder\n";
        return 2;
    }
    engine::SetLogLevel("off");  // the report below carries every line the validators log
    const game::ContentSource source = game::FolderContent(dir.string());
    game::ValidationReport report = game::CheckContent(source);
    const auto folder = [&](const std::string& option, auto check) {
        if (!std::filesystem::is_directory(paths[option])) report.Error("art: " + paths[option] + " is not a folder");
        else check(source, game::ArtFolder(paths[option]), report);
    };
    folder("--art", game::CheckItemArt);
    folder("--furniture", game::CheckFurnitureArt);
    if (!std::filesystem::is_regular_file(paths["--lang"])) report.Error("English: " + paths["--lang"] + " is not a file");
    else game::CheckTexts(source, game::LanguageFile(paths["--lang"]), report);
    std::cout << report.Text();
    if (!report.ok()) {
        std::cout << report.errorCount() << " error(s)\n";
        return 1;
    }
    std::cout << "content OK\n";
    return 0;
}
