// The sound output through the audio library's own drivers: one that does
// not exist (the game stays silent and says nothing) and the disk driver,
// which writes what the device would play to a file the test reads back.

#include "anim/sound/DirectSound.h"

#include "anim/sound/SoundTestFiles.h"
#include "anim/sound/Win32DirectXAnimation.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace
{
// Sets the audio driver (and the disk driver's file) for one test.
class AudioDriver
{
public:
    explicit AudioDriver(const char* driver, const std::filesystem::path& file = {})
    {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        if (!file.empty())
            ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~AudioDriver()
    {
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }
};

std::vector<int16_t> ReadOutput(const std::filesystem::path& file, std::uintmax_t from)
{
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> values(bytes.size() / 2);
    std::copy_n(bytes.data(), values.size() * 2, reinterpret_cast<char*>(values.data()));
    return values;
}

// Waits (a little at a time, two seconds at most) until the device has
// written at least bytes more than it had; the size it then has.
std::uintmax_t WaitForOutput(const std::filesystem::path& file, std::uintmax_t from, std::uintmax_t bytes)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::error_code error;
    std::uintmax_t size = 0;
    while (std::chrono::steady_clock::now() < limit) {
        size = std::filesystem::file_size(file, error);
        if (!error && size >= from + bytes)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return error ? 0 : size;
}

bool Silent(const std::vector<int16_t>& values)
{
    return std::all_of(values.begin(), values.end(), [](int16_t v) { return v == 0; });
}

TEST(DirectSoundTest, ADriverThatDoesNotExistLeavesTheGameSilentAndSaysNothing)
{
    AudioDriver driver("no-such-audio-driver");
    TempFolder temp;
    sound_test::WriteWave(temp.Path() / "Weapons/SmlArms/a.wav", 22050, 2000, 1000);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    DirectSound device;
    EXPECT_FALSE(device.Create());
    EXPECT_FALSE(device.IsReady());
    EXPECT_FALSE(device.SetCooperativeLevel(nullptr, 1));
    Win32DirectXAnimation player(device, temp.Path(), 1);
    player.Play(1, 0);
    player.Pause();
    player.Resume();
    player.StopAll();
    device.Release();
    EXPECT_TRUE(player.GetPlaying().empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The system's own choice of driver: on a machine without a sound server or
// card (a build machine) no device opens, and nothing is said either way.
TEST(DirectSoundTest, TheSystemsDriverSaysNothingWhetherOrNotADeviceOpens)
{
    ::unsetenv("SDL_AUDIODRIVER");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    DirectSound device;
    const bool opened = device.Create();
    EXPECT_EQ(device.IsReady(), opened);
    device.Release();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DirectSoundTest, TheDiskDriverCarriesTheMixPausedSilentAndAtVolumeZeroSilent)
{
    TempFolder temp;
    const auto output = temp.Path() / "output.raw";
    AudioDriver driver("disk", output);
    // Two seconds of a steady level, longer than the test listens.
    sound_test::WriteWave(temp.Path() / "Weapons/SmlArms/a.wav", 22050, 44100, 8000);
    DirectSound device;
    ASSERT_TRUE(device.Create());
    ASSERT_TRUE(device.IsReady());
    Win32DirectXAnimation player(device, temp.Path(), 3);

    // Two buffers of 1024 stereo frames may be on their way at any moment.
    constexpr std::uintmax_t kInFlight = 2 * 4096;
    constexpr std::uintmax_t kListen = 4 * 4096;
    std::uintmax_t mark = WaitForOutput(output, 0, 4096);
    EXPECT_TRUE(Silent(ReadOutput(output, 0))) << "nothing plays yet";

    player.Play(1, 0);
    mark = WaitForOutput(output, mark, kInFlight);
    std::uintmax_t end = WaitForOutput(output, mark, kListen);
    auto heard = ReadOutput(output, mark);
    heard.resize(std::min<std::size_t>(heard.size(), (end - mark) / 2));
    EXPECT_FALSE(Silent(heard)) << "the sound is heard";

    player.Pause();
    mark = WaitForOutput(output, end, kInFlight);
    end = WaitForOutput(output, mark, kListen);
    auto paused = ReadOutput(output, mark);
    paused.resize(std::min<std::size_t>(paused.size(), (end - mark) / 2));
    EXPECT_FALSE(paused.empty());
    EXPECT_TRUE(Silent(paused)) << "silent while paused";

    player.Resume();
    mark = WaitForOutput(output, end, kInFlight);
    end = WaitForOutput(output, mark, kListen);
    auto resumed = ReadOutput(output, mark);
    resumed.resize(std::min<std::size_t>(resumed.size(), (end - mark) / 2));
    EXPECT_FALSE(Silent(resumed)) << "heard again after the pause";

    player.SetVolume(0);
    mark = WaitForOutput(output, end, kInFlight);
    end = WaitForOutput(output, mark, kListen);
    auto quiet = ReadOutput(output, mark);
    quiet.resize(std::min<std::size_t>(quiet.size(), (end - mark) / 2));
    EXPECT_TRUE(Silent(quiet)) << "silent at volume 0";

    player.StopAll();
    device.Release();
    EXPECT_FALSE(device.IsReady());
}
} // namespace
