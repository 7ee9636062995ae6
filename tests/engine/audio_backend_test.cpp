/*
 * Checks how audio sources turn their state into backend calls, with a backend that records events
 * in place of sound. The fixture puts the recorder in before a test and takes it out afterwards,
 * and the tests read its events through one shared pointer. The last test turns to the clip loader
 * and needs clips in the data folder.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>

using namespace engine;
using Kind = RecordingAudioBackend::Event::Kind;

namespace {
struct AudioBackendTest : ::testing::Test {
    RecordingAudioBackend* rec = nullptr;
    void SetUp() override { rec = &Audio::UseRecordingBackend(); }
    void TearDown() override { Audio::SetBackend(nullptr); }
};
}  // namespace

TEST_F(AudioBackendTest, SourcesDriveEffectsAndTheOneMusicStream) {
    AudioSource sfx(AudioSource::Output::Effects);
    sfx.SetVolume(0.5f);
    sfx.PlayOneShot(AudioClip{"a", {}});
    sfx.PlayOneShot(AudioClip{"a", {}});  // overlapping one-shots
    sfx.Play();                           // no clip: nothing
    EXPECT_EQ(rec->Effects().size(), 2u);
    EXPECT_FALSE(sfx.isPlaying());

    AudioSource music(AudioSource::Output::Music);
    music.SetVolume(0.3f);  // not playing yet: nothing reaches the stream
    // The two events are the one-shots above: Play without a clip and both SetVolume calls added
    // none.
    EXPECT_TRUE(rec->events().size() == 2u);
    music.clip = AudioClip{"song", {}};
    music.loop = true;
    music.Play();
    EXPECT_TRUE(rec->musicPlaying());
    EXPECT_FLOAT_EQ(rec->musicVolume(), 0.3f);
    music.SetVolume(1.5f);  // kept within 0..1
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);
    EXPECT_FLOAT_EQ(rec->musicVolume(), 1.0f);
    music.Stop();
    music.Stop();  // once
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(rec->events().back().kind, Kind::MusicStop);
    int stops = 0;
    // Each match adds 1, so a second Stop that reached the backend would make this 2.
    for (const auto& e : rec->events()) stops += e.kind == Kind::MusicStop;
    EXPECT_EQ(stops, 1);
}

TEST_F(AudioBackendTest, RecorderKeepsOnlyTheNewestEvents) {
    // Ten more than the limit: clips "0" to "9" drop out and "10" is the oldest one left.
    for (size_t i = 0; i < RecordingAudioBackend::kMaxEvents + 10; ++i)
        rec->PlayEffect(AudioClip{std::to_string(i), {}}, 1);
    EXPECT_EQ(rec->events().size(), RecordingAudioBackend::kMaxEvents);
    EXPECT_EQ(rec->events().front().clip, "10");
}

TEST_F(AudioBackendTest, ClipsComeFromTheDataFolder) {
    const auto clips = LoadAudioClips("audio");
    ASSERT_FALSE(clips.empty());
    EXPECT_TRUE(std::is_sorted(clips.begin(), clips.end(),
                               [](const AudioClip& a, const AudioClip& b) { return a.name < b.name; }));
    EXPECT_EQ(AudioClip::FromData(clips.front().name), clips.front());
    EXPECT_TRUE(LoadAudioClips("no-such-folder").empty());
}
