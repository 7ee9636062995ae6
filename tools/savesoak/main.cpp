// savesoak: keeps changing and saving a player record until it is killed, for crash tests.
//   savesoak DIR          loads (or makes) the player in DIR, then adds one coin and saves, forever;
//                         prints "saved N" after each save that completed
//   savesoak DIR --coins  loads the player in DIR and prints its coins
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/DataController.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: savesoak DIR [--coins]\n");
        return 2;
    }
    engine::SetLogLevel("error");
    engine::Files::SetPersistentDataPath(argv[1]);
    engine::Settings::Instance().Open(argv[1]);
    engine::Engine eng(std::make_unique<engine::FakeClock>());
    auto* dc = engine::GameObject::Create("DataController")->AddComponent<game::DataController>();
    eng.Step(0.016);
    dc->PrepareGameData();
    dc->LoadLocalData();
    if (argc > 2 && std::string(argv[2]) == "--coins") {
        std::printf("%d\n", dc->Gold());
        return 0;
    }
    for (;;) {
        dc->SetGold(dc->Gold() + 1);
        if (dc->SaveData(false)) {
            std::printf("saved %d\n", dc->Gold());
            std::fflush(stdout);
        }
        eng.Step(0.016);
    }
}
