/*
 * Turns script commands into pointer, key and text input for the engine and checks the objects
 * that result. Run numbers the lines and feeds them to RunLine, which picks the command and
 * returns false at the first problem, once the reason is written. Places go through Point, which
 * takes coordinates or asks FindPath for an object. Input commands then run at least one frame
 * through the hooks, so the next line meets the game after it had a chance to react.
 */
#include "app/ScriptRunner.h"

#include "engine/Text.h"
#include "app/PointerInput.h"
#include "engine/Engine.h"
#include "engine/Templates.h"
#include "engine/ui/Events.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

// Accepts a string only when strtod consumes all of it, so "1.5" passes and "1.5s" does not. A
// value that overflows to infinity, or a written "nan", fails too. `out` may be changed even when
// the result is false.
bool ParseDouble(const std::string& s, double& out) {
    // Without this test an empty string would pass as 0, since strtod's end pointer would equal
    // both its start and its end.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// A text on the object itself wins over one further down, so a path may name a button and still
// reach its label. Null when neither exists.
const engine::ui::Text* TextOf(const engine::GameObject& go) {
    if (auto* t = go.GetComponent<engine::ui::Text>()) return t;
    return go.GetComponentInChildren<engine::ui::Text>();
}

// Writes one line for the object, indented two spaces per level, then recurses into its children.
// Inactive objects are listed and marked, and so are their children.
void DumpObject(const engine::GameObject& go, int depth, std::ostream& out) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << go.name;
    if (!go.activeSelf()) out << " [inactive]";
    std::vector<std::string> parts;
    for (const auto& c : go.components()) {
        std::string s = engine::Templates::TypeNameOf(*c);
        if (auto* t = dynamic_cast<const engine::ui::Text*>(c.get())) s += " \"" + t->text + "\"";
        if (auto* img = dynamic_cast<const engine::ui::Image*>(c.get()); img && !img->sprite.empty()) s += " " + img->sprite;
        parts.push_back(s);
    }
    if (!parts.empty()) {
        out << " (";
        for (size_t i = 0; i < parts.size(); ++i) out << (i ? ", " : "") << parts[i];
        out << ")";
    }
    out << "\n";
    for (const auto& ch : go.children()) DumpObject(*ch, depth + 1, out);
}

}  // namespace

engine::GameObject* ScriptRunner::FindPath(const std::string& path) {
    if (!engine::Engine::Exists() || path.empty()) return nullptr;
    // "Canvas/Panel/Play" splits into the root "Canvas" and the rest "Panel/Play". Without a slash
    // the rest is empty and the root itself is the answer.
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    auto& eng = engine::Engine::Get();
    // The active scene goes first, so it wins when several scenes have a root of the same name.
    std::vector<engine::Scene*> order{&eng.activeScene()};
    for (auto* s : eng.scenes())
        if (s != &eng.activeScene()) order.push_back(s);
    for (auto* s : order)
        if (engine::GameObject* root = s->FindRoot(first)) {
            if (rest.empty()) return root;
            // A root that lacks the rest of the path does not end the search; a later scene may
            // have both.
            if (auto* found = root->Find(rest)) return found;
        }
    return nullptr;
}

void ScriptRunner::DumpTree(std::ostream& out) {
    for (auto* s : engine::Engine::Get().scenes()) {
        out << "scene " << s->name() << "\n";
        for (const auto& r : s->roots()) DumpObject(*r, 1, out);
    }
}

void ScriptRunner::Frames(long long n) {
    // The frame hook has to be set: it is called without a check, and an empty std::function
    // throws.
    for (long long i = 0; i < n; ++i) hooks_.frame();
}

// Turns a script's point into screen coordinates. It writes its own message on failure, so callers
// just return false. An argument with a comma that is not two numbers is still tried as an object
// path.
bool ScriptRunner::Point(const std::string& arg, engine::Vec2& screen, std::ostream& out) const {
    if (const size_t comma = arg.find(','); comma != std::string::npos) {
        double x = 0, y = 0;
        if (ParseDouble(arg.substr(0, comma), x) && ParseDouble(arg.substr(comma + 1), y)) {
            screen = engine::ui::ReferenceToScreen({static_cast<float>(x), static_cast<float>(y)});
            return true;
        }
    }
    engine::GameObject* go = FindPath(arg);
    if (!go) {
        out << "line " << lineNo_ << ": no object " << arg << "\n";
        return false;
    }
    // An object hidden by itself or by a parent cannot be pointed at, so a tap on it fails the
    // script instead of landing on whatever is drawn there.
    if (!go->activeInHierarchy()) {
        out << "line " << lineNo_ << ": " << arg << " is inactive\n";
        return false;
    }
    // The centre is taken once, now; an object that moves later in the command is not followed.
    screen = engine::ui::WorldToScreen(engine::ui::WorldRect(*go).center());
    return true;
}

bool ScriptRunner::RunLine(const std::string& raw, std::ostream& out) {
    const std::string line = engine::text::Trim(raw);
    if (line.empty() || line[0] == '#') return true;
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    std::string rest;
    std::getline(in, rest);
    rest = engine::text::Trim(rest);
    auto fail = [&](const std::string& why) {
        out << "line " << lineNo_ << ": " << why << "\n";
        return false;
    };
    auto& es = engine::ui::EventSystem::Current();

    if (cmd == "wait") {
        double s = 0;
        if (!ParseDouble(rest, s) || s < 0) return fail("wait needs seconds");
        if (hooks_.wait) {
            hooks_.wait(s);
            return true;
        }
        // Rounds up to whole frames. The small subtraction absorbs floating-point error: 0.5 s at
        // 1/60 s is 30 frames, even if the division gives a hair over 30. A wait of 0 runs none.
        Frames(static_cast<long long>(std::ceil(s / hooks_.frameDelta - 1e-9)));
        return true;
    }
    if (cmd == "frames") {
        const auto n = engine::text::ToNumber<long long>(rest);
        if (!n || *n < 0) return fail("frames needs a whole number");
        Frames(*n);
        return true;
    }
    if (cmd == "tap") {
        engine::Vec2 p;
        if (!Point(rest, p, out)) return false;
        // Press and lift each get a frame of their own, so the game sees the finger down before it
        // goes up. The whole remainder of the line is the point, so a path here may contain
        // spaces, unlike in drag, hold and wheel.
        PointerInput::Down(p);
        hooks_.frame();
        PointerInput::Up(p);
        hooks_.frame();
        return true;
    }
    if (cmd == "drag") {
        std::istringstream args(rest);
        std::string from, to;
        args >> from >> to;
        engine::Vec2 a, b;
        if (to.empty()) return fail("drag needs FROM and TO");
        // Both ends are resolved before the press, so a bad TO never leaves the finger down.
        if (!Point(from, a, out) || !Point(to, b, out)) return false;
        constexpr int kSteps = 12;
        PointerInput::Down(a);
        hooks_.frame();
        for (int i = 1; i <= kSteps; ++i) {
            // Evenly spaced moves, one per frame, with the last at TO: from x 0 to x 120 the steps
            // are 10, 20 and so on up to 120. The whole drag takes 14 frames, counting press and
            // lift.
            PointerInput::Move(a + (b - a) * (static_cast<float>(i) / kSteps));
            hooks_.frame();
        }
        PointerInput::Up(b);
        hooks_.frame();
        return true;
    }
    if (cmd == "hold") {  // a press that stays down for SECONDS, then lifts
        std::istringstream args(rest);
        std::string at, seconds;
        args >> at >> seconds;
        double s = 0;
        if (!ParseDouble(seconds, s) || s < 0) return fail("hold needs a point and seconds");
        engine::Vec2 p;
        if (!Point(at, p, out)) return false;
        PointerInput::Down(p);
        // At least one frame passes even for 0 seconds, so the press is seen. The time is counted
        // in frames here even when the wait hook is set.
        Frames(std::max(1LL, static_cast<long long>(std::ceil(s / hooks_.frameDelta - 1e-9))));
        PointerInput::Up(p);
        hooks_.frame();
        return true;
    }
    if (cmd == "wheel") {
        std::istringstream args(rest);
        std::string at, notches;
        args >> at >> notches;
        double n = 0;
        if (!ParseDouble(notches, n)) return fail("wheel needs a point and notches");
        engine::Vec2 p;
        if (!Point(at, p, out)) return false;
        PointerInput::Wheel(p, static_cast<float>(n));
        hooks_.frame();
        return true;
    }
    if (cmd == "type" || cmd == "paste") {  // text to the focused field, a key at a time or at once
        if (cmd == "paste") {
            es.TextInput(rest);
        } else {
            for (size_t i = 0; i < rest.size();) {
                // Continuation bytes have the form 10xxxxxx, so a two-byte character such as C3 A9
                // gives n = 2 and is sent whole. One frame follows the complete text, not each
                // character.
                size_t n = 1;  // one UTF-8 character: its lead byte and continuation bytes
                while (i + n < rest.size() && (static_cast<unsigned char>(rest[i + n]) & 0xC0) == 0x80) ++n;
                es.TextInput(rest.substr(i, n));
                i += n;
            }
        }
        hooks_.frame();
        return true;
    }
    if (cmd == "key") {
        if (rest == "escape") es.KeyDown(engine::ui::Key::Escape);
        else if (rest == "backspace") es.KeyDown(engine::ui::Key::Backspace);
        else if (rest == "return") es.KeyDown(engine::ui::Key::Return);
        else return fail("unknown key " + rest);
        hooks_.frame();
        return true;
    }
    if (cmd == "shot") {
        if (rest.empty()) return fail("shot needs a file name");
        // A missing hook counts as a failed write.
        if (!hooks_.shot || !hooks_.shot(rest)) return fail("could not write " + rest);
        return true;
    }
    if (cmd == "dump") {
        if (rest == "tree") {
            DumpTree(out);
            return true;
        }
        if (rest == "record") {
            const auto record = hooks_.record ? hooks_.record() : std::nullopt;
            out << (record ? *record : std::string("no record")) << std::endl;  // seen at once, also by a watcher
            return true;
        }
        return fail("dump tree or dump record");
    }
    if (cmd == "expect") {
        // The path ends at the first space, so object names with spaces cannot be used here; the
        // text after "text=" may contain them.
        const size_t sp = rest.find(' ');
        if (sp == std::string::npos) return fail("expect needs PATH and a condition");
        const std::string path = rest.substr(0, sp), cond = engine::text::Trim(rest.substr(sp + 1));
        engine::GameObject* go = FindPath(path);
        if (cond == "active" || cond == "inactive") {
            const bool want = cond == "active";
            // A missing object counts as not active, so "inactive" passes for it and "active"
            // fails.
            const bool is = go && go->activeInHierarchy();
            if (is == want) return true;
            return fail("expected " + path + " " + cond + ", saw " + (go ? (is ? "active" : "inactive") : "no such object"));
        }
        if (cond.rfind("text=", 0) == 0) {
            const std::string want = cond.substr(5);
            if (!go) return fail("expected " + path + " text=" + want + ", saw no such object");
            const auto* t = TextOf(*go);
            if (!t) return fail("expected " + path + " text=" + want + ", saw no text");
            // Either the stored text or its PlainText form may match. Whether the object is active
            // plays no part.
            if (t->text == want || t->PlainText() == want) return true;
            return fail("expected " + path + " text=" + want + ", saw text=" + t->text);
        }
        return fail("unknown condition " + cond);
    }
    return fail("unknown command " + cmd);
}

int ScriptRunner::Run(std::istream& script, std::ostream& out) {
    std::string line;
    // Restarts the count so messages number the lines of this script from 1; blank and comment
    // lines count as well.
    lineNo_ = 0;
    while (std::getline(script, line)) {
        ++lineNo_;
        if (!RunLine(line, out)) return 1;
    }
    return 0;
}

int ScriptRunner::RunFile(const std::string& path, std::ostream& out) {
    std::ifstream in(path);
    if (!in) {
        out << "cannot read script " << path << "\n";
        return 1;
    }
    return Run(in, out);
}
