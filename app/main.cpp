/*
 * Parses the command line and runs the game: refused options exit with 2 and usage on stderr, help
 * exits with 0, otherwise the run's result is returned.
 */
#include "app/GameApp.h"
#include "app/Options.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = Options::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "mergegame: %s\n%s", error.c_str(), Options::Usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(Options::Usage().c_str(), stdout);
        return 0;
    }
    GameApp app(*options);
    return app.Run();
}
