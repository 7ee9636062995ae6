#include "app/Window.h"

#include "app/PointerInput.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"
#include "engine/ui/Frame.h"
#include "platform/SystemLinks.h"
#if MERGE_DEV_TOOLS
#include "app/devtools/DevOverlay.h"
#endif

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <vector>

std::unique_ptr<Window> Window::Open(int w, int h, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display available (") + SDL_GetError() + ")";
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0 || SDL_GetNumVideoDisplays() < 1) {
        error = "no display available";
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<Window> win(new Window());
    win->window_ = SDL_CreateWindow("mergegame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win->window_) {
        error = std::string("no window could be opened (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // With the software renderer, the window's surface goes straight to the display: shown
    // through OpenGL it would upload the whole frame each time (a software GL costs more for that
    // than for drawing the frame).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    win->sdl_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!win->sdl_) win->sdl_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!win->sdl_) {
        error = std::string("no renderer for the window (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(win->sdl_, SDL_BLENDMODE_BLEND);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(win->window_), &mode) == 0 && mode.refresh_rate > 0)
        win->frameSeconds_ = 1.0 / mode.refresh_rate;
    win->renderer_ = std::make_unique<SdlRenderer>(win->sdl_);
    win->renderer_->UseCanvas(true);
    win->recorder_ = std::make_unique<engine::ui::RedrawRecorder>(*win->renderer_);
    win->lastCounter_ = SDL_GetPerformanceCounter();
    SDL_StartTextInput();
    // Links (mail, web, store pages) go to the system's handlers.
    platform::SystemLinks::SetOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
#if MERGE_DEV_TOOLS
    devtools::Init(win->window_, win->sdl_);
#endif
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(win->sdl_, &info);
    engine::Log().info("window open ({} driver, {} renderer, {:.0f} Hz)", driver, info.name ? info.name : "?", 1.0 / win->frameSeconds_);
    return win;
}

Window::~Window() {
#if MERGE_DEV_TOOLS
    devtools::Shutdown();
#endif
    platform::SystemLinks::SetOpener(nullptr);
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
}

void Window::UpdateArea() {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    // The whole window: the canvases fit themselves to its shape (phone, tablet or desktop).
    const int w = std::max(1, ow), h = std::max(1, oh);
    renderer_->SetArea({0, 0, w, h});
    engine::ui::Screen::SetSize(w, h);
}

engine::Vec2 Window::ToScreen(int x, int y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    const float sx = static_cast<float>(ow) / std::max(1, ww), sy = static_cast<float>(oh) / std::max(1, wh);
    const SDL_Rect& a = renderer_->area();
    return {x * sx - a.x, y * sy - a.y};
}

namespace {
Uint32 WakeEvent() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}
}  // namespace

void Window::Wake() {
    if (WakeEvent() == static_cast<Uint32>(-1)) return;
    SDL_Event e{};
    e.type = WakeEvent();
    SDL_PushEvent(&e);
}

bool Window::Pump(engine::Engine& engine) {
    auto& es = engine::ui::EventSystem::Current();
    SDL_Event e;
    bool any = false;
    while (SDL_PollEvent(&e)) {
        any = true;
#if MERGE_DEV_TOOLS
        if (devtools::ProcessEvent(e)) continue;  // over the developer windows, not the game
#endif
        switch (e.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    fingerDown_ = true;
                    PointerInput::Down(ToScreen(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (fingerDown_) PointerInput::Move(ToScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                    fingerDown_ = false;
                    PointerInput::Up(ToScreen(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                PointerInput::Wheel(ToScreen(x, y), static_cast<float>(e.wheel.y));
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) es.KeyDown(engine::ui::Key::Escape);
                else if (e.key.keysym.sym == SDLK_BACKSPACE) es.KeyDown(engine::ui::Key::Backspace);
                else if (e.key.keysym.sym == SDLK_RETURN) es.KeyDown(engine::ui::Key::Return);
                else if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) && SDL_HasClipboardText()) {
                    // A paste arrives as typed text: the focused field bounds and filters it.
                    if (char* clip = SDL_GetClipboardText()) {
                        es.TextInput(clip);
                        SDL_free(clip);
                    }
                }
                break;
            case SDL_TEXTINPUT: es.TextInput(e.text.text); break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                renderer_->ForgetCanvas();
                forceDraw_ = true;
                break;
            case SDL_WINDOWEVENT:
                // Whatever happened to the window, the next frame is drawn in full.
                forceDraw_ = true;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SendApplicationFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: engine.SendApplicationFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!minimised_) {
                            minimised_ = true;
                            engine.SendApplicationPause(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (minimised_) {
                            minimised_ = false;
                            engine.SendApplicationPause(false);
                        }
                        break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    return any;
}

void Window::Frame(engine::Engine& engine, engine::Color clear) {
    const bool input = Pump(engine);
    const Uint64 now = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double real = static_cast<double>(now - lastCounter_) / freq;
    lastCounter_ = now;
    // A fake device clock only moves when told; the window moves it at real speed.
    if (engine.fakeClock()) engine.Step(std::min(real, 1.0 / 3.0));
    else engine.RunFrame();
    if (minimised_) {
        SDL_WaitEventTimeout(nullptr, 100);
        return;
    }
    UpdateArea();
    if (renderer_->area().w != lastW_ || renderer_->area().h != lastH_) {
        lastW_ = renderer_->area().w;
        lastH_ = renderer_->area().h;
        forceDraw_ = true;
    }
    // The frame is recorded first and drawn only when it differs from the one on the screen.
    engine::ui::DrawUi(*recorder_, clear);
    bool draw = forceDraw_ || recorder_->Changed();
#if MERGE_DEV_TOOLS
    draw = true;  // the tools' own windows change every frame
#endif
    if (draw) {
        // Only the pixels that changed are drawn again, over the frame kept from last time.
        bool partial = !forceDraw_;
        if (partial) {
            const std::vector<engine::PixelRect> areas = recorder_->Damage(kDamageAreas);
            if (areas.empty()) partial = recorder_->Replay(engine::PixelRect{});  // the dev tools' frame
            long long pixels = 0;
            for (const engine::PixelRect& area : areas) {
                pixels += static_cast<long long>(area.w) * area.h;
                if (!(partial = recorder_->Replay(area))) break;  // drawn whole
            }
            if (partial) pixelsRedrawn_ += pixels;
        } else {
            recorder_->Replay();
        }
        if (partial) ++partial_;
        else pixelsRedrawn_ += static_cast<long long>(renderer_->area().w) * renderer_->area().h;
        renderer_->ShowCanvas();
#if MERGE_DEV_TOOLS
        devtools::Frame(real);
#endif
        SDL_RenderPresent(sdl_);
        forceDraw_ = false;
        ++drawn_;
    } else {
        ++skipped_;
    }
    // While something moves, the display's rate (vertical sync, or our own wait without it); while
    // nothing does, sleep until input, a queued job or the engine's next timed work.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    double wait = frameSeconds_ - spent;
    if (!draw && !input) {
        const double work = engine.SecondsUntilWork();
        if (work > frameSeconds_) wait = std::min(work, kIdleWait) - spent;
    }
    if (wait >= 0.001) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000));
}

bool Window::SaveShot(engine::Engine&, engine::Color clear, const std::string& path) {
    UpdateArea();
    engine::ui::DrawUi(*renderer_, clear);
    renderer_->ShowCanvas();
    forceDraw_ = true;  // what the shot drew is not what the recorder holds
#if MERGE_DEV_TOOLS
    devtools::Frame(frameSeconds_);  // the shot shows the developer windows too
#endif
    const bool ok = SaveRendererPng(sdl_, path);
    SDL_RenderPresent(sdl_);
    return ok;
}
