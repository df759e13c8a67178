/*
 * Ties one sound to a voice of the shared mixer. Create decodes a wave into a sample and makes no
 * voice; Duplicate adds a voice over that same sample, and the playback calls forward to it. A
 * voice implies a mixer, so those calls test only the voice. Calls that return a bool store their
 * result code first.
 */
#include "anim/sound/DirectSoundBuffer.h"

#include "anim/sound/DirectSound.h"
#include "anim/sound/SoundMixer.h"
#include "anim/sound/SoundSample.h"
#include "foundation/WaveSound.h"

DirectSoundBuffer::~DirectSoundBuffer()
{
    Release();
}

bool DirectSoundBuffer::Create(DirectSound& device, const WaveSound& wave)
{
    Release();
    if (!device.IsReady())
        return m_result.Set(DirectSoundResult::kNoDevice);
    if (!wave.IsPlayable())
        return m_result.Set(DirectSoundResult::kBadSample);
    auto sample = std::make_shared<SoundSample>();
    sample->values = wave.DecodeSamples();
    sample->channels = wave.GetFormat().channels;
    sample->rate = wave.GetFormat().samplesPerSecond;
    m_sample = std::move(sample);
    // The shared reference keeps the mixer alive after the device is released; later calls still
    // succeed, with nothing heard.
    m_mixer = device.GetSharedMixer();
    return m_result.Set(DirectSoundResult::kOk);
}

bool DirectSoundBuffer::Duplicate(const DirectSoundBuffer& source)
{
    // Releasing first means source must be another buffer: one duplicated from itself is emptied
    // and the call fails.
    Release();
    if (!source.m_mixer || !source.m_sample)
        return m_result.Set(DirectSoundResult::kInvalidCall);
    m_mixer = source.m_mixer;
    m_sample = source.m_sample;
    m_voice = m_mixer->AddVoice(m_sample);
    m_volume = source.m_volume;
    m_mixer->SetAttenuation(*m_voice, m_volume);
    return m_result.Set(DirectSoundResult::kOk);
}

void DirectSoundBuffer::Release()
{
    // The mixer holds its own reference to the voice, so dropping ours alone would leave it in the
    // mix.
    if (m_voice && m_mixer)
        m_mixer->RemoveVoice(m_voice);
    m_voice.reset();
    m_sample.reset();
    m_mixer.reset();
}

bool DirectSoundBuffer::Play()
{
    if (!m_voice)
        return m_result.Set(DirectSoundResult::kInvalidCall);
    m_mixer->Play(*m_voice);
    return m_result.Set(DirectSoundResult::kOk);
}

bool DirectSoundBuffer::Stop()
{
    if (!m_voice)
        return m_result.Set(DirectSoundResult::kInvalidCall);
    m_mixer->Stop(*m_voice);
    return m_result.Set(DirectSoundResult::kOk);
}

bool DirectSoundBuffer::SetCurrentPosition(uint32_t frame)
{
    if (!m_voice)
        return m_result.Set(DirectSoundResult::kInvalidCall);
    m_mixer->SetPosition(*m_voice, frame);
    return m_result.Set(DirectSoundResult::kOk);
}

bool DirectSoundBuffer::SetVolume(int32_t hundredthsOfDecibel)
{
    if (!m_mixer)
        return m_result.Set(DirectSoundResult::kInvalidCall);
    // A master has no voice, so the level is only kept here until Duplicate applies it to the
    // copy.
    m_volume = hundredthsOfDecibel;
    if (m_voice)
        m_mixer->SetAttenuation(*m_voice, hundredthsOfDecibel);
    return m_result.Set(DirectSoundResult::kOk);
}

bool DirectSoundBuffer::GetFrequency(int32_t& frequency)
{
    if (!m_voice)
        return m_result.Set(DirectSoundResult::kInvalidCall);
    frequency = m_mixer->GetFrequency(*m_voice);
    return m_result.Set(DirectSoundResult::kOk);
}

bool DirectSoundBuffer::SetFrequency(int32_t frequency)
{
    // The mixer refuses 0 or less; that fails with the same code as a missing voice, and the old
    // pitch stays.
    if (!m_voice || !m_mixer->SetFrequency(*m_voice, frequency))
        return m_result.Set(DirectSoundResult::kInvalidCall);
    return m_result.Set(DirectSoundResult::kOk);
}

bool DirectSoundBuffer::GetStatus(int32_t& status)
{
    if (!m_voice)
        return m_result.Set(DirectSoundResult::kInvalidCall);
    status = m_mixer->IsPlaying(*m_voice) ? kPlaying : 0;
    return m_result.Set(DirectSoundResult::kOk);
}
