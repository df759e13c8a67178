/*
 * Resamples and sums voices under one mutex, which guards the voice list and the fields of every
 * voice in it. The control calls therefore change a voice between two Mix passes, not during one,
 * and Mix itself stores back the position and the finished mark. A voice that ends stays in the
 * list until RemoveVoice takes it out.
 */
#include "anim/sound/SoundMixer.h"

#include "anim/sound/SoundSample.h"

#include <algorithm>
#include <cmath>

// The floor of 1000 keeps StepFor from dividing by zero.
SoundMixer::SoundMixer(uint32_t outputRate) : m_outputRate(std::max<uint32_t>(outputRate, 1000)) {}

uint32_t SoundMixer::StepFor(uint32_t frequency) const
{
    // Widened to 64 bits because a frequency of 65536 or more would overflow 32 bits once shifted.
    // A 22050 Hz sample at 44100 output gives 32768, half a sample frame per output frame.
    return static_cast<uint32_t>((uint64_t{frequency} << 16) / m_outputRate);
}

std::shared_ptr<SoundVoice> SoundMixer::AddVoice(std::shared_ptr<const SoundSample> sample)
{
    auto voice = std::make_shared<SoundVoice>();
    voice->frequency = sample ? sample->rate : 0;
    voice->step = StepFor(voice->frequency);
    voice->gain = kUnityGain;
    voice->sample = std::move(sample);
    // No lock is needed before this: nothing else can see the voice yet.
    const std::lock_guard lock(m_mutex);
    m_voices.push_back(voice);
    return voice;
}

void SoundMixer::RemoveVoice(const std::shared_ptr<SoundVoice>& voice)
{
    const std::lock_guard lock(m_mutex);
    std::erase(m_voices, voice);
}

void SoundMixer::Play(SoundVoice& voice)
{
    const std::lock_guard lock(m_mutex);
    // A voice that ran out stays silent until it is put back to a place in
    // its sample: resuming a paused game never replays an ended sound.
    if (!voice.finished)
        voice.playing = true;
}

void SoundMixer::Stop(SoundVoice& voice)
{
    const std::lock_guard lock(m_mutex);
    voice.playing = false;
}

void SoundMixer::SetPosition(SoundVoice& voice, uint32_t frame)
{
    const std::lock_guard lock(m_mutex);
    voice.position = uint64_t{frame} << 16;
    // Lets Play run an ended voice again, but does not start it.
    voice.finished = false;
}

void SoundMixer::SetAttenuation(SoundVoice& voice, int32_t hundredthsOfDecibel)
{
    // The power is worked out before locking, so the output thread does not wait for it.
    const int32_t gain = GainFromAttenuation(hundredthsOfDecibel);
    const std::lock_guard lock(m_mutex);
    voice.gain = gain;
}

bool SoundMixer::SetFrequency(SoundVoice& voice, int32_t frequency)
{
    if (frequency <= 0)
        return false;
    const std::lock_guard lock(m_mutex);
    voice.frequency = static_cast<uint32_t>(frequency);
    voice.step = StepFor(voice.frequency);
    return true;
}

int32_t SoundMixer::GetFrequency(const SoundVoice& voice) const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int32_t>(voice.frequency);
}

bool SoundMixer::IsPlaying(const SoundVoice& voice) const
{
    const std::lock_guard lock(m_mutex);
    return voice.playing;
}

std::size_t SoundMixer::GetVoiceCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_voices.size();
}

int32_t SoundMixer::GainFromAttenuation(int32_t hundredthsOfDecibel)
{
    if (hundredthsOfDecibel <= kSilentAttenuation)
        return 0;
    if (hundredthsOfDecibel >= 0)
        return kUnityGain;
    // Level in decibels is hundredths / 100; amplitude 10^(dB / 20).
    const double gain = std::pow(10.0, hundredthsOfDecibel / 2000.0) * kUnityGain;
    // For example -2000 gives 0.1 of 32768, 3276.8, rounded to 3277.
    return static_cast<int32_t>(std::lround(gain));
}

void SoundMixer::Mix(int16_t* output, std::size_t frames)
{
    const std::lock_guard lock(m_mutex);
    m_accumulator.assign(frames * kOutputChannels, 0);
    int32_t* acc = m_accumulator.data();
    for (const std::shared_ptr<SoundVoice>& pointer : m_voices) {
        SoundVoice& voice = *pointer;
        if (!voice.playing || !voice.sample)
            continue;
        const SoundSample& sample = *voice.sample;
        const uint64_t total = sample.GetFrames();
        const int16_t* values = sample.values.data();
        const int32_t gain = voice.gain;
        uint64_t position = voice.position;
        const uint64_t step = voice.step;
        std::size_t i = 0;
        if (sample.channels == 2) {
            for (; i < frames; ++i) {
                const uint64_t frame = position >> 16;
                if (frame >= total)
                    break;
                // A product is at most 2^30 in size, so it fits 32 bits; the shift takes the unity
                // gain back out.
                acc[2 * i] += (values[2 * frame] * gain) >> 15;
                acc[2 * i + 1] += (values[2 * frame + 1] * gain) >> 15;
                position += step;
            }
        } else {
            for (; i < frames; ++i) {
                const uint64_t frame = position >> 16;
                if (frame >= total)
                    break;
                const int32_t value = (values[frame] * gain) >> 15;
                acc[2 * i] += value;
                acc[2 * i + 1] += value;
                position += step;
            }
        }
        voice.position = position;
        // Tested after the loop so that a voice whose last frame has just been played ends in this
        // pass. A 3-frame sample at step 32768 fills 6 output frames and ends with its position at
        // 3 << 16.
        if ((position >> 16) >= total) {
            voice.playing = false;
            voice.finished = true;
        }
    }
    for (std::size_t i = 0; i < frames * kOutputChannels; ++i)
        output[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}
