#pragma once
// Background music and sound effects under the player's two switches, kept in the per-device
// settings store ("music_audio", "sfx_audio"; 1 on, 0 off, a missing key reads as on).
#include "engine/SingleInstance.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/ui/Events.h"
#include "engine/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class AudioController : public engine::Component, public engine::SingleInstance<AudioController> {
public:
    static constexpr const char* kMusicKey = "music_audio";
    static constexpr const char* kSfxKey = "sfx_audio";
    static constexpr float kSfxVolume = 0.5f;
    static constexpr float kPlayMusicVolume = 0.5f;
    static constexpr double kFadeSeconds = 1.0;


    // The switches. Writing music fades over one second of real time: in to `originVol`
    // (ease-in), or out to silence (ease-out) and then stops. Writing effects only stores it.
    bool Music() const;
    void SetMusic(bool on);
    bool SFX() const;
    void SetSFX(bool on);

    // One-shot at volume 0.5 when effects are on.
    void PlaySfx(const engine::AudioClip& clip);
    // Every gameplay clip of that name, in order, when effects are on.
    void PlaySoundGamePlay(const std::string& soundName);
    // Nothing when the music source already holds a clip of that name.
    void PlayMusic(const engine::AudioClip& clip, bool isLoop);

    // The built-in content: every "sfx_" clip of data/audio as a gameplay clip, and the looping
    // "music_main" on the music source.
    void UseBuiltInClips();

    bool isSfxMute = false;
    bool isMusicMute = false;
    engine::AudioSource sfxSource{engine::AudioSource::Output::Effects};
    engine::AudioSource musicSource{engine::AudioSource::Output::Music};
    std::vector<engine::AudioClip> soundGameplays;
    float originVol = 1;  // the music volume as set up, read each time the controller is enabled

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Fade {
        float from = 0, to = 0;
        double start = 0;
        bool easeIn = false;
        bool stopAtEnd = false;
    };
    void BeginFade(float to, bool easeIn, bool stopAtEnd);
    void StepFade();

    std::optional<Fade> fade_;
    bool duplicate_ = false;
};

// A button's press feedback (a little smaller while held) and its click sound.
class ButtonClickAudio : public engine::Component,
                         public engine::ui::IPointerDownHandler,
                         public engine::ui::IPointerUpHandler,
                         public engine::ui::IPointerClickHandler {
public:
    std::optional<engine::AudioClip> btnClickAudio;
    bool isNotScale = false;
    engine::Vec3 baseScale = engine::Vec3::One();

    void Start() override;
    // Pointer calls, routed from the button.
    void OnPointerDown();
    void OnPointerUp();
    void OnClick();
    void OnPointerDown(engine::ui::PointerEventData&) override { OnPointerDown(); }
    void OnPointerUp(engine::ui::PointerEventData&) override { OnPointerUp(); }
    void OnPointerClick(engine::ui::PointerEventData&) override { OnClick(); }
};

// Plays a sound each time its object is shown, after a delay in real-time milliseconds.
class AutoPlaySound : public engine::Component {
public:
    std::optional<engine::AudioClip> Audio;
    int delayMilisec = 0;

    void OnEnable() override;

private:
    engine::Routine Run();
};

// Makes the audio components known to the templates.
void RegisterAudioComponents();

}  // namespace game
