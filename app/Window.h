#pragma once
// The game's window: a resizable SDL window whose whole area is the game area (the interface fits
// itself to any shape), drawn at the display's refresh rate, with the mouse as one finger, Escape as the
// back key, focus and minimise sent to the engine, and a clean quit on close.
#include "app/SdlRenderer.h"
#include "engine/ui/Redraw.h"

#include <memory>
#include <string>

namespace engine {
class Engine;
}

class Window {
public:
    // Null with the reason when no display can be used.
    static std::unique_ptr<Window> Open(int w, int h, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SdlRenderer& renderer() { return *renderer_; }
    bool closed() const { return closed_; }
    // Handles pending events, runs one engine frame and draws it when it differs from the frame on
    // the screen; then waits for the display's next frame while something moves, or for input or
    // the engine's next timed work (at most kIdleWait) while nothing does.
    void Frame(engine::Engine& engine, engine::Color clear);
    // The longest sleep between two frames: per-frame updates that change what is shown without a
    // timed wait (a countdown's text) are seen this soon; it stays under the engine's longest
    // frame step, so game time keeps pace with real time.
    static constexpr double kIdleWait = 0.1;
    // Changed parts of a frame are redrawn as at most this many rectangles.
    static constexpr size_t kDamageAreas = 8;
    // The display's frame period.
    double frameSeconds() const { return frameSeconds_; }
    // Frames drawn and frames skipped as unchanged since the window opened.
    long long framesDrawn() const { return drawn_; }
    long long framesSkipped() const { return skipped_; }
    // Of the frames drawn, those that redrew only the part that changed.
    long long framesPartial() const { return partial_; }
    // Pixels drawn by all frames drawn (a whole frame counts the whole game area).
    long long pixelsRedrawn() const { return pixelsRedrawn_; }
    // Wakes the loop from another thread (a job queued for the main thread).
    static void Wake();
    // Draws the current state and writes it as PNG.
    bool SaveShot(engine::Engine& engine, engine::Color clear, const std::string& path);
    void UpdateArea();

private:
    Window() = default;
    // True when an event arrived.
    bool Pump(engine::Engine& engine);
    engine::Vec2 ToScreen(int x, int y) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool closed_ = false;
    bool minimised_ = false;
    bool fingerDown_ = false;
    double frameSeconds_ = 1.0 / 60;
    Uint64 lastCounter_ = 0;
    std::unique_ptr<engine::ui::RedrawRecorder> recorder_;
    bool forceDraw_ = true;
    int lastW_ = 0, lastH_ = 0;
    long long drawn_ = 0, skipped_ = 0, partial_ = 0, pixelsRedrawn_ = 0;
};
