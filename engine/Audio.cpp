/*
 * Passes play requests from sound sources to one process-wide backend, which can be replaced at
 * run time. Effects are handed over and forgotten, while a music source keeps a playing flag that
 * decides whether its stops and volume changes reach the backend. The recording backend logs the
 * requests and keeps the latest music state beside the log.
 */
#include "engine/Audio.h"

#include "engine/Files.h"

#include <algorithm>
#include <system_error>

namespace engine {

namespace {
// Built on the first call, so there is a backend however early sound is used. The reference is to
// the owning pointer itself, which lets the installers below replace it.
std::unique_ptr<IAudioBackend>& Current() {
    static std::unique_ptr<IAudioBackend> backend = std::make_unique<RecordingAudioBackend>();
    return backend;
}
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

AudioClip AudioClip::FromData(const std::string& name) {
    return AudioClip{name, Files::DataPath() / "audio" / (name + ".wav")};
}

std::vector<AudioClip> LoadAudioClips(const std::string& folder) {
    std::vector<AudioClip> clips;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Files::DataPath() / folder, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".wav") continue;
        clips.push_back(AudioClip{entry.path().stem().string(), entry.path()});
    }
    std::sort(clips.begin(), clips.end(), [](const AudioClip& a, const AudioClip& b) { return a.name < b.name; });
    return clips;
}

// ---- Recording backend ----

void RecordingAudioBackend::Add(Event e) {
    events_.push_back(std::move(e));
    while (events_.size() > kMaxEvents) events_.pop_front();
}

void RecordingAudioBackend::PlayEffect(const AudioClip& clip, float volume) {
    Add({Event::Kind::Effect, clip.name, Clamp01(volume), false});
}

void RecordingAudioBackend::PlayMusic(const AudioClip& clip, bool loop, float volume) {
    musicPlaying_ = true;
    musicClip_ = clip.name;
    musicLoop_ = loop;
    musicVolume_ = Clamp01(volume);
    ++musicStarts_;
    Add({Event::Kind::MusicPlay, clip.name, musicVolume_, loop});
}

void RecordingAudioBackend::StopMusic() {
    musicPlaying_ = false;
    // Only the playing flag changes on a stop: the clip name, loop flag and volume of the last
    // music stay readable.
    Add({Event::Kind::MusicStop, {}, musicVolume_, false});
}

void RecordingAudioBackend::SetMusicVolume(float volume) {
    musicVolume_ = Clamp01(volume);
    Add({Event::Kind::MusicVolume, {}, musicVolume_, false});
}

std::vector<RecordingAudioBackend::Event> RecordingAudioBackend::Effects() const {
    std::vector<Event> out;
    for (const auto& e : events_)
        if (e.kind == Event::Kind::Effect) out.push_back(e);
    return out;
}

// ---- Process-wide backend ----

IAudioBackend& Audio::Backend() { return *Current(); }

// Replacing the backend destroys the former one, so a reference obtained earlier from Backend or
// UseRecordingBackend must not be used afterwards.
void Audio::SetBackend(std::unique_ptr<IAudioBackend> backend) {
    Current() = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

RecordingAudioBackend& Audio::UseRecordingBackend() {
    auto rec = std::make_unique<RecordingAudioBackend>();
    // Taken before the move empties `rec`; the object stays where it is on the heap, so the
    // reference holds until another backend is installed.
    RecordingAudioBackend& ref = *rec;
    Current() = std::move(rec);
    return ref;
}

// ---- Sources ----

void AudioSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    // A source that isn't playing music just keeps the value, and the next Play or PlayOneShot
    // passes it on.
    if (output_ == Output::Music && playing_) Audio::Backend().SetMusicVolume(volume_);
}

void AudioSource::Play() {
    if (!clip) return;
    if (output_ == Output::Effects) {
        Audio::Backend().PlayEffect(*clip, volume_);
        return;
    }
    Audio::Backend().PlayMusic(*clip, loop, volume_);
    playing_ = true;
}

void AudioSource::Stop() {
    // Without the flag, a source that never started music would cut off the stream another one
    // started.
    if (output_ != Output::Music || !playing_) return;
    Audio::Backend().StopMusic();
    playing_ = false;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot) { Audio::Backend().PlayEffect(oneShot, volume_); }

}  // namespace engine
