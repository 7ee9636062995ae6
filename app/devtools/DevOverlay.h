#pragma once
// The developer tools over the game window, drawn with Dear ImGui: the debug section (switches,
// add coins and gems, set level, complete orders up to, the level-91 restore), the item spawner,
// the log window, the frame-rate overlay and the prize wheel. Built only with MERGE_DEV_TOOLS=ON,
// and shown only on test devices.
#include <SDL.h>

namespace devtools {

// Sets up Dear ImGui on the window and installs the settings panel's opener.
void Init(SDL_Window* window, SDL_Renderer* renderer);
// True when the tools take the event (the pointer is over one of their windows, or typing).
bool ProcessEvent(const SDL_Event& e);
// Draws the tools on top of the frame just drawn.
void Frame(double frameSeconds);
void Shutdown();

}  // namespace devtools
