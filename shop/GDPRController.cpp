/*
 * Runs the consent step at start-up. ShowUMP hands over any stored answer, starts the mediation
 * network and sets a time limit; whichever ends first goes through Finish, which sets doneLoaded
 * and calls ShowATT. That opens the popup if consent is still needed, and the popup's Answer
 * stores the choice and passes it to the services. g_attempt ties late callbacks to their own
 * start, and g_popup keeps a second popup from opening.
 */
#include "shop/GDPRController.h"

#include "engine/Animator.h"
#include "engine/Delayed.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "platform/AdMediation.h"
#include "platform/AnalyticsService.h"
#include "platform/SystemLinks.h"
#include "shop/AdsController.h"
#include "shop/MediationController.h"

namespace game {

bool GDPRController::doneLoaded = false;

namespace {
unsigned g_attempt = 0;  // a late answer of an earlier attempt must not end a newer one
constexpr double kCloseSeconds = 0.5;
engine::Handle<GDPRPopup> g_popup;

// Each attempt finishes once. If ShowUMP runs twice, g_attempt is 2 and the timeout of attempt 1
// returns here; within one attempt doneLoaded turns away the slower of ready and timeout.
void Finish(unsigned attempt, const char* how) {
    if (attempt != g_attempt || GDPRController::doneLoaded) return;
    GDPRController::doneLoaded = true;
    engine::Log().info("It's doneLoaded ({})", how);
    GDPRController::ShowATT();
}

// -1 stands for never answered, which must stay distinct from 0 for declined.
int StoredAnswer() { return engine::Settings::Instance().GetInt(GDPRPopup::GDPR, -1); }
}  // namespace

void GDPRController::PassAnswer(bool agreed) {
    platform::AdMediation::Instance().SetHasUserConsent(agreed);
    platform::AnalyticsService::Instance().SetConsent(agreed);
}

void GDPRController::ApplyStoredAnswer() {
    const int stored = StoredAnswer();
    // Any value other than 0 or 1 is not passed on, so an unanswered popup is not reported as a
    // refusal.
    if (stored == 0 || stored == 1) PassAnswer(stored == 1);
}

void GDPRController::ShowUMP() {
    doneLoaded = false;
    const unsigned attempt = ++g_attempt;
    // Comes before the network is initialized, so a known answer is in place when it starts.
    ApplyStoredAnswer();
    AdsController::Instance();  // the facade makes the network's client
    auto ready = [attempt] { Finish(attempt, "mediation ready"); };
    if (auto* client = MediationController::Instance()) client->InitSDK(ready);
    else platform::AdMediation::Instance().Initialize(ready);
    // The network may never answer: the loader goes on after 30 s all the same.
    engine::RunAfterRealtime(kTimeoutSeconds, [attempt] { Finish(attempt, "timed out"); });
}

void GDPRController::ShowATT() {
    engine::RunAfterRealtime(0, [] {
        // Checked inside the delayed call, so it sees the state of that moment. A stored 0 is no
        // consent: a player at UTC+1 who declined gets the popup again on a later start.
        if (GDPRPopup::IsUserAllowAdsConsent() || GDPRPopup::Current()) return;
        if (!engine::Templates::Exists(GDPRPopup::kTemplate)) {
            engine::Log().warn("no template {}", GDPRPopup::kTemplate);
            return;
        }
        // A screen of its own that outlives the start-up scene.
        if (engine::GameObject* popup = engine::Templates::Instantiate(GDPRPopup::kTemplate))
            engine::Engine::Get().DontDestroyOnLoad(popup);
    });
}

double GDPRPopup::UtcOffsetHours() {
    // Without an engine the offset counts as 0, which lies inside the popup's range, so consent is
    // not assumed.
    if (!engine::Engine::Exists()) return 0;
    return engine::Engine::Get().clock().UtcOffsetSeconds() / 3600.0;
}

bool GDPRPopup::IsUserAllowAdsConsent(int gdpr, double utcOffsetHours) {
    if (gdpr == 1) return true;
    // Both ends belong to the popup's range: exactly 0 and exactly 3 give false, 3.5 gives true.
    return utcOffsetHours < 0 || utcOffsetHours > 3;
}

bool GDPRPopup::IsUserAllowAdsConsent() { return IsUserAllowAdsConsent(StoredAnswer(), UtcOffsetHours()); }

bool GDPRPopup::CanDisplayGDPRPopup() {
    const double h = UtcOffsetHours();
    return StoredAnswer() == -1 && h >= 0 && h <= 3;
}

GDPRPopup* GDPRPopup::Current() { return g_popup.Get(); }

void GDPRPopup::Start() {
    g_popup = engine::Handle<GDPRPopup>(this);
    if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>(); animator && animator->HasClip("Appear"))
        animator->Play("Appear");
}

void GDPRPopup::OnDestroy() {
    // Cleared only if it still names this popup, so a late destroy cannot wipe the handle of a
    // newer one.
    if (g_popup.Get() == this) g_popup = {};
}

// The first press counts. The buttons stay alive for kCloseSeconds after it, and without answered_
// a second press could overwrite the stored choice.
void GDPRPopup::Answer(int value) {
    if (answered_) return;
    answered_ = true;
    auto& settings = engine::Settings::Instance();
    settings.SetInt(GDPR, value);
    settings.Save();
    GDPRController::PassAnswer(value == 1);
    if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>(); animator && animator->HasClip("Disappear"))
        animator->Play("Disappear");
    engine::Engine::Get().Destroy(&gameObject(), kCloseSeconds);
}

void GDPRPopup::OnClickAgree() { Answer(1); }
void GDPRPopup::OnClickDeny() { Answer(0); }
void GDPRPopup::OnclickPrivacy() { platform::SystemLinks::Open(privacy); }

void RegisterConsentComponents() {
    // Answer is not registered, so template buttons reach it only through the agree and deny
    // handlers.
    engine::Templates::Register<GDPRPopup>("GDPRPopup")
        .Field("privacy", &GDPRPopup::privacy)
        .Method("OnClickAgree", &GDPRPopup::OnClickAgree)
        .Method("OnClickDeny", &GDPRPopup::OnClickDeny)
        .Method("OnclickPrivacy", &GDPRPopup::OnclickPrivacy);
}

}  // namespace game
