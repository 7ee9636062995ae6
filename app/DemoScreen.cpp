/*
 * Counts taps on a button, writes the count into a text, and registers the class so that templates
 * can fill its two handles and call its handler by name.
 */
#include "app/DemoScreen.h"

#include "app/Subsystems.h"

#include "foundation/Startup.h"

#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Tween.h"

#include <fmt/format.h>

void DemoScreen::OnClickPlay() {
    ++clicks;
    engine::Log().info("demo button clicked ({})", clicks);
    if (auto* t = status.Get()) t->text = fmt::format("Clicked <color=#D9534F>{}</color>", clicks);
    if (auto* b = button.Get()) {
        // The earlier punch ends first, so quick taps do not scale one object twice at once.
        engine::Tweens::Kill(b, true);
        engine::Tweens::PunchScale(b, {0.15f, 0.15f, 0}, 0.3, 6, 0.6f);
    }
}

void RegisterAppComponents() {
    game::RegisterGameComponents();
    InstallSubsystems();  // the subsystems' own template components
    engine::Templates::Register<DemoScreen>("DemoScreen")
        .Field("status", &DemoScreen::status)
        .Field("button", &DemoScreen::button)
        .Method("OnClickPlay", &DemoScreen::OnClickPlay);
}
