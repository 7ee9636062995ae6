#pragma once
// Sound output: clips by name, a backend that plays them, and sound sources the game drives.
// The engine ships a silent backend that records what was asked of it (headless runs, tests);
// the app installs a real one.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A sound clip: its name (what the game asks for) and the file that holds it.
struct AudioClip {
    std::string name;
    std::filesystem::path path;

    // The clip "<name>.wav" in the data folder's audio/ (the file need not exist).
    static AudioClip FromData(const std::string& name);
    bool operator==(const AudioClip&) const = default;
};

// Every ".wav" directly inside data/<folder>, sorted by name.
std::vector<AudioClip> LoadAudioClips(const std::string& folder = "audio");

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    // A one-shot effect; effects overlap. Volume 0..1.
    virtual void PlayEffect(const AudioClip& clip, float volume) = 0;
    // The one music stream: starts `clip` from its beginning, replacing whatever played.
    virtual void PlayMusic(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
};

// Plays nothing and remembers the most recent requests, so tests can read what would be heard.
class RecordingAudioBackend final : public IAudioBackend {
public:
    struct Event {
        enum class Kind { Effect, MusicPlay, MusicStop, MusicVolume };
        Kind kind;
        std::string clip;  // empty for stop and volume
        float volume = 0;
        bool loop = false;
    };
    // Older events are dropped beyond this, so a long headless run stays small.
    static constexpr std::size_t kMaxEvents = 4096;

    void PlayEffect(const AudioClip& clip, float volume) override;
    void PlayMusic(const AudioClip& clip, bool loop, float volume) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;

    const std::deque<Event>& events() const { return events_; }
    std::vector<Event> Effects() const;
    void Clear() { events_.clear(); }

    bool musicPlaying() const { return musicPlaying_; }
    float musicVolume() const { return musicVolume_; }
    const std::string& musicClip() const { return musicClip_; }
    bool musicLoop() const { return musicLoop_; }
    int musicStarts() const { return musicStarts_; }

private:
    void Add(Event e);
    std::deque<Event> events_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1;
    std::string musicClip_;
    bool musicLoop_ = false;
    int musicStarts_ = 0;
};

// The process-wide backend. Until one is installed, a recording backend serves.
class Audio {
public:
    static IAudioBackend& Backend();
    static void SetBackend(std::unique_ptr<IAudioBackend> backend);  // null restores a recording one
    // Installs a fresh recording backend and returns it.
    static RecordingAudioBackend& UseRecordingBackend();
};

// A sound source: effects play one-shots through it, the music source drives the one music stream.
class AudioSource {
public:
    enum class Output { Effects, Music };
    explicit AudioSource(Output output = Output::Effects) : output_(output) {}

    std::optional<AudioClip> clip;
    bool loop = false;

    float volume() const { return volume_; }
    void SetVolume(float volume);
    // Effects: plays `clip` once. Music: starts `clip` from its beginning.
    void Play();
    void Stop();
    void PlayOneShot(const AudioClip& oneShot);
    // Music only: true between Play and Stop (effects are fire-and-forget).
    bool isPlaying() const { return playing_; }

private:
    Output output_;
    float volume_ = 1;
    bool playing_ = false;
};

}  // namespace engine
