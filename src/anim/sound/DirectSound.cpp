#include "anim/sound/DirectSound.h"

#include "anim/sound/SoundMixer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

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
