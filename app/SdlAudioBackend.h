#pragma once
// Sound through SDL2_mixer: effects on mixing channels (they overlap), music on the mixer's one
// music stream. Clips are loaded on first use and kept.
#include "engine/Audio.h"

#include <map>
#include <memory>
#include <string>

struct Mix_Chunk;
struct _Mix_Music;

class SdlAudioBackend final : public engine::IAudioBackend {
public:
    // Opens the audio device; null (and a log line) when there is none, so callers keep the
    // silent backend.
    static std::unique_ptr<SdlAudioBackend> Open();

    // Only Open can make the key, so an instance always has an open device.
    class OpenKey {
        friend class SdlAudioBackend;
        OpenKey() = default;
    };
    explicit SdlAudioBackend(OpenKey) {}
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void PlayEffect(const engine::AudioClip& clip, float volume) override;
    void PlayMusic(const engine::AudioClip& clip, bool loop, float volume) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;

    static constexpr int kChannels = 16;

private:
    Mix_Chunk* Chunk(const engine::AudioClip& clip);
    _Mix_Music* Music(const engine::AudioClip& clip);

    struct ChunkFree {
        void operator()(Mix_Chunk* c) const;
    };
    struct MusicFree {
        void operator()(_Mix_Music* m) const;
    };
    // A clip that failed to load stays as null, so it is tried (and logged) once.
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;
    std::map<std::string, std::unique_ptr<_Mix_Music, MusicFree>> music_;
};
