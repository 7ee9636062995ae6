/*
 * Shows cached creatives in three views built on PeltAdsView: a full-screen image, a rewarded
 * video and a main-screen icon. Pictures reach the screen as sprites whose name carries the file's
 * stamp; CreativeSprite builds the name and DrawCreative takes it apart and decodes the file. The
 * image view stops game time and has to give it back on every way out, while the video counts down
 * to its reward with the game running. A click opens the campaign's link and is reported when the
 * application resumes.
 */
#include "shop/PeltAdsViews.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/GameTime.h"
#include "platform/DeviceInfo.h"
#include "platform/SystemLinks.h"
#include "shop/PeltAdsController.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace fs = std::filesystem;

namespace {

// Shared by CreativeSprite, which puts it before each name, and InstallCreativePictures, which
// registers DrawCreative for it; the two must agree.
constexpr const char* kPicturePrefix = "promo_";

// A handle whose object is gone is skipped, so a template may leave a part out.
void SetActive(const engine::Handle<engine::GameObject>& h, bool on) {
    if (auto* go = h.Get()) go->SetActive(on);
}

engine::ui::Image* ImageOf(const engine::Handle<engine::GameObject>& h) {
    auto* go = h.Get();
    return go ? go->GetComponent<engine::ui::Image>() : nullptr;
}

// The report takes the type as a number: "7" gives 7, while an empty, longer or non-digit type
// gives 0.
int TypeNumber(const std::string& type) { return type.size() == 1 && type[0] >= '0' && type[0] <= '9' ? type[0] - '0' : 0; }

// The file's version in a sprite name: a creative downloaded again under the same name is a new
// picture, not the one the sprite and texture caches hold.
std::optional<std::string> FileStamp(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link is not a regular file here and gets
    // no stamp.
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    const auto time = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    // The mask keeps the time non-negative, so the stamp holds digits and one dash. It must never
    // contain a dot, because DrawCreative splits the sprite name at the last one.
    return std::to_string(size) + "-" + std::to_string(static_cast<long long>(time.time_since_epoch().count() & 0x7FFFFFFFFFFF));
}

// Decodes a cached image creative for the sprite "promo_<name>.<stamp>": only a plain name inside
// the cache folder, the file as stamped, within the image byte cap, whose header claims at most
// the pixel cap, and a decoded picture within the cap too.
std::optional<engine::Picture> DrawCreative(const std::string& rest) {
    // Split at the last dot because the file name has dots too: "a.png.1200-55" gives the name
    // "a.png" and the stamp "1200-55".
    const auto dot = rest.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string name = rest.substr(0, dot);
    if (!promo::IsPlainCreativeName(name) || name.ends_with(".mp4")) return std::nullopt;
    const fs::path path = AdsElement::CacheFolder() / name;
    // A missing file has no stamp and so differs from any text: one test refuses both a vanished
    // file and a name made before the file was replaced.
    if (FileStamp(path) != rest.substr(dot + 1)) return std::nullopt;
    std::error_code ec;
    // The size is tested before reading, so an oversized file is not loaded into memory. file_size
    // runs first and sets ec, which the second half then tests.
    if (fs::file_size(path, ec) > promo::kMaxImageBytes || ec) return std::nullopt;
    const auto bytes = engine::Files::ReadRegular(path);
    if (!bytes) return std::nullopt;
    // The sprite name does not carry the creative's type, so the image type "4" stands in for
    // whichever image type it was.
    if (const std::string bad = promo::CheckCreativeBytes("4", *bytes); !bad.empty()) {
        engine::Log().warn("cross-promotion: cached creative {} not shown: {}", name, bad);
        return std::nullopt;
    }
    // The decoder opens the file by its path instead of taking the bytes checked above, so the
    // size limits are applied again to what it returns.
    auto picture = engine::Sprites::DecodeFile(path);
    if (!picture || picture->width <= 0 || picture->height <= 0 || picture->width > promo::kMaxImageSide ||
        picture->height > promo::kMaxImageSide)
        return std::nullopt;
    return picture;
}

}  // namespace

namespace promo {

// Gives a sprite name only if its picture can really be had: Get is called as a trial, so a view
// never receives a name with nothing behind it. The path may be dereferenced because IsAdsAvaiable
// has already passed. Videos have no sprite.
std::optional<std::string> CreativeSprite(const AdsElement& element) {
    if (!element.IsAdsAvaiable() || IsVideoType(element.type)) return std::nullopt;
    const auto stamp = FileStamp(*element.GetAdsPath());
    if (!stamp) return std::nullopt;
    const std::string sprite = kPicturePrefix + element.name + "." + *stamp;
    if (!engine::Sprites::Get(sprite)) return std::nullopt;
    return sprite;
}

// Has to run before the first view asks for a picture, since the names from CreativeSprite are
// drawn through this registration.
void InstallCreativePictures() { engine::Sprites::SetDrawer(kPicturePrefix, DrawCreative); }

}  // namespace promo

// ---- Shared ----

void PeltAdsView::OnClickAds() {
    // The link comes from the downloaded campaign list, so it is checked at each click before it
    // leaves the game.
    if (!promo::IsOpenableTarget(adsData.targetUrl)) {
        engine::Log().warn("cross-promotion: link of campaign {} refused (web and store links only)", adsData.id);
        return;
    }
    // The argument goes to the system's opener as it is, never through a shell.
    if (!platform::SystemLinks::Open(adsData.targetUrl)) {
        engine::Log().warn("cross-promotion: link of campaign {} not opened", adsData.id);
        return;
    }
    // Only a link that was handed on counts as a click.
    shouldUpdateAdsStatus = true;
}

// Acts on the resume, not the pause. The flag is cleared before reporting, so later resumes send
// nothing, and two clicks before one resume make a single report.
void PeltAdsView::OnApplicationPause(bool paused) {
    if (paused || !shouldUpdateAdsStatus) return;
    shouldUpdateAdsStatus = false;
    if (auto* c = PeltAdsController::Instance()) c->UpdateAdsCampaign(adsData.id, 2, TypeNumber(adsData.type));
}

// Used by the icon. Image and video views are reported by the controller after Spawn, so calling
// this from them as well would count them twice.
void PeltAdsView::ReportShown() const {
    if (auto* c = PeltAdsController::Instance()) c->UpdateAdsCampaign(adsData.id, 1, TypeNumber(adsData.type));
}

// ---- Image ----

PeltInterstitialAds* PeltInterstitialAds::Spawn(const std::string& templateName, const AdsElement& element,
                                                std::function<void()> onIntersAdsClosed) {
    engine::GameObject* go = engine::Templates::Instantiate(templateName);
    auto* view = go ? go->GetComponent<PeltInterstitialAds>() : nullptr;
    if (!view) {
        // A template that lacks the component is destroyed again, or its object would stay on the
        // screen with nothing to close it. The callback is not run here; the caller sees null and
        // runs its own copy.
        if (go) engine::Engine::Get().Destroy(go);
        engine::Log().warn("cross-promotion: no image view template {}", templateName);
        return nullptr;
    }
    // The view outlives a scene change, so its close press and callback still work afterwards.
    engine::Engine::Get().DontDestroyOnLoad(go);
    view->Init(element, std::move(onIntersAdsClosed));
    view->Show();
    return view;
}

void PeltInterstitialAds::Init(const AdsElement& element, std::function<void()> onClosed) {
    adsData = element;
    onIntersAdsClosed = std::move(onClosed);
}

void PeltInterstitialAds::Show() {
    // Saves the scale once. A second Show would otherwise save the 0 set by the first, and closing
    // would leave the game stopped.
    if (!savedTimeScale_) {
        savedTimeScale_ = engine::Time::timeScale();
        SetGameTimeScale(0);
    }
    // Without a sprite the image is hidden, but the close button still comes after the wait, so
    // the player is not stuck in stopped time.
    const auto sprite = promo::CreativeSprite(adsData);
    if (auto* image = ImageOf(adsImage); image && sprite) image->sprite = *sprite;
    SetActive(adsImage, sprite.has_value());
    SetActive(closeBtn, false);
    StartRoutine(CloseButtonRoutine());
}

// Counts in whole seconds, so a fractional wait rounds up: 4.5 would take five steps.
engine::Routine PeltInterstitialAds::CloseButtonRoutine() {
    eslapseTime = 0;
    waitTime = static_cast<float>(kWaitSeconds);
    // Real time: game time is stopped while the view is up.
    while (eslapseTime < waitTime) {
        co_await engine::WaitRealtime(1.0);
        eslapseTime += 1;
    }
    SetActive(closeBtn, true);
}

// Forgets the saved scale as it restores it. OnClickClose and the later OnDestroy both call this,
// and the second call must not undo a scale set in between.
void PeltInterstitialAds::RestoreTimeScale() {
    if (!savedTimeScale_) return;
    const double scale = *savedTimeScale_;
    savedTimeScale_.reset();
    SetGameTimeScale(scale);
}

void PeltInterstitialAds::OnClickClose() {
    if (closed_) return;
    closed_ = true;
    engine::Engine::Get().Destroy(&gameObject());
    // The scale this view found (a tutorial may have stopped time before it), not simply 1.
    RestoreTimeScale();
    // Runs last, with time already restored: if the callback opens another image view, that view
    // saves the real scale and not 0. Moving it out also lets go of what it captured.
    if (auto step = std::move(onIntersAdsClosed)) step();
}

// Covers a view destroyed without a close press; time runs on again, but the close callback is not
// called.
void PeltInterstitialAds::OnDestroy() { RestoreTimeScale(); }

// ---- Video ----

PeltVideoAds* PeltVideoAds::Spawn(const std::string& templateName, const AdsElement& element,
                                  std::function<void()> onCloseAndReward, std::function<void()> onClose) {
    engine::GameObject* go = engine::Templates::Instantiate(templateName);
    auto* view = go ? go->GetComponent<PeltVideoAds>() : nullptr;
    if (!view) {
        if (go) engine::Engine::Get().Destroy(go);
        engine::Log().warn("cross-promotion: no video view template {}", templateName);
        return nullptr;
    }
    engine::Engine::Get().DontDestroyOnLoad(go);
    view->Init(element, std::move(onCloseAndReward), std::move(onClose));
    return view;
}

void PeltVideoAds::Init(const AdsElement& element, std::function<void()> reward, std::function<void()> close) {
    adsData = element;
    onCloseAndReward = std::move(reward);
    onClose = std::move(close);
    // A file that is missing or refused by the player does not stop the view: the countdown still
    // runs and the buttons still appear.
    if (const auto path = adsData.GetAdsPath(); path && adsData.IsAdsAvaiable() && videoPlayer.SetUrl(*path))
        videoPlayer.Play();
    // The stand-in player has no picture: its still shows while a file plays.
    SetActive(still, videoPlayer.isPlaying());
    SetActive(closeBtn, false);
    SetActive(installBtn, false);
    SetActive(countDownCircle, true);
    StartRoutine(CountDownRoutine());
}

// With a wait of 5 the text goes 5, 4, 3, 2, 1 and the circle 1, 0.8, 0.6, 0.4, 0.2; 0 is not
// shown, because the loop ends and the buttons take over.
engine::Routine PeltVideoAds::CountDownRoutine() {
    eslapseTime = 0;
    waitTime = static_cast<float>(kWaitSeconds);
    while (eslapseTime < waitTime) {
        if (auto* go = countDownText.Get())
            if (auto* text = go->GetComponent<engine::ui::Text>()) text->text = std::to_string(static_cast<int>(waitTime - eslapseTime));
        if (auto* circle = ImageOf(countDownCircle)) circle->fillAmount = 1 - eslapseTime / waitTime;
        // Real time, and game time keeps running under the video.
        co_await engine::WaitRealtime(1.0);
        eslapseTime += 1;
    }
    SetActive(countDownCircle, false);
    SetActive(closeBtn, true);
    SetActive(installBtn, true);
}

void PeltVideoAds::OnClickClose() {
    if (closed_) return;
    closed_ = true;
    videoPlayer.Stop();
    engine::Engine::Get().Destroy(&gameObject());
    // eslapseTime moves in steps of 1, so with a wait of 5 a close at 4 has not earned the reward
    // (4 > 4 fails) and one at 5 has.
    const bool earned = eslapseTime > waitTime - 1;
    // Both callbacks are taken out before either runs, so the view keeps neither. At most one is
    // called: an earned reward does not also run the close callback.
    auto reward = std::move(onCloseAndReward);
    auto close = std::move(onClose);
    if (earned) {
        if (reward) reward();
    } else if (close) {
        close();
    }
}

// ---- Icon ----

PeltAdsIcon* PeltAdsIcon::PlaceOnMainScreen() {
    engine::GameObject* canvas = engine::SceneManager::GetActiveScene().FindRoot(kCanvas);
    engine::GameObject* parent = canvas ? canvas->Find(kParent) : nullptr;
    if (!parent) return nullptr;
    // An icon already under the parent is reused, so repeated calls do not stack a second one.
    if (engine::GameObject* placed = parent->Find(kTemplate)) return placed->GetComponent<PeltAdsIcon>();
    engine::GameObject* go = engine::Templates::Instantiate(kTemplate, parent);
    return go ? go->GetComponent<PeltAdsIcon>() : nullptr;
}

void PeltAdsIcon::Start() { StartRoutine(ShowRoutine()); }

// Tries once per Start. The frame is hidden first and each early exit leaves it so.
engine::Routine PeltAdsIcon::ShowRoutine() {
    SetActive(frame, false);
    auto* dc = DataController::Instance();
    const int level = dc ? dc->Level() : 0;
    if (!platform::Network::IsReachable() || level <= kMinLevelExclusive) co_return;
    // A negative delay counts as 0. The controller's list is empty until its own start delay has
    // passed, so an icon that looks earlier finds nothing and stays hidden.
    co_await engine::WaitSeconds(std::max(0, delay));
    auto* controller = PeltAdsController::Instance();
    const auto icons = controller ? controller->GetAdsElementWithType("1") : std::vector<AdsElement>{};
    if (icons.empty()) co_return;
    adsData = icons[static_cast<size_t>(engine::Random::Instance().Range(0, static_cast<int>(icons.size())))];
    const auto sprite = promo::CreativeSprite(adsData);
    if (!sprite) co_return;
    if (auto* image = ImageOf(adsImage)) image->sprite = *sprite;
    SetActive(frame, true);
    // Sent after the frame is visible, so an icon without a usable picture is not reported as
    // shown.
    ReportShown();
}

// The strings are the names templates use for these components, fields and methods; changing one
// means changing the templates that use it.
void RegisterPeltAdsComponents() {
    engine::Templates::Register<PeltInterstitialAds>("PeltInterstitialAds")
        .Field("adsImage", &PeltInterstitialAds::adsImage)
        .Field("closeBtn", &PeltInterstitialAds::closeBtn)
        .Method("OnClickAds", &PeltInterstitialAds::OnClickAds)
        .Method("OnClickClose", &PeltInterstitialAds::OnClickClose);
    engine::Templates::Register<PeltVideoAds>("PeltVideoAds")
        .Field("closeBtn", &PeltVideoAds::closeBtn)
        .Field("installBtn", &PeltVideoAds::installBtn)
        .Field("countDownText", &PeltVideoAds::countDownText)
        .Field("countDownCircle", &PeltVideoAds::countDownCircle)
        .Field("still", &PeltVideoAds::still)
        .Method("OnClickAds", &PeltVideoAds::OnClickAds)
        .Method("OnClickClose", &PeltVideoAds::OnClickClose);
    engine::Templates::Register<PeltAdsIcon>("PeltAdsIcon")
        .Field("adsImage", &PeltAdsIcon::adsImage)
        .Field("frame", &PeltAdsIcon::frame)
        .Field("delay", &PeltAdsIcon::delay)
        .Method("OnClickAds", &PeltAdsIcon::OnClickAds);
}

}  // namespace game
