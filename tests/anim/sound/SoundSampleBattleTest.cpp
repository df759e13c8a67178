// The sample battle's first hour heard through the real output path: the
// audio library's disk driver writes what would be played to a file. The
// player's side bombards on the sample's fire plan. The
// battle's fire reaches the player the way the map hands it on (fire that
// asks for a sound, the first explosion of each bombardment).

#include "anim/sound/DirectSound.h"
#include "anim/sound/Win32DirectXAnimation.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPFactory.h"
#include "headless/HeadlessSampleTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace
{
class DeviceFactory final : public Win32AnimationFactory
{
public:
    DeviceFactory(DirectSound& device, std::filesystem::path folder) : m_device(device), m_folder(std::move(folder)) {}
    std::unique_ptr<FPAnimation> Create() override
    {
        return std::make_unique<Win32DirectXAnimation>(m_device, m_folder, 11);
    }

private:
    DirectSound& m_device;
    std::filesystem::path m_folder;
};

// Stands in for the map: sounds what the map would sound, and keeps count.
class HeardEffects final : public FPAnimation
{
public:
    HeardEffects() { SetFPAnimation(this); }
    ~HeardEffects() override { ClearFPAnimation(this); }
    void AddFiring(const FPPoint<int32_t>&, const FPPoint<int32_t>&, int32_t size, int32_t group, bool playSound) override
    {
        ++fire;
        if (playSound)
            Sound(group, size);
    }
    void AddFiringFrom(int32_t, const FPPoint<int32_t>& from, const FPPoint<int32_t>& to, int32_t size, int32_t group,
                       bool playSound) override
    {
        AddFiring(from, to, size, group, playSound);
    }
    void AddBombardment(const FPPoint<int32_t>&, int32_t spread, int32_t group) override
    {
        ++bombardments;
        Sound(group, spread);
    }

    std::atomic<int> fire{0};
    std::atomic<int> bombardments{0};
    std::atomic<int> mostCounted{0};

private:
    void Sound(int32_t group, int32_t size)
    {
        auto& player = dynamic_cast<Win32DirectXAnimation&>(GetFPAnimation());
        player.Play(group, size);
        mostCounted = std::max(mostCounted.load(), player.GetTotalCount());
        // The hour plays in a fraction of a second and the game's end stops
        // every sound, while the device mixes a buffer only every few tens of
        // milliseconds: the first sound holds the game long enough for the
        // device to mix it, or an idle machine may end the hour unheard.
        if (!m_heldForTheDevice) {
            m_heldForTheDevice = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }
    bool m_heldForTheDevice = false;
};

class SoundSampleBattleTest : public HeadlessSampleTest
{
};

TEST_F(SoundSampleBattleTest, TheFirstHourIsHeardWithinTheLimits)
{
    const auto output = temp.Path() / "heard.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    DirectSound device;
    ASSERT_TRUE(device.Create());
    SetAnimationFactory(
        std::make_unique<DeviceFactory>(device, std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / "Sounds/InGame"));
    ResetFPAnimation();
    {
        HeardEffects effects;
        // The sample's batteries bombard from the start of the plan.
        settings.plan = HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "fire-plan.json");
        settings.minutes = 60;
        HeadlessGame game;
        HeadlessGame::Summary summary;
        ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
        EXPECT_GT(effects.fire + effects.bombardments, 0) << "the first hour has fire";
        EXPECT_GT(effects.mostCounted, 0) << "and it was heard";
        EXPECT_LE(effects.mostCounted, Win32DirectXAnimation::kMaxPlaying);
    }
    // The game's end stopped every sound.
    EXPECT_TRUE(dynamic_cast<Win32DirectXAnimation&>(GetFPAnimation()).GetPlaying().empty());
    ResetFPAnimation();
    SetAnimationFactory(nullptr);
    device.Release();
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(output, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> values(bytes.size() / 2);
    std::copy_n(bytes.data(), values.size() * 2, reinterpret_cast<char*>(values.data()));
    EXPECT_FALSE(values.empty());
    EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](int16_t v) { return v != 0; }))
        << "the output carried the battle";
}
} // namespace
