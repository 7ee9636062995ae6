/*
 * Runs the small pop-ups: feedback, rating, languages, messages, the offline notice and the toast.
 * `Create` builds them from templates by name, and the names bound in `RegisterSmallPanels` lead
 * button taps to the methods. `StandardClose` destroys a panel only after a delay, so a closing
 * panel can still be tapped and the handlers have to cope with that. `BasePanel` keeps one shared
 * stack on which an `OnShow` needs one matching `OnHide`, as in the rating panel. The toast is
 * switched off and reused instead of destroyed.
 */
#include "foundation/ui/SmallPanels.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "engine/ui/Geometry.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/SupportMail.h"
#include "foundation/TopBarController.h"
#include "foundation/services/ShopSeam.h"
#include "platform/DeviceInfo.h"
#include "platform/SystemLinks.h"

#include <algorithm>
#include <system_error>

namespace game {

using engine::GameObject;

namespace {
void PlaySound(const std::string& clip) {
    if (auto* audio = AudioController::Instance(); audio && !clip.empty()) audio->PlaySoundGamePlay(clip);
}

engine::Animator* FirstAnimator(GameObject& go) { return go.GetComponentInChildren<engine::Animator>(); }

void PlayClip(engine::Animator* animator, const char* clip) {
    if (animator && animator->HasClip(clip)) animator->Play(clip);
}

// The existence check comes first, so a missing template ends in a warning and null, which callers
// have to check or pass on.
GameObject* Create(const std::string& templateName, GameObject* parent) {
    if (templateName.empty() || !engine::Templates::Exists(templateName)) {
        engine::Log().warn("no template {}", templateName);
        return nullptr;
    }
    return engine::Templates::Instantiate(templateName, parent);
}
}  // namespace

void StandardClose(GameObject& panel) {
    // A panel already on its way out is left alone, so a second tap neither restarts the clip nor
    // schedules another destruction.
    if (panel.IsDestroying()) return;
    PlayClip(FirstAnimator(panel), "Disappear");
    engine::Engine::Get().Destroy(&panel, kCloseSeconds);
}

// ---- Panel stack ----

std::optional<std::vector<BasePanel::Entry>>& BasePanel::Stack() {
    // No value means that no stack was made yet or that it was forgotten; an empty vector is a
    // stack with nothing on it. `OnShow` makes one when needed.
    static std::optional<std::vector<Entry>> stack;
    return stack;
}

const std::optional<std::vector<BasePanel::Entry>>& BasePanel::CurrentUI() { return Stack(); }
void BasePanel::ForgetStack() { Stack().reset(); }
void BasePanel::ClearStack() { Stack() = std::vector<Entry>(); }

void BasePanel::OnShow(PanelType type) {
    if (type != PanelType::none) panelType = type;
    auto& stack = Stack();
    if (!stack) stack.emplace();
    // A tutorial on top keeps every other panel off the stack.
    if (!stack->empty() && stack->back().type == PanelType::Tutorial) return;
    stack->push_back({engine::Handle<BasePanel>(this), panelType});
}

void BasePanel::OnHide() {
    auto& stack = Stack();
    if (!stack || stack->empty()) return;
    // A panel shown over a tutorial was never pushed, so its hide must not pop the tutorial.
    if (stack->back().type == PanelType::Tutorial && panelType != PanelType::Tutorial) return;
    // Panels must therefore hide in the reverse order of showing, once per show.
    stack->pop_back();  // the top one, whichever it is
}

bool BasePanel::IsShowing(PanelType type) {
    const auto& stack = Stack();
    if (!stack) return false;
    return std::any_of(stack->begin(), stack->end(), [type](const Entry& e) { return e.type == type; });
}

BasePanel* BasePanel::GetCurrentBasePanel() {
    const auto& stack = Stack();
    if (!stack || stack->empty()) return nullptr;
    return stack->back().panel.Get();
}

// ---- Feedback ----

GameObject* FeedbackController::Spawn(const std::string& templateName, GameObject* parent) {
    return Create(templateName, parent);
}

void FeedbackController::Start() {
    PlayClip(FirstAnimator(gameObject()), "Appear");
    PlaySound(popUpClip);
}

void FeedbackController::OnClickSendEmail() {
    platform::SystemLinks::Open(BuildSupportMail(CurrentSupportMailFacts(), support::kFeedbackSeparator));
    StandardClose(gameObject());
}

void FeedbackController::OnClickClose() { StandardClose(gameObject()); }

// ---- Rating ----

GameObject* RateUsController::Spawn(const std::string& templateName, GameObject* parent, bool forceSpawn) {
    // Only a stored 5 or more stops the question; a lower rating, or none (read as 0), lets the
    // panel come up again.
    if (!forceSpawn && engine::Settings::Instance().GetInt(kRatingKey, 0) >= 5) return nullptr;
    return Create(templateName, parent);
}

std::string RateUsController::StoreUrl() const { return StoreLink(); }

void RateUsController::Start() {
    PlayClip(star.Get(), "StarFlash");
    PlaySound(popUpClip);
    currentStar = 0;
    OnShow(PanelType::RateUsController);
}

void RateUsController::OnClickStar(int starCount) {
    currentStar = std::clamp(starCount, 0, 5);
    for (size_t i = 0; i < stars.size(); ++i) {
        GameObject* s = stars[i].Get();
        if (!s) continue;
        // Entry 1 of `imageMats` colours the chosen stars and entry 0 the rest: a count of 3 gives
        // entry 1 to indices 0 to 2. A missing or unreadable colour leaves the star as it is.
        const size_t mat = static_cast<int>(i) < currentStar ? 1 : 0;
        if (auto* img = s->GetComponent<engine::ui::Image>(); img && mat < imageMats.size())
            if (auto c = engine::ui::ParseHexColor(imageMats[mat])) img->color = *c;
    }
    if (auto* go = goBtn.Get()) go->SetActive(currentStar == 5);
    if (auto* fb = feedBackBtn.Get()) fb->SetActive(currentStar < 5);
    PlayClip(star.Get(), "StarIdle");
}

// Made under this panel's parent, not under the panel itself, which is about to be destroyed.
void RateUsController::OpenFeedback() { FeedbackController::Spawn(feedBackPanelTemplate, gameObject().parent()); }

void RateUsController::OnClick5Stars() {
    if (hiding_) return;
    auto& settings = engine::Settings::Instance();
    // Stores 5 whatever stars are lit, and saves before the store opens so that the rating is kept
    // even if the player does not return.
    settings.SetInt(kRatingKey, 5);
    settings.Save();
    platform::SystemLinks::Open(StoreUrl());
    OnHide();
}

void RateUsController::OnClick4Stars() {
    // Checked before `OpenFeedback`, or a second tap during the fade would open a second feedback
    // panel. No rating is stored on this path.
    if (hiding_) return;
    OpenFeedback();
    OnHide();
}

void RateUsController::OnClickContinue() {
    if (hiding_) return;
    auto& settings = engine::Settings::Instance();
    settings.SetInt(kRatingKey, currentStar);
    settings.Save();
    if (currentStar > 4) platform::SystemLinks::Open(StoreUrl());
    else OpenFeedback();
    OnHide();
}

void RateUsController::OnClickClose() { OnHide(); }

void RateUsController::OnHide() {
    // A second tap while the panel fades would pop another panel off the stack.
    if (hiding_) return;
    hiding_ = true;
    // The qualified name reaches the base's pop; a plain `OnHide()` would come back here, meet
    // `hiding_` and leave the entry on the stack.
    BasePanel::OnHide();
    StandardClose(gameObject());
    auto* dc = DataController::Instance();
    if (dc && dc->isInitData && dc->Level() == kStarterPackLevel) StartRoutine(StarterPackLater());
}

engine::Routine RateUsController::StarterPackLater() {
    co_await engine::WaitSeconds(kStarterPackDelay);
    auto* dc = DataController::Instance();
    // Asked again after the wait, because the data controller may be gone or the level changed
    // meanwhile.
    if (!dc || dc->Level() != kStarterPackLevel) co_return;
    auto& offers = Service<IOffers>::Get();
    if (offers.IsStarterPackActive())
        if (auto* bar = TopBarController::Find())
            if (auto* icon = bar->goStarterPackIcon.Get()) icon->SetActive(true);
    offers.OpenStarterPack();
}

// ---- Languages ----

std::vector<std::string> LanguagesPanel::AvailableLanguages() {
    std::vector<std::string> out;
    std::error_code ec;
    const auto dir = engine::Files::DataPath() / "lang";
    // The `error_code` forms do not throw: a missing folder gives an empty list, and a failed step
    // ends the walk with the names found so far.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const auto& p = it->path();
        if (p.extension() == ".json" && it->is_regular_file(ec)) out.push_back(p.stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void LanguagesPanel::Start() {
    PlayClip(gameObject().GetComponent<engine::Animator>(), "Appear");
    GameObject* list = content.Get();
    if (!list) return;
    for (const auto& language : AvailableLanguages()) {
        GameObject* row = Create(elementTemplate, list);
        // The rows share one template, so after one failure the rest would fail too; stopping also
        // keeps the warning to one.
        if (!row) break;
        row->name = language;
        // Has to be in place before the row's `Start`, which shows it and compares it with the
        // current language.
        if (auto* element = row->GetComponentInChildren<LanguageElement>()) element->language = language;
    }
}

void LanguagesPanel::OnClickClose() {
    PlayClip(gameObject().GetComponent<engine::Animator>(), "Disappear");
    GameObject* target = gameObject().parent() ? gameObject().parent() : &gameObject();
    if (!target->IsDestroying()) engine::Engine::Get().Destroy(target, kCloseSeconds);
}

void LanguageElement::Start() {
    if (auto* t = label.Get()) t->text = language;
    // Set without notifying, so showing the current choice does not run `OnToggleClick`.
    if (auto* t = toggle.Get()) t->SetIsOnWithoutNotify(engine::Localization::CurrentLanguage() == language);
    isInited = true;
}

void LanguageElement::OnToggleClick(bool state) {
    // Ignores events before `Start`, a row being switched off and a tap on the language in use, so
    // texts load only for a real change.
    if (!isInited || !state || engine::Localization::CurrentLanguage() == language) return;
    if (!engine::Localization::LoadLanguage(language)) engine::Log().warn("language {} has no texts", language);
}

// ---- Message, no connection, coming soon ----

GameObject* MessagePanel::Spawn(const std::string& message) {
    GameObject* panel = Create(kTemplate, nullptr);
    if (!panel) return nullptr;
    if (auto* mp = panel->GetComponentInChildren<MessagePanel>())
        if (auto* t = mp->messageText.Get()) t->text = message.substr(0, kMaxMessage);
    return panel;
}

void MessagePanel::OnClickClose() { StandardClose(gameObject()); }

bool NoInternetPanel::ShowIfOffline() {
    if (platform::Network::IsReachable()) return false;
    // False also comes back when offline but without the template, so it does not prove that there
    // is a connection.
    return Create(kTemplate, nullptr) != nullptr;
}

void NoInternetPanel::OnClickHide() {
    GameObject& go = gameObject();
    if (!go.IsDestroying()) engine::Engine::Get().Destroy(&go);
}

// ---- Toast ----

InGameNotification* InGameNotification::Toast(const std::string& text) {
    // One toast serves all calls and is made again only when the last one is gone or being
    // destroyed. If that fails, the next call tries again.
    static engine::Handle<InGameNotification> shared;
    InGameNotification* toast = shared.Get();
    if (!toast || toast->gameObject().IsDestroying()) {
        GameObject* go = Create(kTemplate, nullptr);
        toast = go ? go->GetComponentInChildren<InGameNotification>() : nullptr;
        shared = engine::Handle<InGameNotification>(toast);
    }
    if (toast) toast->OnShow(text);
    return toast;
}

void InGameNotification::OnShow(const std::string& text) {
    gameObject().SetActive(true);
    // A notice that comes while the last one fades out must not be switched off by that fade.
    StopAllRoutines();
    // Left set, it would make the next `OnHide` return at once and the notice would stay up.
    isClosing = false;
    PlayClip(ani.Get(), "NotiOn");
    if (auto* t = txtNotification.Get()) t->text = text;
    StartRoutine(HideLater());
}

engine::Routine InGameNotification::HideLater() {
    co_await engine::WaitSeconds(kShowSeconds);
    // `OnHide` stops all routines, this one included, so no further step belongs after this call.
    OnHide();
}

void InGameNotification::OnHide() {
    if (isClosing) return;
    // Cancels the pending `HideLater` after an early tap. It has to come before `DisableLater`
    // starts, or it would cancel that too.
    StopAllRoutines();
    isClosing = true;
    PlayClip(ani.Get(), "NotiOff");
    StartRoutine(DisableLater());
}

engine::Routine InGameNotification::DisableLater() {
    co_await engine::WaitSeconds(kHideSeconds);
    Disable();
}

// Switched off rather than destroyed, so that `Toast` finds it again through its handle.
void InGameNotification::Disable() { gameObject().SetActive(false); }

// ---- Registration ----

void RegisterSmallPanels() {
    using engine::Templates;
    Templates::Register<FeedbackController>("FeedbackController")
        .Field("popUpClip", &FeedbackController::popUpClip)
        .Method("OnClickSendEmail", &FeedbackController::OnClickSendEmail)
        .Method("OnClickClose", &FeedbackController::OnClickClose);
    using R = RateUsController;
    auto rate = Templates::Register<R>("RateUsController");
    rate.Field("stars", &R::stars)
        .Field("imageMats", &R::imageMats)
        .Field("star", &R::star)
        .Field("goBtn", &R::goBtn)
        .Field("feedBackBtn", &R::feedBackBtn)
        .Field("feedBackPanelTemplate", &R::feedBackPanelTemplate)
        .Field("popUpClip", &R::popUpClip)
        .Method("OnClick5Stars", &R::OnClick5Stars)
        .Method("OnClick4Stars", &R::OnClick4Stars)
        .Method("OnClickContinue", &R::OnClickContinue)
        .Method("OnClickClose", &R::OnClickClose);
    // Binds `OnClickStar1` to `OnClickStar5`, one method per star. `i` must be captured by value:
    // a reference would point to a loop variable that is gone by the time of a tap.
    for (int i = 1; i <= 5; ++i)
        rate.Method("OnClickStar" + std::to_string(i), std::function<void(R&)>([i](R& r) { r.OnClickStar(i); }));
    Templates::Register<LanguageElement>("LanguageElement")
        .Field("language", &LanguageElement::language)
        .Field("toggle", &LanguageElement::toggle)
        .Field("label", &LanguageElement::label)
        .Method("OnToggleClick", &LanguageElement::OnToggleClick);
    Templates::Register<LanguagesPanel>("LanguagesPanel")
        .Field("content", &LanguagesPanel::content)
        .Field("elementTemplate", &LanguagesPanel::elementTemplate)
        .Method("OnClickClose", &LanguagesPanel::OnClickClose);
    Templates::Register<MessagePanel>("MessagePanel")
        .Field("messageText", &MessagePanel::messageText)
        .Method("OnClickClose", &MessagePanel::OnClickClose);
    Templates::Register<NoInternetPanel>("NoInternetPanel").Method("OnClickHide", &NoInternetPanel::OnClickHide);
    Templates::Register<InGameNotification>("InGameNotification")
        .Field("ani", &InGameNotification::ani)
        .Field("txtNotification", &InGameNotification::txtNotification)
        .Method("OnHide", std::function<void(InGameNotification&)>([](InGameNotification& n) { n.OnHide(); }));
    Templates::Register<ComingSoonCanvasScript>("ComingSoonCanvasScript")
        .Method("OnCloseClick", &ComingSoonCanvasScript::OnCloseClick);
}

}  // namespace game
