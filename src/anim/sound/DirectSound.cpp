#include "anim/sound/DirectSound.h"

#include "anim/sound/SoundMixer.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace
{
void DirectSoundQuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The audio library reaches ALSA through the system's shared ALSA library,
// which writes its own errors to standard error: with no sound card, a
// screenful. The game says nothing about a missing device, so ALSA's error
// handler is set to one that says nothing, in the same copy of the library
// the audio library then loads (kept loaded for good).
void DirectSoundQuietAlsa()
{
    static const bool done = [] {
        void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (alsa == nullptr)
            return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto* set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
            set(&DirectSoundQuietAlsaError);
        return true;
    }();
    (void)done;
}
} // namespace

DirectSound::DirectSound() = default;

DirectSound::~DirectSound()
{
    Release();
}

bool DirectSound::Create()
{
    Release();
    // The game has its own handling of interrupts: the audio library must
    // not install one.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    DirectSoundQuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return m_result.Set(DirectSoundResult::kNoDevice);
    m_audioStarted = true;
    auto mixer = std::make_shared<SoundMixer>(SoundMixer::kDefaultOutputRate);
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(SoundMixer::kDefaultOutputRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = SoundMixer::kOutputChannels;
    wanted.samples = 1024;
    wanted.callback = &DirectSound::Callback;
    wanted.userdata = mixer.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: the library converts whatever the device wants.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioStarted = false;
        return m_result.Set(DirectSoundResult::kNoDevice);
    }
    m_mixer = std::move(mixer);
    m_device = device;
    SDL_PauseAudioDevice(device, 0);
    return m_result.Set(DirectSoundResult::kOk);
}

bool DirectSound::CreateWithoutDevice(uint32_t outputRate)
{
    Release();
    m_mixer = std::make_shared<SoundMixer>(outputRate);
    return m_result.Set(DirectSoundResult::kOk);
}

bool DirectSound::SetCooperativeLevel(void* /*window*/, int32_t /*level*/)
{
    return m_result.Set(IsReady() ? DirectSoundResult::kOk : DirectSoundResult::kNoDevice);
}

bool DirectSound::IsReady() const
{
    return m_mixer != nullptr;
}

void DirectSound::Release()
{
    if (m_device != 0) {
        // Waits for a callback under way; none follows.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioStarted = false;
    }
    m_mixer.reset();
}

void DirectSound::Mix(int16_t* output, std::size_t frames)
{
    if (m_mixer && m_device == 0)
        m_mixer->Mix(output, frames);
    else
        std::fill(output, output + frames * SoundMixer::kOutputChannels, int16_t{0});
}

void DirectSound::Callback(void* user, uint8_t* stream, int length)
{
    auto* mixer = static_cast<SoundMixer*>(user);
    const std::size_t frames = static_cast<std::size_t>(std::max(length, 0)) / (2 * SoundMixer::kOutputChannels);
    mixer->Mix(reinterpret_cast<int16_t*>(stream), frames);
}

DirectSound& GetDirectSound()
{
    static DirectSound sound;
    return sound;
}
