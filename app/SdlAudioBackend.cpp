/*
 * Plays effects and music through SDL_mixer and keeps each loaded clip in a map under its name.
 * Open checks for an output, starts SDL's audio and opens the mixer, undoing what it started if a
 * step fails. The play calls fetch their clip through Chunk or Music and return quietly if it
 * could not be loaded. The destructor takes everything down in the reverse order.
 */
#include "app/SdlAudioBackend.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// Maps 0 to 1 onto the mixer's 0 to 128, so 0.5 becomes 64; values outside the range are clamped.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Whether the machine has anything to play sound on: a sound card's playback device, or a sound
// server of the session. Without one the audio library would only print its own errors.
bool HasSoundOutput() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;  // chosen by the user
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec)) return true;
    }
    // With the error code passed, a missing directory gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        // ALSA names playback devices like pcmC0D0p; a final "c" marks capture, which cannot play
        // anything.
        if (name.rfind("pcm", 0) == 0 && !name.empty() && name.back() == 'p') return true;
    }
    return false;
}

}  // namespace

void SdlAudioBackend::ChunkFree::operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
void SdlAudioBackend::MusicFree::operator()(_Mix_Music* m) const { Mix_FreeMusic(m); }

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
    if (!HasSoundOutput()) {
        engine::Log().info("audio: no sound device; playing silently");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log().warn("audio: no audio subsystem ({}); playing silently", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Log().warn("audio: no audio device ({}); playing silently", Mix_GetError());
        // The subsystem was started just above, and with no instance there is no destructor to
        // stop it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::make_unique<SdlAudioBackend>(OpenKey{});
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Clips must be freed while the mixer is still open. Left to the members' own destruction,
    // that would happen after Mix_CloseAudio.
    chunks_.clear();
    music_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The name alone is the key, so two clips with one name share whichever was loaded first. The map
// owns the chunk; callers borrow it.
Mix_Chunk* SdlAudioBackend::Chunk(const engine::AudioClip& clip) {
    auto it = chunks_.find(clip.name);
    if (it != chunks_.end()) return it->second.get();
    Mix_Chunk* chunk = Mix_LoadWAV(clip.path.string().c_str());
    if (!chunk) engine::Log().warn("audio: cannot load '{}': {}", clip.path.string(), Mix_GetError());
    return chunks_.emplace(clip.name, chunk).first->second.get();
}

_Mix_Music* SdlAudioBackend::Music(const engine::AudioClip& clip) {
    auto it = music_.find(clip.name);
    if (it != music_.end()) return it->second.get();
    Mix_Music* music = Mix_LoadMUS(clip.path.string().c_str());
    if (!music) engine::Log().warn("audio: cannot load music '{}': {}", clip.path.string(), Mix_GetError());
    return music_.emplace(clip.name, music).first->second.get();
}

void SdlAudioBackend::PlayEffect(const engine::AudioClip& clip, float volume) {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    // The volume goes on the free channel before it starts, so no sample plays louder.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return;  // every channel busy: this one-shot is dropped
    // A channel keeps the volume of its last effect, so it is set for every play.
    Mix_Volume(channel, MixVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
}

void SdlAudioBackend::PlayMusic(const engine::AudioClip& clip, bool loop, float volume) {
    Mix_Music* music = Music(clip);
    // A clip that cannot be loaded leaves the current music playing, because the halt comes only
    // after this check. Asking for the clip already playing starts it again from the beginning.
    if (!music) return;
    Mix_HaltMusic();
    Mix_VolumeMusic(MixVolume(volume));
    // -1 repeats without end; 0 plays the music through once.
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0)
        engine::Log().warn("audio: cannot play music '{}': {}", clip.name, Mix_GetError());
}

void SdlAudioBackend::StopMusic() { Mix_HaltMusic(); }

void SdlAudioBackend::SetMusicVolume(float volume) { Mix_VolumeMusic(MixVolume(volume)); }
