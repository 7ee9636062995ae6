#pragma once
// Wires the engine and the game together and runs the frame loop.
#include "app/Options.h"

#include <memory>

namespace engine {
class Engine;
}

class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();
    int Run();

    engine::Engine& engine() { return *engine_; }

private:
    int RunHeadless();
    Options options_;
    std::unique_ptr<engine::Engine> engine_;
};
