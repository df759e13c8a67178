// The sound output's costs. The mixer's callback for eight voices, each at
// its own pitch (a resampling step) and level, against a plain sum of eight
// buffers of the same length in the same program: the goal is within three
// times the plain sum, and under 5 % of one core at 44.1 kHz (the counter
// "core" is the share of real time one callback takes). Then the first play
// of a game, which reads the sound folders and the first sample, and the
// reading of every sample, which the program does before the fire starts
// and never on the simulation thread.

#include "anim/sound/DirectSound.h"
#include "anim/sound/DirectSoundBuffer.h"
#include "anim/sound/SoundMixer.h"
#include "anim/sound/SoundSample.h"
#include "anim/sound/Win32DirectXAnimation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
constexpr std::size_t kCallbackFrames = 1024;
constexpr int kVoices = 8;

std::shared_ptr<SoundSample> BenchSample(uint32_t rate, int seed)
{
    auto sample = std::make_shared<SoundSample>();
    sample->rate = rate;
    sample->values.resize(rate * 4);
    uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (int16_t& value : sample->values) {
        state = state * 1664525u + 1013904223u;
        value = static_cast<int16_t>(state >> 16);
    }
    return sample;
}

void BM_MixerEightVoices(benchmark::State& state)
{
    SoundMixer mixer(44100);
    std::vector<std::shared_ptr<SoundVoice>> voices;
    for (int i = 0; i < kVoices; ++i) {
        auto voice = mixer.AddVoice(BenchSample(22050, i));
        mixer.SetFrequency(*voice, 22050 * (200 + 13 * i) / 250);
        mixer.SetAttenuation(*voice, -1000 - 250 * i);
        mixer.Play(*voice);
        voices.push_back(voice);
    }
    std::vector<int16_t> output(kCallbackFrames * 2);
    int calls = 0;
    for (auto _ : state) {
        mixer.Mix(output.data(), kCallbackFrames);
        benchmark::DoNotOptimize(output.data());
        // The samples last seconds: put them back before they end.
        if (++calls % 64 == 0) {
            state.PauseTiming();
            for (auto& voice : voices) {
                mixer.SetPosition(*voice, 0);
                mixer.Play(*voice);
            }
            state.ResumeTiming();
        }
    }
    state.counters["core"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCallbackFrames / 44100.0,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerEightVoices)->Unit(benchmark::kMicrosecond);

void BM_PlainSumOfEightBuffers(benchmark::State& state)
{
    std::vector<std::vector<int16_t>> buffers;
    for (int i = 0; i < kVoices; ++i) {
        const auto sample = BenchSample(22050, i);
        buffers.emplace_back(sample->values.begin(), sample->values.begin() + kCallbackFrames * 2);
    }
    std::vector<int32_t> sum(kCallbackFrames * 2);
    std::vector<int16_t> output(kCallbackFrames * 2);
    for (auto _ : state) {
        std::fill(sum.begin(), sum.end(), 0);
        for (const auto& buffer : buffers)
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += buffer[i];
        for (std::size_t i = 0; i < sum.size(); ++i)
            output[i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["core"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCallbackFrames / 44100.0,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainSumOfEightBuffers)->Unit(benchmark::kMicrosecond);

const std::filesystem::path kBenchSounds = std::filesystem::path(TARVEX_CONTENT_ROOT) / "Sounds/InGame";

// A fresh player each time: the folders are read and the sample of the
// first play decoded.
void BM_FirstPlayOfAGame(benchmark::State& state)
{
    DirectSound device;
    device.CreateWithoutDevice(44100);
    for (auto _ : state) {
        Win32DirectXAnimation player(device, kBenchSounds, 1);
        player.Play(1, 1);
        benchmark::DoNotOptimize(player.GetTotalCount());
    }
}
BENCHMARK(BM_FirstPlayOfAGame)->Unit(benchmark::kMillisecond);

void BM_ReadEverySample(benchmark::State& state)
{
    DirectSound device;
    device.CreateWithoutDevice(44100);
    for (auto _ : state) {
        Win32DirectXAnimation player(device, kBenchSounds, 1);
        player.PreloadSamples();
        benchmark::DoNotOptimize(player.GetSampleCount(1, 1));
    }
}
BENCHMARK(BM_ReadEverySample)->Unit(benchmark::kMillisecond);
} // namespace
