/*
 * Plays music and one-shot effects through two audio sources, and gives buttons and newly shown
 * objects their sounds. The player's switches live in the settings store. Start copies them into
 * the two mute flags, which the play methods test, so a switch must be changed through its setter
 * to keep store and flag in step. Switching music records a fade that Update advances frame by
 * frame. The button and delayed-sound components reach the controller through its single instance
 * and stay silent when there is none.
 */
#include "foundation/AudioController.h"

#include "engine/Templates.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"

#include <algorithm>

namespace game {

namespace {


// Any stored value other than 1 reads as off, so a 2 would mean off as well.
bool ReadSwitch(const char* key) { return engine::Settings::Instance().GetInt(key, 1) == 1; }

void WriteSwitch(const char* key, bool on) {
    auto& settings = engine::Settings::Instance();
    settings.SetInt(key, on ? 1 : 0);
    settings.Save();
}

// Real time keeps a fade at its full length even while game time is paused or scaled.
double RealNow() { return engine::Engine::Get().realtimeSinceStartup(); }

// Quadratic curves: ease-in starts slow, ease-out ends slow.
float EaseIn(float t) { return t * t; }
// At t = 0.5 this gives 1 - 0.25 = 0.75, where ease-in gives 0.25.
float EaseOut(float t) { return 1 - (1 - t) * (1 - t); }

}  // namespace

bool AudioController::Music() const { return ReadSwitch(kMusicKey); }
bool AudioController::SFX() const { return ReadSwitch(kSfxKey); }

void AudioController::SetMusic(bool on) {
    WriteSwitch(kMusicKey, on);
    isMusicMute = !on;
    if (on) {
        // A finished fade-out has stopped the source, so it must run again before the volume
        // rises.
        musicSource.Play();  // from the beginning of its clip
        BeginFade(originVol, true, false);
    } else {
        // The mute flag is already set, but the source keeps running until StepFade reaches
        // silence and stops it.
        BeginFade(0, false, true);
    }
}

// Nothing here touches the effects source, so a one-shot already sounding is not cut off.
void AudioController::SetSFX(bool on) {
    WriteSwitch(kSfxKey, on);
    isSfxMute = !on;
}

// The fade starts from the volume of this moment, so a reversal makes no jump. Half a second into
// a fade-out from 1, the eased value is 0.75 and the volume 0.25; switching on then rises from
// 0.25.
void AudioController::BeginFade(float to, bool easeIn, bool stopAtEnd) {
    // A new fade replaces one still running, so an earlier fade-out can never stop the music
    // after the player switched it back on.
    fade_ = Fade{musicSource.volume(), to, RealNow(), easeIn, stopAtEnd};
}

void AudioController::StepFade() {
    if (!fade_) return;
    // The clamp makes a late frame land exactly on the target: 1.3 s after the start, t is 1, not
    // 1.3.
    const float t = static_cast<float>(std::clamp((RealNow() - fade_->start) / kFadeSeconds, 0.0, 1.0));
    const float eased = fade_->easeIn ? EaseIn(t) : EaseOut(t);
    musicSource.SetVolume(engine::Lerp(fade_->from, fade_->to, eased));
    if (t < 1) return;
    if (fade_->stopAtEnd) musicSource.Stop();
    // Dropping the finished fade leaves the volume alone on later frames, until the next switch.
    fade_.reset();
}

void AudioController::PlaySfx(const engine::AudioClip& clip) {
    if (isSfxMute) return;
    sfxSource.SetVolume(kSfxVolume);
    sfxSource.PlayOneShot(clip);
}

void AudioController::PlaySoundGamePlay(const std::string& soundName) {
    // PlaySfx tests the flag again; testing it here saves the search.
    if (isSfxMute) return;
    for (const auto& clip : soundGameplays)
        if (clip.name == soundName) PlaySfx(clip);
}

// While music is muted the clip and loop flag are still stored, so SetMusic(true) later starts the
// right piece.
void AudioController::PlayMusic(const engine::AudioClip& clip, bool isLoop) {
    if (musicSource.clip && musicSource.clip->name == clip.name) return;
    musicSource.SetVolume(kPlayMusicVolume);
    musicSource.clip = clip;
    musicSource.loop = isLoop;
    if (!isMusicMute) musicSource.Play();
}

void AudioController::UseBuiltInClips() {
    // Clearing first keeps a second call from listing clips twice, which would make
    // PlaySoundGamePlay play them doubled.
    soundGameplays.clear();
    // Searching back from position 0 is a prefix test: "sfx_tap" passes, "my_sfx_tap" does not.
    for (auto& clip : engine::LoadAudioClips("audio"))
        if (clip.name.rfind("sfx_", 0) == 0) soundGameplays.push_back(std::move(clip));
    // This only sets the clip; playing it is left to Start or SetMusic.
    musicSource.clip = engine::AudioClip::FromData("music_main");
    musicSource.loop = true;
}

void AudioController::OnEnable() { originVol = musicSource.volume(); }

void AudioController::Start() {
    if (!ClaimInstance()) {
        // A second controller would start its own music whatever the player's switch says.
        duplicate_ = true;
        DestroyDuplicate("audio controller", false);
        return;
    }
    isMusicMute = !Music();
    isSfxMute = !SFX();
    engine::Engine::Get().DontDestroyOnLoad(&gameObject());
    if (!isMusicMute) musicSource.Play();
}

void AudioController::Update() { StepFade(); }

void AudioController::OnDestroy() {
    // A duplicate left Start before playing anything, so it has no music of its own to stop.
    if (!duplicate_) musicSource.Stop();
}

// ---- Button and appear sounds ----

void ButtonClickAudio::Start() { baseScale = gameObject().transform.localScale; }

void ButtonClickAudio::OnPointerDown() {
    if (isNotScale) return;
    // Subtracting from the stored base, not the current scale, keeps repeated presses from
    // shrinking the button further: 1 becomes 0.9 each time.
    gameObject().transform.localScale = baseScale - engine::Vec3{0.1f, 0.1f, 0.1f};
}

void ButtonClickAudio::OnPointerUp() {
    if (isNotScale) return;
    gameObject().transform.localScale = baseScale;
}

void ButtonClickAudio::OnClick() {
    if (!btnClickAudio) return;
    if (auto* audio = AudioController::Instance()) audio->PlaySfx(*btnClickAudio);
}

void AutoPlaySound::OnEnable() { StartRoutine(Run()); }

engine::Routine AutoPlaySound::Run() {
    // The divisor is a double so that fractions survive: 250 ms gives 0.25 s, where integer
    // division would give 0. The clip and the controller are looked up after the wait, since
    // either may have changed meanwhile.
    co_await engine::WaitRealtime(delayMilisec / 1000.0);
    if (!Audio) co_return;
    if (auto* audio = AudioController::Instance()) audio->PlaySfx(*Audio);
}

void RegisterAudioComponents() {
    engine::Templates::Register<ButtonClickAudio>("ButtonClickAudio")
        .Custom("clip",
                [](ButtonClickAudio& c, const engine::Json& j, engine::TemplateContext& ctx) {
                    if (!j.is_string()) ctx.Fail("expects the name of a sound");
                    c.btnClickAudio = engine::AudioClip::FromData(j.get<std::string>());
                })
        .Field("isNotScale", &ButtonClickAudio::isNotScale);
}

}  // namespace game
