/*
 * Chooses between out-house and in-house ads and builds the views that show the in-house ones. The
 * manager collects its providers in OnStarted, asks VornAds for the preferred source on a show
 * call, and falls back to the other side when that one has nothing ready. The full-screen views
 * share one life: Spawn builds the objects and calls Init, Start draws the ad and starts a
 * countdown, and the close button appears when it ends. Closing destroys the view and then runs
 * the caller's callback. The icon view has no countdown and takes its ad from the in-house
 * controller after a delay.
 */
#include "sdk/VornAdViews.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/VornCore.h"

#include <cmath>
#include <filesystem>
#include <fmt/format.h>

namespace vorn {

namespace {

using engine::GameObject;

GameObject* Stretched(const std::string& name, GameObject* parent) {
    auto* o = GameObject::Create(name, parent);
    // Anchors on opposite corners with a zero sizeDelta make the object fill its parent and follow
    // its size.
    o->transform.anchorMin = {0, 0};
    o->transform.anchorMax = {1, 1};
    o->transform.sizeDelta = {0, 0};
    return o;
}

GameObject* Placed(const std::string& name, GameObject* parent, engine::Vec2 anchor, engine::Vec2 size) {
    auto* o = GameObject::Create(name, parent);
    // Both anchors sit on one point, so sizeDelta is the object's own size and does not change
    // with the parent.
    o->transform.anchorMin = anchor;
    o->transform.anchorMax = anchor;
    o->transform.sizeDelta = size;
    return o;
}

engine::ui::Text* AddText(GameObject* o, const std::string& text, int size) {
    auto* t = o->AddComponent<engine::ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = engine::ui::TextAnchor::MiddleCenter;
    return t;
}

engine::ui::Button* AddButton(GameObject* parent, const std::string& name, const std::string& caption, engine::Vec2 anchor,
                              std::function<void()> onClick) {
    auto* o = Placed(name, parent, anchor, {260, 110});
    auto* img = o->AddComponent<engine::ui::Image>();
    img->color = {0.15f, 0.15f, 0.2f, 0.9f};
    auto* b = o->AddComponent<engine::ui::Button>();
    b->onClick.AddListener(std::move(onClick));
    // The caption goes on a child because the button's own object already carries the background
    // image.
    AddText(Stretched("Text", o), caption, 44)->color = {1, 1, 1, 1};
    return b;
}

// The parent a view copy goes under: the template's parent (its canvas), else the scene's root.
GameObject* ParentOf(engine::Component* viewTemplate) {
    return viewTemplate ? viewTemplate->gameObject().parent() : nullptr;
}

bool FileExists(const VornAdsData& ad) { return ad.IsAdsAvaiable(); }

// The countdown circle and its text, top-right.
void AddCountDown(GameObject* root, engine::ui::Image*& circle, engine::ui::Text*& text) {
    auto* c = Placed("CountDownCircle", root, {0.9f, 0.94f}, {120, 120});
    circle = c->AddComponent<engine::ui::Image>();
    circle->color = {1, 1, 1, 0.85f};
    // fillAmount, which the countdowns lower step by step, shows only on an image of the Filled
    // type.
    circle->type = engine::ui::ImageType::Filled;
    text = AddText(Stretched("CountDownText", c), "", 48);
    text->color = {0, 0, 0, 1};
}

}  // namespace

std::string FloatText(float value) { return fmt::format("{}", value); }

// The ad is drawn as a plain coloured area with its file name as text. Either pointer may be null,
// and that part is then skipped. The image object is switched on here, so a hidden one becomes
// visible again.
void ShowCreative(engine::ui::Image* image, engine::ui::Text* label, const VornAdsData& ad) {
    if (image) {
        image->gameObject().SetActive(true);
        image->color = {0.95f, 0.75f, 0.3f, 1};
    }
    if (label) label->text = ad.fileName;
}

// ---- Ad manager ----

void VornAdManager::OnStarted() {
    // Emptied first, so that a second run does not list the same provider twice.
    adOutHouseController.clear();
    std::vector<engine::Component*> all;
    gameObject().GetComponentsInChildren<engine::Component>(all);
    for (auto* c : all) {
        // The in-house controller is left out of the list because it is asked separately through
        // adInhouseController. Listed here, it would be taken for an out-house provider and break
        // the choice of source. The order in which components are found becomes the order in which
        // providers are tried.
        if (dynamic_cast<AdInhouseController*>(c)) continue;
        if (auto* p = dynamic_cast<ads::IAdsInterface*>(c)) adOutHouseController.push_back(p);
    }
}

bool VornAdManager::IsRewardVideoAdsReady() {
    for (auto* p : adOutHouseController)
        if (p->IsVideoRewardAdsReady()) return true;
    return adInhouseController && adInhouseController->IsVideoRewardAdsReady();
}

bool VornAdManager::IsInterstitialReady() {
    for (auto* p : adOutHouseController)
        if (p->IsInterstitialAdsReady()) return true;
    return adInhouseController && adInhouseController->IsInterstitialAdsReady();
}

bool VornAdManager::CanShowAds(const std::string&) { return true; }

bool VornAdManager::ShowVideoAdsOutHouse(const std::function<void()>& onReward, const std::function<void()>& onClosed) {
    // The first ready provider in list order gets the request and the search stops there, so one
    // call shows one ad at most. False means that nothing was started and neither callback was
    // handed on, which lets the caller try the other side with the same pair.
    for (auto* p : adOutHouseController)
        if (p->IsVideoRewardAdsReady()) {
            p->ShowVideoAds(onReward, onClosed);
            return true;
        }
    return false;
}

bool VornAdManager::ShowVideoAdsInHouse(const std::function<void()>& onReward, const std::function<void()>& onClosed) {
    if (!adInhouseController || !adInhouseController->IsVideoRewardAdsReady()) return false;
    adInhouseController->ShowVideoAds(onReward, onClosed);
    return true;
}

bool VornAdManager::ShowInterstitialOutHouse(const std::function<void()>& onShown, const std::function<void()>& onClosed) {
    for (auto* p : adOutHouseController)
        if (p->IsInterstitialAdsReady()) {
            // onClosed is handed to the provider, while onShown is run here as soon as the
            // provider's call returns.
            p->ShowInterstitial(onClosed);
            if (onShown) onShown();
            return true;
        }
    return false;
}

bool VornAdManager::ShowInterstitialInHouse(const std::function<void()>& onShown, const std::function<void()>& onClosed) {
    if (!adInhouseController || !adInhouseController->IsInterstitialAdsReady()) return false;
    adInhouseController->ShowInterstitial(onClosed);
    if (onShown) onShown();
    return true;
}

void VornAdManager::ShowVideoAds(std::function<void()> onReward, std::function<void()> onClosed) {
    // Without an in-house controller there is nothing to choose between, so the source is not
    // asked for.
    if (!adInhouseController) {
        ShowVideoAdsOutHouse(onReward, onClosed);
        return;
    }
    // The lambda keeps its own copy of alive_ and reads it before it touches a member, so an
    // answer arriving after the flag went down does nothing. The callbacks are captured by value
    // because this function may have returned by then.
    VornAds::GetAdSource(static_cast<int>(CurrentVideoType()), [this, alive = alive_, onReward, onClosed](int32_t source) {
        if (!*alive) return;
        if (source == static_cast<int32_t>(AdSourceType::InHouse)) {
            if (ShowVideoAdsInHouse(onReward, onClosed)) return;
            // The in-house ad was wanted but not ready, so a load is started for a later request,
            // and this one goes to the out-house providers.
            if (adInhouseController) adInhouseController->LoadRewardedVideo();
            ShowVideoAdsOutHouse(onReward, onClosed);
            return;
        }
        if (ShowVideoAdsOutHouse(onReward, onClosed)) return;
        // The show is tried first, and the load starts only if it failed. If neither side is
        // ready, this request ends with the load and runs neither callback.
        if (!ShowVideoAdsInHouse(onReward, onClosed) && adInhouseController) adInhouseController->LoadRewardedVideo();
    });
}

void VornAdManager::ShowInterstitial(std::function<void()> onShown, std::function<void()> onClosed) {
    if (!adInhouseController) {
        ShowInterstitialOutHouse(onShown, onClosed);
        return;
    }
    VornAds::GetAdSource(static_cast<int>(CurrentInterstitialType()), [this, alive = alive_, onShown, onClosed](int32_t source) {
        if (!*alive) return;
        if (source == static_cast<int32_t>(AdSourceType::InHouse)) {
            if (ShowInterstitialInHouse(onShown, onClosed)) return;
            if (adInhouseController) adInhouseController->LoadInterstitial();
            ShowInterstitialOutHouse(onShown, onClosed);
            return;
        }
        // Same fallback as for rewarded video, with a warning logged for each side that had
        // nothing to show. The core may be absent, in which case the ad logic runs on without the
        // log lines.
        if (ShowInterstitialOutHouse(onShown, onClosed)) return;
        auto* core = VornCoreBase::GetInstance();
        if (core) core->LogWarning("No Ads OutHouse");
        if (ShowInterstitialInHouse(onShown, onClosed)) return;
        if (core) core->LogWarning("No Ads Inhouse");
        if (adInhouseController) adInhouseController->LoadInterstitial();
    });
}

// ---- Icon ----

void VornAdsIcon::Start() { StartRoutine(Appear()); }

engine::Routine VornAdsIcon::Appear() {
    // Hidden until an available ad is there, so no empty frame shows during the delay or after an
    // early exit below.
    if (iconBackground) iconBackground->SetActive(false);
    co_await engine::WaitRealtime(delay);
    // Looked up after the wait, so a controller that came up during the delay is still found.
    auto* controller = AdInhouseController::Instance();
    if (!controller) co_return;
    adsData = controller->GetAdsData(static_cast<int>(VornAdsType::Icon));
    // With no icon ad at hand a load is requested and the routine ends. It does not wait for the
    // result, so this icon stays hidden unless Appear is run again.
    if (!adsData) {
        controller->LoadIconAd();
        co_return;
    }
    controller->OnShowIconAd([this](const VornAdsData& ad) {
        if (ad.IsAdsAvaiable()) {
            ShowCreative(adsImage, label, ad);
            if (iconBackground) iconBackground->SetActive(true);
        } else if (iconBackground) {
            iconBackground->SetActive(false);
        }
    });
}

void VornAdsIcon::OnClickAds() {
    // adsData stays empty until Appear has found an ad, so an earlier click does nothing.
    if (!adsData) return;
    VornAds::ActionAds(static_cast<int>(AdsActionType::Click), static_cast<int>(adsData->type), adsData->id);
    AdInhouseController::OpenInstallLink(adsData->urlRedirect);
}

// ---- Full-screen image ----

VornInterstitialAds* VornInterstitialAds::Spawn(VornInterstitialAds* viewTemplate, const VornAdsData& ad, std::function<void()> closed) {
    auto* root = Stretched(ad.type == VornAdsType::AdFullLandscape ? "VornInterstitialLandscape" : "VornInterstitialPortrait",
                           ParentOf(viewTemplate));
    root->AddComponent<engine::ui::Image>()->color = {0, 0, 0, 0.85f};
    auto* view = root->AddComponent<VornInterstitialAds>();
    // The template supplies only its wait time and its parent; the objects are built anew below.
    // Without a template the component's default wait time stays.
    if (viewTemplate) view->waitTime = viewTemplate->waitTime;
    auto* picture = Placed("AdsImage", root, {0.5f, 0.5f}, {900, 1400});
    view->adsImage = picture->AddComponent<engine::ui::Image>();
    auto* tap = picture->AddComponent<engine::ui::Button>();
    tap->onClick.AddListener([view] { view->OnClickAds(); });
    view->label = AddText(Stretched("Name", picture), "", 44);
    view->label->color = {0.1f, 0.1f, 0.1f, 1};
    AddCountDown(root, view->countDownCircle, view->countDownText);
    // The close button has the same anchor as the countdown circle. CountDown shows one of them at
    // a time, so they do not cover each other.
    view->closeBtn = AddButton(root, "CloseButton", "Close", {0.9f, 0.94f}, [view] { view->OnClickClose(); });
    // Start draws from adsData, so Init has to fill it before Start runs.
    view->Init(ad, std::move(closed));
    return view;
}

void VornInterstitialAds::Init(const VornAdsData& ad, std::function<void()> closed) {
    adsData = ad;
    onClose = std::move(closed);
}

void VornInterstitialAds::Start() {
    if (adsData && FileExists(*adsData)) ShowCreative(adsImage, label, *adsData);
    else if (adsImage) adsImage->gameObject().SetActive(false);
    StartRoutine(CountDown());
}

engine::Routine VornInterstitialAds::CountDown() {
    eslapseTime = 0;
    if (closeBtn) closeBtn->gameObject().SetActive(false);
    if (countDownCircle) countDownCircle->gameObject().SetActive(true);
    // Time is counted in passes of one second, not measured. A waitTime of 5 shows 5, 4, 3, 2, 1
    // and then the close button. With 0 or less the loop is skipped, so the division by waitTime
    // is not reached and the button appears at once.
    while (eslapseTime < waitTime) {
        if (countDownText) countDownText->text = std::to_string(static_cast<int>(std::floor(waitTime - eslapseTime)));
        if (countDownCircle) countDownCircle->fillAmount = 1 - eslapseTime / waitTime;
        co_await engine::WaitRealtime(1.0);
        eslapseTime += 1;
    }
    if (countDownCircle) countDownCircle->gameObject().SetActive(false);
    if (closeBtn) closeBtn->gameObject().SetActive(true);
}

void VornInterstitialAds::OnClickAds() {
    if (!adsData) return;
    VornAds::ActionAds(static_cast<int>(AdsActionType::Click), static_cast<int>(adsData->type), adsData->id);
    if (auto* c = AdInhouseController::Instance()) c->OnClickAd(*adsData);
}

void VornInterstitialAds::OnClickClose() {
    if (auto* c = AdInhouseController::Instance(); c && adsData) c->OnCLoseAd(*adsData);
    // Copied to a local because the member belongs to the view destroyed on the next line. The
    // callback runs last, when the view has already been given up.
    auto closed = onClose;
    engine::Engine::Get().Destroy(&gameObject());
    if (closed) closed();
}

// ---- Video ----

VornVideoAds* VornVideoAds::Spawn(VornVideoAds* viewTemplate, const VornAdsData& ad, std::function<void()> reward,
                                  std::function<void()> closed) {
    auto* root = Stretched(ad.type == VornAdsType::VideoAdLandscape ? "VornVideoLandscape" : "VornVideoPortrait", ParentOf(viewTemplate));
    root->AddComponent<engine::ui::Image>()->color = {0, 0, 0, 1};
    auto* view = root->AddComponent<VornVideoAds>();
    if (viewTemplate) {
        view->waitTime = viewTemplate->waitTime;
        // Start reads these two sizes to set renderTexture, which is true only if both are above
        // 0.
        view->width = viewTemplate->width;
        view->height = viewTemplate->height;
    }
    auto* player = Placed("VideoPlayer", root, {0.5f, 0.55f}, {1000, 1300});
    view->videoPlayer = player->AddComponent<engine::ui::Image>();
    view->videoPlayer->color = {0.2f, 0.2f, 0.25f, 1};
    player->AddComponent<engine::ui::Button>()->onClick.AddListener([view] { view->OnClickAds(); });
    view->label = AddText(Stretched("Name", player), "", 44);
    view->label->color = {0.1f, 0.1f, 0.1f, 1};
    AddCountDown(root, view->countDownCircle, view->countDownText);
    view->closeBtn = AddButton(root, "CloseButton", "Close", {0.9f, 0.94f}, [view] { view->OnClickClose(); });
    view->installBtn = AddButton(root, "InstallButton", "Install", {0.5f, 0.08f}, [view] { view->OnClickAds(); });
    // Hidden until the countdown ends. It calls the same handler as a tap on the picture, which
    // works from the start.
    view->installBtn->gameObject().SetActive(false);
    view->Init(ad, std::move(reward), std::move(closed));
    return view;
}

void VornVideoAds::Init(const VornAdsData& ad, std::function<void()> reward, std::function<void()> closed) {
    adsData = ad;
    onUserEarnedReward = std::move(reward);
    onClose = std::move(closed);
}

void VornVideoAds::Start() {
    if (adsData && FileExists(*adsData)) {
        // The still frame stands where the decoded video would be drawn.
        renderTexture = width > 0 && height > 0;
        ShowCreative(videoPlayer, label, *adsData);
    }
    StartRoutine(CountDown());
}

engine::Routine VornVideoAds::CountDown() {
    eslapseTime = 0;
    if (closeBtn) closeBtn->gameObject().SetActive(false);
    // A waitTime of 2.5 takes three full waits: the text shows 2.5, 1.5 and 0.5, the fill 1, 0.6
    // and 0.2, and the loop ends when the count reaches 3.
    while (eslapseTime < waitTime) {
        if (countDownText) countDownText->text = FloatText(waitTime - eslapseTime);
        if (countDownCircle) countDownCircle->fillAmount = 1 - eslapseTime / waitTime;
        co_await engine::WaitRealtime(1.0);
        eslapseTime += 1;
    }
    // The view is brought to its final state before the reward callback, the last step, so nothing
    // here depends on what that callback does. Since the close button was hidden until now, it
    // cannot end the view before the reward is due.
    if (countDownCircle) countDownCircle->gameObject().SetActive(false);
    if (closeBtn) closeBtn->gameObject().SetActive(true);
    if (installBtn) installBtn->gameObject().SetActive(true);
    // The reward follows the countdown whether or not the video played.
    if (onUserEarnedReward) onUserEarnedReward();
}

void VornVideoAds::OnClickAds() {
    if (!adsData) return;
    VornAds::ActionAds(static_cast<int>(AdsActionType::Click), static_cast<int>(adsData->type), adsData->id);
    if (auto* c = AdInhouseController::Instance()) c->OnClickAd(*adsData);
}

void VornVideoAds::OnClickClose() {
    renderTexture = false;
    auto closed = onClose;
    // The ad and the callback are copied before Destroy because both are used after it. Here the
    // controller hears of the close once the view is given up, while the full-screen image reports
    // it before.
    const auto ad = adsData;
    engine::Engine::Get().Destroy(&gameObject());
    if (auto* c = AdInhouseController::Instance(); c && ad) c->OnCLoseAd(*ad);
    if (closed) closed();
}

}  // namespace vorn
