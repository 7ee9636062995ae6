/*
 * Drives AudioController and the two small sound components against a recording backend, so the
 * tests can check clips, volumes and starts without real sound. The backend goes in before a
 * controller is built, and the controller begins its music on its first step. The music and
 * effects switches live in Settings, which lets a test preset them or check that they survive a
 * restart. Fades and delays advance through StepFor.
 */
#include "bus_fixture.h"

#include "foundation/AudioController.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using Kind = RecordingAudioBackend::Event::Kind;

namespace {

struct AudioTest : bustest::Fixture {
    RecordingAudioBackend* rec = nullptr;
    AudioController* audio = nullptr;

    void SetUp() override {
        bustest::Fixture::SetUp();
        rec = &Audio::UseRecordingBackend();
    }
    void TearDown() override {
        // The scene goes down while the recording backend is still installed. After the next line
        // rec must not be used.
        bustest::Fixture::TearDown();
        Audio::SetBackend(nullptr);
    }
    // Builds the controller as a scene would: set up while switched off, then shown.
    AudioController* MakeController(const std::string& name = "Audio", float musicVolume = 0.8f) {
        AudioController* c = BuildController(name, musicVolume);
        eng->Step(0);  // starts it
        return c;
    }
    // Leaves out the step that starts the controller, so a test can watch that step itself. The
    // object stays inactive until its clips and volume are set, so the controller does not wake up
    // half configured.
    AudioController* BuildController(const std::string& name, float musicVolume) {
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        auto* c = o->AddComponent<AudioController>();
        c->musicSource.clip = AudioClip{"music_main", {}};
        c->musicSource.loop = true;
        c->musicSource.SetVolume(musicVolume);
        c->soundGameplays = {AudioClip{"sfx_collect_coins", {}}, AudioClip{"sfx_merge_03", {}},
                             AudioClip{"sfx_merge_03", {}}};
        o->SetActive(true);
        return c;
    }
    std::vector<std::string> Effects() const {
        std::vector<std::string> names;
        for (const auto& e : rec->Effects()) names.push_back(e.clip);
        return names;
    }
};

}  // namespace

// The effects come out at 0.5 although their source is set to 1.0 just before, while originVol
// keeps the 0.8 given to the music source. An unknown sound name adds no effect.
TEST_F(AudioTest, FreshInstallPlaysMusicAndEffectsAtHalfVolume) {
    audio = MakeController();
    EXPECT_EQ(AudioController::Instance(), audio);
    EXPECT_TRUE(audio->Music());
    EXPECT_TRUE(audio->SFX());
    EXPECT_TRUE(rec->musicPlaying());
    EXPECT_EQ(rec->musicClip(), "music_main");
    EXPECT_TRUE(rec->musicLoop());
    EXPECT_FLOAT_EQ(audio->originVol, 0.8f);

    audio->sfxSource.SetVolume(1.0f);  // whatever the source was set to
    audio->PlaySfx(AudioClip{"sfx_button_click", {}});
    audio->PlaySoundGamePlay("sfx_merge_03");  // two clips of that name: both play
    audio->PlaySoundGamePlay("sfx_no_such_sound");
    EXPECT_EQ(Effects(), (std::vector<std::string>{"sfx_button_click", "sfx_merge_03", "sfx_merge_03"}));
    for (const auto& e : rec->Effects()) EXPECT_FLOAT_EQ(e.volume, 0.5f);
}

TEST_F(AudioTest, EffectsOffSilencesLaterPlaysAndIsRemembered) {
    audio = MakeController();
    audio->SetSFX(false);
    EXPECT_EQ(Settings::Instance().GetInt("sfx_audio", -1), 0);
    audio->PlaySfx(AudioClip{"sfx_button_click", {}});
    audio->PlaySoundGamePlay("sfx_collect_coins");
    EXPECT_TRUE(Effects().empty());
    EXPECT_TRUE(rec->musicPlaying());  // music is its own switch

    // A later start reads the stored switch.
    Settings::Instance().Open(dir);
    // The old controller must be gone at once: while it lives, a new one would destroy itself as a
    // duplicate.
    eng->DestroyImmediate(&audio->gameObject());
    audio = MakeController();
    EXPECT_TRUE(audio->isSfxMute);
    audio->PlaySoundGamePlay("sfx_collect_coins");
    EXPECT_TRUE(Effects().empty());
    audio->SetSFX(true);
    audio->PlaySoundGamePlay("sfx_collect_coins");
    EXPECT_EQ(Effects(), (std::vector<std::string>{"sfx_collect_coins"}));
}

TEST_F(AudioTest, MusicOffFadesOutOverOneRealSecondThenStops) {
    audio = MakeController();
    eng->SetTimeScale(0);  // a frozen game does not freeze the fade
    audio->SetMusic(false);
    EXPECT_EQ(Settings::Instance().GetInt("music_audio", -1), 0);
    eng->StepFor(0.5, 0.1);
    // Halfway through the fade the volume matches a quadratic curve: 0.8 * (1 - 0.5)² = 0.2.
    EXPECT_NEAR(rec->musicVolume(), 0.8f * 0.25f, 1e-4);  // ease-out: most of the drop comes first
    EXPECT_TRUE(rec->musicPlaying());
    eng->StepFor(0.5, 0.1);
    EXPECT_FLOAT_EQ(rec->musicVolume(), 0.0f);
    EXPECT_FALSE(rec->musicPlaying());
    EXPECT_EQ(rec->events().back().kind, Kind::MusicStop);

    // On again: restarts from the beginning and fades in to the set-up volume.
    const int starts = rec->musicStarts();
    audio->SetMusic(true);
    // The clip starts as soon as the switch is turned on, at volume zero, and the fade only raises
    // the volume.
    EXPECT_EQ(rec->musicStarts(), starts + 1);
    EXPECT_FLOAT_EQ(rec->musicVolume(), 0.0f);
    eng->StepFor(0.5, 0.1);
    // The rising curve gives the same value at its midpoint: 0.8 * 0.5² = 0.2.
    EXPECT_NEAR(rec->musicVolume(), 0.8f * 0.25f, 1e-4);  // ease-in: slow at first
    // Runs to 1.1 seconds in all, past the end of the fade, to show that the volume stops at 0.8.
    eng->StepFor(0.6, 0.1);
    EXPECT_FLOAT_EQ(rec->musicVolume(), 0.8f);
    EXPECT_TRUE(rec->musicPlaying());
}

TEST_F(AudioTest, SwitchingMusicBackOnMidFadeKeepsItPlaying) {
    audio = MakeController();
    audio->SetMusic(false);
    eng->StepFor(0.4, 0.1);
    audio->SetMusic(true);
    // Two seconds cover both the moment the first fade would have ended and the whole of the new
    // one.
    eng->StepFor(2, 0.1);  // the abandoned fade-out must not stop it at its end
    EXPECT_TRUE(rec->musicPlaying());
    EXPECT_FLOAT_EQ(rec->musicVolume(), 0.8f);
}

TEST_F(AudioTest, SecondControllerDestroysItselfSoMusicOffHolds) {
    Settings::Instance().SetInt("music_audio", 0);
    audio = MakeController();
    EXPECT_FALSE(rec->musicPlaying());
    // A handle is needed because the component is destroyed during the next step; it then tests
    // false where a raw pointer would dangle.
    Handle<AudioController> secondHandle(BuildController("Audio2", 0.8f));
    eng->Step(0.1);
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(AudioController::Instance(), audio);
    EXPECT_FALSE(rec->musicPlaying());
    // Zero starts shows that neither controller began the music, not even briefly.
    EXPECT_EQ(rec->musicStarts(), 0);
}

TEST_F(AudioTest, PlayMusicSkipsTheSameClipAndRespectsTheSwitch) {
    audio = MakeController();
    const int starts = rec->musicStarts();
    audio->PlayMusic(AudioClip{"music_main", {}}, true);
    EXPECT_EQ(rec->musicStarts(), starts);
    audio->PlayMusic(AudioClip{"music_event", {}}, false);
    EXPECT_EQ(rec->musicClip(), "music_event");
    EXPECT_FALSE(rec->musicLoop());
    // A clip given to PlayMusic plays at 0.5, not at the 0.8 the source was set up with.
    EXPECT_FLOAT_EQ(rec->musicVolume(), 0.5f);

    audio->SetMusic(false);
    // Waits past the one-second fade, so music still heard afterwards could only come from the
    // PlayMusic call.
    eng->StepFor(1.1, 0.1);
    audio->PlayMusic(AudioClip{"music_other", {}}, true);
    EXPECT_FALSE(rec->musicPlaying());
}

TEST_F(AudioTest, ButtonPressFeedbackAndDelayedAppearSound) {
    audio = MakeController();
    GameObject* button = GameObject::Create("Button");
    button->transform.localScale = {1.2f, 1.2f, 1};
    auto* click = button->AddComponent<ButtonClickAudio>();
    click->btnClickAudio = AudioClip{"sfx_button_click", {}};
    eng->Step(0.1);
    click->OnPointerDown();
    // The press takes 0.1 off each axis rather than scaling by a factor: 1.2 becomes 1.1, where a
    // factor of 0.9 would give 1.08.
    EXPECT_NEAR(button->transform.localScale.x, 1.1f, 1e-6);
    EXPECT_NEAR(button->transform.localScale.z, 0.9f, 1e-6);
    click->OnPointerUp();
    EXPECT_EQ(button->transform.localScale, (Vec3{1.2f, 1.2f, 1}));
    click->OnClick();
    click->isNotScale = true;
    click->OnPointerDown();
    EXPECT_EQ(button->transform.localScale, (Vec3{1.2f, 1.2f, 1}));
    // One sound in total: it comes from OnClick, and pressing or releasing adds none.
    EXPECT_EQ(Effects(), (std::vector<std::string>{"sfx_button_click"}));

    GameObject* popup = GameObject::Create("Popup");
    popup->SetActive(false);
    auto* appear = popup->AddComponent<AutoPlaySound>();
    appear->Audio = AudioClip{"sfx_popup_appear", {}};
    appear->delayMilisec = 300;
    eng->SetTimeScale(0);  // real time: the wait runs anyway
    popup->SetActive(true);
    eng->StepFor(0.2, 0.1);
    // At 0.2 seconds the 300 ms delay is still running, so the click is the only effect; by 0.4
    // seconds the popup sound has followed.
    EXPECT_EQ(Effects().size(), 1u);
    eng->StepFor(0.2, 0.1);
    EXPECT_EQ(Effects().back(), "sfx_popup_appear");
    popup->SetActive(false);
    popup->SetActive(true);  // each showing plays again
    eng->StepFor(0.4, 0.1);
    // The click plus two showings of the popup.
    EXPECT_EQ(Effects().size(), 3u);
}

// Each name must lead to a real file and play exactly once. The fixture lists sfx_merge_03 twice,
// so UseBuiltInClips has to replace the clips already there; adding to them would play that name
// more than once.
TEST_F(AudioTest, EverySoundNameHasABuiltInClip) {
    std::vector<std::string> names = {
        "sfx_spawn_manual", "sfx_spawn_auto", "sfx_bubble_spawn", "sfx_bubble_break", "sfx_cowebbed_break",
        "sfx_cant_spawn", "sfx_oven_complete", "sfx_collect_coins", "sfx_collect_gems", "sfx_collect_energy",
        "sfx_collect_experience", "sfx_lv_up_available", "sfx_activate_timeskip"};
    for (int level = 1; level <= 8; ++level) names.push_back("sfx_merge_0" + std::to_string(level));
    audio = MakeController();
    audio->UseBuiltInClips();
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::is_regular_file(AudioClip::FromData(name).path));
        rec->Clear();
        audio->PlaySoundGamePlay(name);
        EXPECT_EQ(Effects(), (std::vector<std::string>{name}));
    }
    // The fixture's music clip has an empty path, so this also proves that the music clip was
    // replaced.
    EXPECT_TRUE(std::filesystem::is_regular_file(audio->musicSource.clip->path));
}
