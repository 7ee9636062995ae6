/*
 * Holds the current font provider without owning it; null until one is set.
 */
#include "engine/Render.h"

namespace engine {

namespace {
IFontProvider* g_fonts = nullptr;
}

void SetFontProvider(IFontProvider* provider) { g_fonts = provider; }
IFontProvider* CurrentFontProvider() { return g_fonts; }

}  // namespace engine
