#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct SoundSample;

// One sound being played: a sample, where it is in it (frames in 16.16
// fixed point), the step per output frame that sets its pitch, its gain and
// whether it is running. Its fields belong to the mixer's lock.
struct SoundVoice
{
    std::shared_ptr<const SoundSample> sample;
    uint64_t position = 0;
    uint32_t step = 0;
    uint32_t frequency = 0;
    int32_t gain = 0;
    bool playing = false;
    // Reached the end of the sample (a voice that ends stops by itself).
    bool finished = false;
};

// Mixes the running voices into the output: stereo, signed 16 bits. The
// pitch of a voice is a resampling step (nearest frame), its level a gain
// from hundredths of a decibel; the sum is clipped to the 16-bit range.
// Any thread: the output device pulls Mix on its own thread while the player
// starts, stops and changes voices.
class SoundMixer
{
public:
    static constexpr uint32_t kDefaultOutputRate = 44100;
    static constexpr uint32_t kOutputChannels = 2;
    // Unity gain in the mixer's fixed point.
    static constexpr int32_t kUnityGain = 1 << 15;
    // At or below this a sound is silent.
    static constexpr int32_t kSilentAttenuation = -10000;

    explicit SoundMixer(uint32_t outputRate = kDefaultOutputRate);

    uint32_t GetOutputRate() const { return m_outputRate; }
    // A new voice of the sample, stopped at its start, at the sample's rate
    // and full level.
    std::shared_ptr<SoundVoice> AddVoice(std::shared_ptr<const SoundSample> sample);
    void RemoveVoice(const std::shared_ptr<SoundVoice>& voice);

    void Play(SoundVoice& voice);
    void Stop(SoundVoice& voice);
    void SetPosition(SoundVoice& voice, uint32_t frame);
    void SetAttenuation(SoundVoice& voice, int32_t hundredthsOfDecibel);
    // Frequencies are frames a second; 0 or less is refused.
    bool SetFrequency(SoundVoice& voice, int32_t frequency);
    int32_t GetFrequency(const SoundVoice& voice) const;
    bool IsPlaying(const SoundVoice& voice) const;
    std::size_t GetVoiceCount() const;

    // Fills frames stereo frames of output (2 values each).
    void Mix(int16_t* output, std::size_t frames);

    // The gain of a level in hundredths of a decibel, kUnityGain at 0.
    static int32_t GainFromAttenuation(int32_t hundredthsOfDecibel);

private:
    uint32_t StepFor(uint32_t frequency) const;

    uint32_t m_outputRate;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<SoundVoice>> m_voices;
    std::vector<int32_t> m_accumulator;
};
