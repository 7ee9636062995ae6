/*
 * Simulates an advert network inside the process: settings decide how long loads take, whether
 * they fill and whether a reward is earned. After Initialize has completed, a unit goes from Idle
 * through Loading to Ready, and a full-screen one on to Showing and back to Idle. Present draws
 * the full-screen adverts, one at a time, while the banner keeps a view of its own. Client events
 * are sent through Later, which ties them to the current generation, so Reset silences whatever is
 * still waiting.
 */
#include "platform/AdMediation.h"

#include "engine/Delayed.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace platform {

namespace {

constexpr int kAdSortingOrder = 20000;      // above every screen of the game
constexpr int kBannerSortingOrder = 19000;  // above the screens, under a full-screen advert

engine::GameObject* Stretched(const char* name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    // Anchors on opposite corners with a zero size difference make the object fill its parent at
    // any screen size.
    go->transform.anchorMin = {0, 0};
    go->transform.anchorMax = {1, 1};
    go->transform.anchoredPosition = {0, 0};
    go->transform.sizeDelta = {0, 0};
    return go;
}

engine::GameObject* RootCanvas(const char* name, int order) {
    engine::GameObject* root = Stretched(name, nullptr);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
    root->AddComponent<engine::ui::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    root->AddComponent<engine::ui::GraphicRaycaster>();
    // Needs a running engine, which the callers check first. The canvas survives scene changes, so
    // an advert or banner stays up while the game loads another scene.
    engine::Engine::Get().DontDestroyOnLoad(root);
    return root;
}

engine::ui::Text* Label(engine::GameObject* parent, const char* name, const std::string& text, int size,
                        engine::Vec2 pos, engine::Vec2 box) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform.anchoredPosition = pos;
    go->transform.sizeDelta = box;
    auto* t = go->AddComponent<engine::ui::Text>();
    t->text = text;
    t->font = "DejaVuSans-Bold";
    t->fontSize = size;
    t->alignment = engine::ui::TextAnchor::MiddleCenter;
    t->color = {1, 1, 1, 1};
    t->richText = false;
    // Labels lie on top of buttons; if they took the tap, the button beneath would not get it.
    t->raycastTarget = false;
    return t;
}

// The advert's own screen: counts down on real time, offers its close button, and closes by
// itself when the simulated viewer is set to close it.
class AdView final : public engine::Component {
public:
    double left = 0;            // of the countdown
    bool closableEarly = false; // a rewarded video may be closed before its end (no reward then)
    double autoClose = 0;       // < 0: only the button closes it
    double earlyCloseAt = -1;   // the viewer closes it with this much of the countdown left
    std::function<void(bool watched)> onClose;
    engine::ui::Text* countdown = nullptr;
    engine::GameObject* closeButton = nullptr;

    // The frame that brings the countdown to 0 does not add to afterEnd_, so the wait for
    // autoClose starts with the next frame. With an autoClose of 0 the view closes in the very
    // frame the countdown ends.
    void Update() override {
        const double dt = engine::Engine::Get().unscaledDeltaTime();
        if (left > 0) left = std::max(0.0, left - dt);
        else if (autoClose >= 0) afterEnd_ += dt;
        // Rounded up: 2.1 seconds left shows 3, and the text goes blank only at 0.
        if (countdown) countdown->text = left > 0 ? fmt::format("{}", static_cast<int>(std::ceil(left))) : "";
        if (closeButton) closeButton->SetActive(closableEarly || left <= 0);
        // Returns at once, because Close destroys this object. The left > 0 test keeps a finished
        // countdown from counting as an early close.
        if (earlyCloseAt >= 0 && left > 0 && left <= earlyCloseAt) return Close();
        if (left <= 0 && autoClose >= 0 && afterEnd_ >= autoClose) return Close();
    }
    void Close() {
        // An empty onClose means the view has closed already, so the callback runs only once even
        // if the button and the timer both ask.
        if (!onClose) return;
        // The callback and the watched flag are taken into locals first, so that no member is read
        // after Destroy. The callback comes last, since it may start the next step of the client.
        auto done = std::move(onClose);
        onClose = nullptr;
        const bool watched = left <= 0;
        engine::Engine::Get().Destroy(&gameObject());
        done(watched);
    }
    void PressClose() {
        if (closableEarly || left <= 0) Close();
    }

private:
    double afterEnd_ = 0;
};

}  // namespace

// Identifies one presentation. The closing callback compares it with shown_ to tell whether its
// own advert is still the current one.
struct AdMediation::Shown {
    engine::Handle<AdView> view;
};

AdMediation& AdMediation::Instance() {
    static AdMediation instance;
    return instance;
}

const char* AdMediation::FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::Banner: return "BANNER";
    }
    return "";
}

void AdMediation::Later(double seconds, std::function<void()> job) {
    // The job remembers the generation it was queued in. Reset raises the number, so a job queued
    // under 4 does nothing once the number is 5.
    const unsigned mine = generation_;
    engine::RunAfterRealtime(seconds, [this, mine, job = std::move(job)] {
        if (mine == generation_) job();
    });
}

void AdMediation::Initialize(std::function<void()> initialised) {
    // The callback is then never called and the service stays as it was, so loads before a
    // completed start remain ignored.
    if (settings_.initNeverCompletes) return;
    Later(settings_.initDelay, [this, initialised = std::move(initialised)] {
        initialized_ = true;
        if (initialised) initialised();
    });
}

// Replaces the whole set for the format. Handlers are looked up when an event fires, so a set
// installed after Load still receives that load's result.
void AdMediation::SetEvents(AdFormat format, AdUnitEvents events) { events_[static_cast<int>(format)] = std::move(events); }

const LoadScript& AdMediation::ScriptOf(AdFormat format) const {
    switch (format) {
        case AdFormat::Interstitial: return settings_.interstitialLoad;
        case AdFormat::Rewarded: return settings_.rewardedLoad;
        case AdFormat::Banner: break;
    }
    return settings_.bannerLoad;
}

AdInfo AdMediation::InfoOf(AdFormat format) const {
    return AdInfo{kNetworkName, UnitOf(format).name, FormatName(format), "", settings_.revenue};
}

void AdMediation::Load(AdFormat format, const std::string& unit) {
    if (!initialized_) {
        engine::Log().warn("ad network: a {} load before the service started is ignored", FormatName(format));
        return;
    }
    Unit& u = UnitOf(format);
    // A repeated call for a unit that is loading, ready or showing is ignored and does not count
    // as an attempt.
    if (u.state != Unit::State::Idle && u.name == unit) return;
    u.name = unit;
    u.state = Unit::State::Loading;
    // Attempts add up per format until Reset. With failures at 2, the first two loads fail and the
    // third fills.
    const int attempt = ++u.attempts;
    if (!consent_) ++nonPersonalised_;
    loads_.push_back({format, unit, engine::Engine::Exists() ? engine::Engine::Get().time() : 0});
    // Copied now, so a settings change during the wait affects only later loads.
    const LoadScript script = ScriptOf(format);
    Later(script.seconds, [this, format, attempt, script] {
        Unit& now = UnitOf(format);
        // DestroyBanner may have put the unit back to Idle during the wait; the result is then
        // dropped.
        if (now.state != Unit::State::Loading) return;
        const auto& ev = events_[static_cast<int>(format)];
        if (script.never || attempt <= script.failures) {
            // Idle is set before the event, so the client can call Load for the same unit from
            // inside loadFailed; in the Loading state that call would be ignored.
            now.state = Unit::State::Idle;
            if (ev.loadFailed) ev.loadFailed(now.name, AdError{kNoFill, "NO_FILL"});
            return;
        }
        now.state = Unit::State::Ready;
        if (ev.loaded) ev.loaded(now.name, InfoOf(format));
        // ShowBanner may have been called before the load finished; this is where such a banner
        // appears.
        if (format == AdFormat::Banner) UpdateBannerView();
    });
}

bool AdMediation::IsReady(AdFormat format, const std::string& unit) const {
    const Unit& u = UnitOf(format);
    return u.name == unit && u.state == Unit::State::Ready;
}

void AdMediation::Show(AdFormat format, const std::string& unit) {
    if (format == AdFormat::Banner) return ShowBanner();
    Unit& u = UnitOf(format);
    const AdInfo info = InfoOf(format);
    if (u.name != unit || u.state != Unit::State::Ready || IsShowingAd() || settings_.displayFails) {
        // A display failure uses up a ready advert, so the client has to load again. In the other
        // refusals the unit keeps its state and the error is NOT_READY.
        const bool consumed = u.state == Unit::State::Ready && settings_.displayFails && !IsShowingAd();
        if (consumed) u.state = Unit::State::Idle;
        const AdError error = consumed ? AdError{kDisplayFailed, "DISPLAY_FAILED"} : AdError{kNotReady, "NOT_READY"};
        // The failure is reported later, not from inside Show, so the caller is never re-entered
        // during its own call.
        Later(0, [this, format, error, info] {
            const auto& e = events_[static_cast<int>(format)];
            if (e.displayFailed) e.displayFailed(info.adUnitId, error, info);
        });
        return;
    }
    // Must come before Present: without an engine Present closes at once and sets the unit to
    // Idle, and setting Showing afterwards would block the format.
    u.state = Unit::State::Showing;
    const bool rewarded = format == AdFormat::Rewarded;
    (rewarded ? rewardedShown_ : interstitialsShown_) += 1;
    // Queued ahead of Present, so the display events are in line before any closing event.
    Later(0, [this, format, info] {
        const auto& e = events_[static_cast<int>(format)];
        if (e.displayed) e.displayed(info.adUnitId, info);
        if (e.revenuePaid) e.revenuePaid(info.adUnitId, info);
    });
    const bool earns = !rewarded || settings_.rewarded == RewardedOutcome::Earned;
    const bool afterClose = settings_.rewardAfterClose;
    const std::string title = rewarded ? "Rewarded video" : "Interstitial advert";
    Present(title, rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds, rewarded, settings_.autoClose,
            [this, format, rewarded, earns, afterClose, info](bool watched) {
                // Back to Idle before the events go out, so that the client can load the next
                // advert from inside hidden.
                UnitOf(format).state = Unit::State::Idle;
                // A reward needs all three: a rewarded advert, settings that let it earn, and a
                // countdown watched to its end.
                const bool reward = rewarded && earns && watched;
                auto grant = [this, info] {
                    const auto& e = events_[static_cast<int>(AdFormat::Rewarded)];
                    if (e.receivedReward) e.receivedReward(info.adUnitId, "reward", 1, info);
                };
                auto hide = [this, format, info] {
                    const auto& e = events_[static_cast<int>(format)];
                    if (e.hidden) e.hidden(info.adUnitId, info);
                };
                // Two events, at frames of their own, in the order the settings say.
                if (reward && !afterClose) {
                    Later(0, grant);
                    // The second Later is queued only when the first one runs, which places hide
                    // behind grant. The other branch does the same the other way round.
                    Later(0, [this, hide] { Later(0, hide); });
                } else {
                    Later(0, hide);
                    if (reward) Later(0, [this, grant] { Later(0, grant); });
                }
            });
}

// Callers check IsShowingAd first, as only one advert can be tracked in shown_. The closed
// callback receives true when the countdown ran out; without an engine it runs before this
// function returns.
void AdMediation::Present(const std::string& title, double countdown, bool closableEarly, double autoClose,
                          std::function<void(bool)> closed) {
    if (!engine::Engine::Exists()) {  // a command-line tool: the advert is over at once
        if (closed) closed(true);
        return;
    }
    engine::GameObject* root = RootCanvas("StandInAdvert", kAdSortingOrder);
    auto* backdrop = Stretched("Backdrop", root)->AddComponent<engine::ui::Image>();
    backdrop->color = {0.1f, 0.12f, 0.22f, 1};  // opaque: it also swallows every tap under it
    Label(root, "Title", title, 72, {0, 380}, {960, 140});
    Label(root, "Network", fmt::format("{} · test advert{}", kNetworkName, consent_ ? "" : " · non-personalised"), 40,
          {0, 260}, {960, 80});
    engine::GameObject* badge = engine::GameObject::Create("Picture", root);
    badge->transform.sizeDelta = {560, 360};
    badge->transform.anchoredPosition = {0, -20};
    auto* picture = badge->AddComponent<engine::ui::Image>();
    picture->color = {0.95f, 0.75f, 0.25f, 1};
    picture->raycastTarget = false;
    Label(badge, "AD", "AD", 160, {0, 0}, {560, 360})->color = {0.1f, 0.12f, 0.22f, 1};
    auto* view = root->AddComponent<AdView>();
    view->countdown = Label(root, "Countdown", "", 96, {0, -340}, {400, 140});
    engine::GameObject* close = engine::GameObject::Create("CloseButton", root);
    close->transform.anchorMin = close->transform.anchorMax = {1, 1};
    close->transform.anchoredPosition = {-110, -150};
    close->transform.sizeDelta = {140, 140};
    close->AddComponent<engine::ui::Image>()->color = {0.85f, 0.3f, 0.3f, 1};
    auto* button = close->AddComponent<engine::ui::Button>();
    Label(close, "Label", "X", 72, {0, 0}, {140, 140});
    view->closeButton = close;
    // A negative duration counts as 0, which makes the advert closable from the start.
    view->left = std::max(0.0, countdown);
    view->closableEarly = closableEarly;
    view->autoClose = autoClose;
    // For the outcome without reward the viewer leaves halfway: a 30-second video closes with 15
    // seconds left and so counts as not watched. A negative autoClose turns this off too, leaving
    // the closing to the button.
    if (closableEarly && countdown > 0 && settings_.rewarded == RewardedOutcome::ClosedWithoutReward && autoClose >= 0)
        view->earlyCloseAt = view->left / 2;
    // Sets the button for the time before the view's first Update.
    close->SetActive(closableEarly || view->left <= 0);
    auto shown = std::make_shared<Shown>();
    shown->view = engine::Handle<AdView>(view);
    shown_ = shown;
    view->onClose = [this, shown, closed = std::move(closed)](bool watched) {
        // Cleared before the callback, which therefore sees no advert on screen and may show
        // another. The comparison protects a newer presentation.
        if (shown_ == shown) shown_.reset();
        if (closed) closed(watched);
    };
    // Goes through the mediation's PressClose, which checks the view's handle, so the listener
    // holds no pointer to the view.
    button->onClick.AddListener([this] { PressClose(); });
}

bool AdMediation::IsShowingAd() const { return shown_ && shown_->view.Get(); }

double AdMediation::ShownAdSecondsLeft() const { return IsShowingAd() ? shown_->view.Get()->left : 0; }

engine::GameObject* AdMediation::ShownAdView() const {
    return IsShowingAd() ? &shown_->view.Get()->gameObject() : nullptr;
}

void AdMediation::PressClose() {
    // Takes the same path as a tap on the button: the view refuses while the countdown runs,
    // unless it may be closed early.
    if (IsShowingAd()) shown_->view.Get()->PressClose();
}

// ---- Banner ----

void AdMediation::CreateBanner(const std::string& unit) {
    // Draws nothing yet: the banner also needs a finished load and ShowBanner, in either order.
    UnitOf(AdFormat::Banner).name = unit;
    bannerCreated_ = true;
}

void AdMediation::SetBannerBackground(float r, float g, float b, float a) {
    bannerColour_[0] = r;
    bannerColour_[1] = g;
    bannerColour_[2] = b;
    bannerColour_[3] = a;
    UpdateBannerView();
}

void AdMediation::ShowBanner() {
    // Read before the flag changes, so only the step from hidden to visible pays; calling this
    // again on a visible banner earns nothing.
    const bool was = IsBannerVisible();
    bannerShown_ = true;
    UpdateBannerView();
    // A banner that comes on screen earns its impression.
    if (!was && IsBannerVisible()) {
        const AdInfo info = InfoOf(AdFormat::Banner);
        Later(0, [this, info] {
            const auto& e = events_[static_cast<int>(AdFormat::Banner)];
            if (e.revenuePaid) e.revenuePaid(info.adUnitId, info);
        });
    }
}

void AdMediation::HideBanner() {
    // The loaded state is kept, so the next ShowBanner can bring the banner back without a new
    // load.
    bannerShown_ = false;
    UpdateBannerView();
}

void AdMediation::DestroyBanner() {
    bannerShown_ = false;
    bannerCreated_ = false;
    // Idle makes a load still in progress drop its result. A new banner needs CreateBanner and
    // Load again; the view object itself is only hidden and is reused.
    UnitOf(AdFormat::Banner).state = Unit::State::Idle;
    UpdateBannerView();
}

bool AdMediation::IsBannerVisible() const {
    return bannerCreated_ && bannerShown_ && UnitOf(AdFormat::Banner).state == Unit::State::Ready;
}

// Brings the view in line with the banner's state, and is called after each change to it. The
// objects are built on first need and then switched on and off, while height and colour are
// applied at each visible update.
void AdMediation::UpdateBannerView() {
    if (!engine::Engine::Exists()) return;
    if (!IsBannerVisible()) {
        if (auto* view = bannerView_.Get()) view->SetActive(false);
        return;
    }
    engine::GameObject* root = bannerView_.Get();
    if (!root) {
        root = RootCanvas("StandInBanner", kBannerSortingOrder);
        engine::GameObject* strip = engine::GameObject::Create("Strip", root);
        // Anchored along the bottom edge with the pivot at its foot, so the strip spans the width
        // and grows upwards.
        strip->transform.anchorMin = {0, 0};
        strip->transform.anchorMax = {1, 0};
        strip->transform.pivot = {0.5f, 0};
        strip->AddComponent<engine::ui::Image>();
        strip->AddComponent<engine::ui::Button>()->onClick.AddListener([this] {
            const AdInfo info = InfoOf(AdFormat::Banner);
            const auto& e = events_[static_cast<int>(AdFormat::Banner)];
            if (e.clicked) e.clicked(info.adUnitId, info);
        });
        Label(strip, "Label", fmt::format("Banner advert · {}", kNetworkName), 40, {0, 0}, {820, 100})->color = {
            0.15f, 0.15f, 0.2f, 1};
        engine::GameObject* badge = engine::GameObject::Create("Badge", strip);
        badge->transform.anchorMin = badge->transform.anchorMax = {0, 0.5f};
        badge->transform.anchoredPosition = {80, 0};
        badge->transform.sizeDelta = {110, 70};
        auto* tag = badge->AddComponent<engine::ui::Image>();
        tag->color = {0.95f, 0.75f, 0.25f, 1};
        tag->raycastTarget = false;
        Label(badge, "AD", "AD", 40, {0, 0}, {110, 70})->color = {0.1f, 0.12f, 0.22f, 1};
        bannerView_ = engine::Handle<engine::GameObject>(root);
    }
    root->SetActive(true);
    if (engine::GameObject* strip = root->Find("Strip")) {
        strip->transform.anchoredPosition = {0, 0};
        strip->transform.sizeDelta = {0, settings_.bannerHeight};
        // The client's background may be transparent: the stand-in's own picture stays readable.
        if (auto* image = strip->GetComponent<engine::ui::Image>())
            image->color = {bannerColour_[0], bannerColour_[1], bannerColour_[2], std::max(bannerColour_[3], 0.92f)};
        if (engine::GameObject* label = strip->Find("Label")) {
            // Placed from the strip's bottom edge, so the label stays halfway up when the height
            // changes: a height of 100 puts it at 50.
            label->transform.anchorMin = label->transform.anchorMax = {0.5f, 0};
            label->transform.anchoredPosition = {40, settings_.bannerHeight / 2};
        }
    }
}

// ---- Rewarded videos without a client ----

bool AdMediation::ShowRewardedVideo(std::function<void()> earned, std::function<void()> closed) {
    // On false neither callback will run. This path calls only the two functions given and leaves
    // the units and their event handlers alone.
    if (!IsRewardedVideoReady() || IsShowingAd()) return false;
    ++rewardedShown_;
    const bool earns = settings_.rewarded == RewardedOutcome::Earned;
    const bool afterClose = settings_.rewardAfterClose;
    Present("Rewarded video", settings_.rewardedSeconds, true, settings_.autoClose,
            [this, earns, afterClose, earned = std::move(earned), closed = std::move(closed)](bool watched) {
                const bool reward = earns && watched;
                if (reward && !afterClose) {
                    Later(0, [earned] {
                        if (earned) earned();
                    });
                    // Nested as in Show, so that closed comes after earned; with rewardAfterClose
                    // the order is reversed. Without a reward only closed is called.
                    Later(0, [this, closed] {
                        Later(0, [closed] {
                            if (closed) closed();
                        });
                    });
                    return;
                }
                Later(0, [closed] {
                    if (closed) closed();
                });
                if (reward)
                    Later(0, [this, earned] {
                        Later(0, [earned] {
                            if (earned) earned();
                        });
                    });
            });
    return true;
}

bool AdMediation::IsRewardedOutcome(const std::string& text) {
    return text == "earned" || text == "earned-after-close" || text == "closed" || text == "none";
}

bool AdMediation::ParseRewardedOutcome(const std::string& text) {
    // Unknown text is refused before anything is changed.
    if (!IsRewardedOutcome(text)) return false;
    settings_.rewardAfterClose = text == "earned-after-close";
    settings_.rewarded = text == "closed" ? RewardedOutcome::ClosedWithoutReward
                         : text == "none" ? RewardedOutcome::NoneReady
                                          : RewardedOutcome::Earned;
    // "none" also makes rewarded loads fail; any other outcome lifts that again.
    settings_.rewardedLoad.never = text == "none";
    return true;
}

// Reads comma-separated parts: "2,fail:1" makes the first load fail after 2 seconds and the next
// one fill after 2 seconds. If a kind of part is repeated, the last one counts. The settings are
// written only after every part has been accepted.
bool AdMediation::ParseLoadScript(const std::string& text) {
    LoadScript script;
    std::stringstream in(text);
    std::string part;
    bool any = false;
    while (std::getline(in, part, ',')) {
        any = true;
        if (part == "never") {
            script.never = true;
        } else if (part.rfind("fail:", 0) == 0) {
            const std::string n = part.substr(5);
            // At most four digits, so stoi stays in range and cannot throw.
            if (n.empty() || n.size() > 4 || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            script.failures = std::stoi(n);
        } else {
            char* end = nullptr;
            const double s = std::strtod(part.c_str(), &end);
            // The whole part must be a number, so "2s" is refused. The range test is written as a
            // negation so that NaN fails it too.
            if (part.empty() || end != part.c_str() + part.size() || !(s >= 0 && s <= 3600)) return false;
            script.seconds = s;
        }
    }
    // Empty text yields no parts and is refused, rather than resetting the scripts to their
    // defaults.
    if (!any) return false;
    settings_.interstitialLoad = settings_.rewardedLoad = settings_.bannerLoad = script;
    // The new script replaced the rewarded one; this restores the rule that the outcome "none" has
    // no fillable load.
    if (settings_.rewarded == RewardedOutcome::NoneReady) settings_.rewardedLoad.never = true;
    return true;
}

// ---- App-open adverts ----

void AdMediation::LoadAppOpenAd(const std::string& unit,
                                std::function<void(std::shared_ptr<AppOpenAd>, const std::string&)> done) {
    // Whether the load fills is decided at the call, not after the delay. This path does not wait
    // for Initialize, and a failure arrives as a null advert with a reason.
    const bool fills = settings_.appOpenFills;
    if (!consent_) ++nonPersonalised_;
    (void)unit;
    Later(settings_.appOpenLoadDelay, [this, fills, done = std::move(done)] {
        if (!done) return;
        if (!fills) return done(nullptr, "No fill");
        auto ad = std::make_shared<AppOpenAd>();
        ad->id = nextAppOpenId_++;
        if (settings_.appOpenResponseInfo) ad->adapterSourceName = kAppOpenSourceName;
        done(ad, "");
    });
}

void AdMediation::ShowAppOpenAd(const std::shared_ptr<AppOpenAd>& ad) {
    if (!ad) return;
    // An advert can be shown once. A refusal for the other two reasons leaves its shown flag
    // unset, so it may be tried again.
    if (ad->shown || settings_.appOpenFailsToShow || IsShowingAd()) {
        const std::string reason = ad->shown ? "The ad has already been shown" : "The ad could not be presented";
        // The pending failure does not keep the advert alive: if the client lets go of it first,
        // no callback comes. A successful show holds it until onClosed has run.
        std::weak_ptr<AppOpenAd> weak = ad;
        Later(0, [weak, reason] {
            if (auto a = weak.lock(); a && a->onFailedToShow) a->onFailedToShow(reason);
        });
        return;
    }
    ad->shown = true;
    ++appOpenShown_;
    const long long micros = settings_.appOpenMicros;
    const std::string currency = settings_.appOpenCurrency;
    Later(0, [ad, micros, currency] {
        if (ad->onOpened) ad->onOpened();
        if (ad->onImpression) ad->onImpression();
        if (ad->onPaid) ad->onPaid(micros, currency);
    });
    // The app-open advert has no countdown: the viewer dismisses it after a while.
    const double dismiss = settings_.autoClose < 0 ? -1 : settings_.appOpenShowSeconds;
    // With a countdown of 0 the close button works from the start and the dismiss time begins to
    // run at once; -1 leaves closing to the button.
    Present("App-open advert", 0, true, dismiss, [this, ad](bool) {
        Later(0, [ad] {
            if (ad->onClosed) ad->onClosed();
        });
    });
}

void AdMediation::Reset() {
    // Raised first, so that jobs still waiting belong to an old generation and do nothing when
    // their time comes.
    ++generation_;
    // Destroyed directly instead of through Close, so the closing callback does not run and no
    // reward or hidden event follows.
    if (IsShowingAd() && engine::Engine::Exists()) engine::Engine::Get().Destroy(&shown_->view.Get()->gameObject());
    shown_.reset();
    if (auto* banner = bannerView_.Get(); banner && engine::Engine::Exists()) engine::Engine::Get().Destroy(banner);
    bannerView_ = {};
    settings_ = Settings{};
    sdkKey_.clear();
    consent_ = true;
    initialized_ = false;
    for (auto& u : units_) u = Unit{};
    for (auto& e : events_) e = AdUnitEvents{};
    bannerCreated_ = bannerShown_ = false;
    loads_.clear();
    rewardedShown_ = interstitialsShown_ = appOpenShown_ = nonPersonalised_ = 0;
}

}  // namespace platform
