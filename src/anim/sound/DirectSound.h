#pragma once

#include "anim/sound/DirectSoundResult.h"

#include <cstdint>
#include <memory>

class SoundMixer;

// The sound output: one audio device of the system, opened at start-up,
// whose thread pulls the mix of the playing sounds. Without a device every
// sound wrapper call fails quietly and nothing is heard. The process-wide
// one is GetDirectSound().
class DirectSound
{
public:
    DirectSound();
    ~DirectSound();

    DirectSound(const DirectSound&) = delete;
    DirectSound& operator=(const DirectSound&) = delete;

    // Opens the default audio device (stereo, 16 bits, 44.1 kHz); false when
    // there is none (no sound server or card, or the audio library cannot
    // start), which leaves the game silent. Nothing is reported.
    bool Create();
    // A mixer with no device, whose output its owner pulls with Mix: the
    // game's recordings of what would be heard, and the measurements.
    bool CreateWithoutDevice(uint32_t outputRate);
    // The window the sound belongs to; only says whether there is a device.
    bool SetCooperativeLevel(void* window, int32_t level);
    bool IsReady() const;
    // Closes the device; every sound made from it falls silent.
    void Release();

    // The mixer of the device, null when there is none.
    SoundMixer* GetMixer() const { return m_mixer.get(); }
    std::shared_ptr<SoundMixer> GetSharedMixer() const { return m_mixer; }
    // Pulls frames of output when there is no device (silence otherwise).
    void Mix(int16_t* output, std::size_t frames);
    const DirectSoundResult& GetResult() const { return m_result; }

private:
    static void Callback(void* user, uint8_t* stream, int length);

    std::shared_ptr<SoundMixer> m_mixer;
    uint32_t m_device = 0;
    bool m_audioStarted = false;
    DirectSoundResult m_result;
};

// The program's sound output (none until Create succeeds).
DirectSound& GetDirectSound();
