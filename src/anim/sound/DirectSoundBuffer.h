#pragma once

#include "anim/sound/DirectSoundResult.h"

#include <cstdint>
#include <memory>

class DirectSound;
class SoundMixer;
struct SoundSample;
struct SoundVoice;
class WaveSound;

// One sound of the output: a sample with its own place, pitch and level.
// A master buffer holds a sample read from a file and is never played; each
// play duplicates it, so simultaneous plays share the sample's memory. Every
// call keeps its result and returns whether it succeeded; none throws.
class DirectSoundBuffer
{
public:
    // The status's playing bit.
    static constexpr int32_t kPlaying = 1;

    DirectSoundBuffer() = default;
    ~DirectSoundBuffer();

    DirectSoundBuffer(const DirectSoundBuffer&) = delete;
    DirectSoundBuffer& operator=(const DirectSoundBuffer&) = delete;

    // A master buffer holding the file's sample; fails without a device or
    // for a sample the mixer does not take.
    bool Create(DirectSound& device, const WaveSound& wave);
    // A new playable buffer sharing the source's sample, at its start.
    bool Duplicate(const DirectSoundBuffer& source);
    void Release();

    bool Play();
    bool Stop();
    bool SetCurrentPosition(uint32_t frame);
    bool SetVolume(int32_t hundredthsOfDecibel);
    bool GetFrequency(int32_t& frequency);
    bool SetFrequency(int32_t frequency);
    bool GetStatus(int32_t& status);

    // Whether the buffer counts against the player's limits, and its group.
    bool IsCounted() const { return m_counted; }
    int32_t GetGroup() const { return m_group; }
    void SetCounted(int32_t group)
    {
        m_counted = true;
        m_group = group;
    }
    int32_t GetVolume() const { return m_volume; }
    const DirectSoundResult& GetResult() const { return m_result; }
    const SoundVoice* GetVoice() const { return m_voice.get(); }

private:
    std::shared_ptr<SoundMixer> m_mixer;
    std::shared_ptr<const SoundSample> m_sample;
    // Null for a master buffer: it never plays.
    std::shared_ptr<SoundVoice> m_voice;
    int32_t m_volume = 0;
    bool m_counted = false;
    int32_t m_group = -1;
    DirectSoundResult m_result;
};
