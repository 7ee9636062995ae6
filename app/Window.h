#pragma once
// The game's window: a resizable SDL window whose whole area is the game area (the interface fits
// itself to any shape), drawn at the display's refresh rate, with the mouse as one finger, Escape as the
// back key, focus and minimise sent to the engine, and a clean quit on close.
#include "app/SdlRenderer.h"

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
    // Handles pending events, runs one engine frame and draws it.
    void Frame(engine::Engine& engine, engine::Color clear);
    // Draws the current state and writes it as PNG.
    bool SaveShot(engine::Engine& engine, engine::Color clear, const std::string& path);
    void UpdateArea();

private:
    Window() = default;
    void Pump(engine::Engine& engine);
    engine::Vec2 ToScreen(int x, int y) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool closed_ = false;
    bool minimised_ = false;
    bool fingerDown_ = false;
    double frameSeconds_ = 1.0 / 60;
    Uint64 lastCounter_ = 0;
};
