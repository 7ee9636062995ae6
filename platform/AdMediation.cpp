#include "platform/AdMediation.h"

#include "engine/Delayed.h"

namespace platform {

AdMediation& AdMediation::Instance() {
    static AdMediation instance;
    return instance;
}

void AdMediation::Initialize(std::function<void()> initialised) {
    if (settings_.initNeverCompletes) return;
    engine::RunAfterRealtime(settings_.initDelay, [this, initialised = std::move(initialised)] {
        initialized_ = true;
        if (initialised) initialised();
    });
}

void AdMediation::LoadAppOpenAd(std::function<void(bool)> done) {
    const bool fills = settings_.appOpenFills;
    engine::RunAfterRealtime(settings_.appOpenLoadDelay, [this, fills, done = std::move(done)] {
        appOpenLoaded_ = fills;
        if (done) done(fills);
    });
}

void AdMediation::ShowAppOpenAd(std::function<void(bool)> closed) {
    if (!appOpenLoaded_) {
        if (closed) closed(false);
        return;
    }
    appOpenLoaded_ = false;
    engine::RunAfterRealtime(settings_.appOpenShowSeconds, [closed = std::move(closed)] {
        if (closed) closed(true);
    });
}

void AdMediation::Reset() {
    settings_ = Settings{};
    initialized_ = false;
    appOpenLoaded_ = false;
}

}  // namespace platform
