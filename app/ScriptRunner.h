#pragma once
// Plays a script of input and checks, one command a line, against the running engine:
//   wait SECONDS | frames N | tap PATH | tap X,Y | drag FROM TO | hold POINT SECONDS | wheel POINT NOTCHES
//   type TEXT | paste TEXT   (to the focused text field)
//   key escape|backspace|return
//   shot FILE.png | dump tree | dump record | expect PATH active|inactive|text=TEXT
// X,Y are reference units (1080 x 1920 from the top-left corner); PATH is object names joined by
// "/" from a scene root. Blank lines and lines starting with "#" are skipped. A failed expect (or a
// bad line) stops the run with status 1 and says what it saw.
#include "engine/GameObject.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

class ScriptRunner {
public:
    struct Hooks {
        std::function<void()> frame;                          // one frame (step and draw)
        std::function<bool(const std::string&)> shot;         // writes the last frame; false on failure
        std::function<std::optional<std::string>()> record;   // the player record as text, if any
        double frameDelta = 1.0 / 60.0;
        // "wait" in real time (the window, whose frames sleep while nothing moves); unset: frames
        // of frameDelta.
        std::function<void(double)> wait;
    };
    explicit ScriptRunner(Hooks hooks) : hooks_(std::move(hooks)) {}

    // Runs every line; 0 when all passed, 1 at the first failure.
    int Run(std::istream& script, std::ostream& out);
    int RunFile(const std::string& path, std::ostream& out);
    // One command; false when it failed (the reason went to `out`).
    bool RunLine(const std::string& line, std::ostream& out);

    // An object by path from a scene root (the active scene first).
    static engine::GameObject* FindPath(const std::string& path);
    static void DumpTree(std::ostream& out);

private:
    bool Point(const std::string& arg, engine::Vec2& screen, std::ostream& out) const;
    void Frames(long long n);
    Hooks hooks_;
    int lineNo_ = 0;
};
