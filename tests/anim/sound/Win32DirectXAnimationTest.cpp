/*
 * Checks which sounds a player starts, counts, drops, pauses and silences, by pulling the mixed
 * output itself instead of waiting for an audio device. The fixture writes a tree of sample
 * folders, opens the device without hardware and builds the player over it; a test then calls
 * Play, draws frames through Mix and compares the player's list and counts with what came out.
 * Time moves for the voices only when a test mixes, so results don't hang on the clock. Tables of
 * cases cover the limits, the choice of folder and the volume steps. The last test leaves the
 * fixture and works through the settings store.
 */
#include "anim/sound/Win32DirectXAnimation.h"

#include "anim/sound/DirectSound.h"
#include "anim/sound/DirectSoundBuffer.h"
#include "anim/sound/SoundMixer.h"
#include "anim/sound/SoundTestFiles.h"
#include "anim/sound/Win32DirectXSound.h"
#include "foundation/FPContentFolders.h"
#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using sound_test::WriteBytes;
using sound_test::WriteWave;

// Sample rates that tell which folder a play came from.
constexpr uint32_t kOwnRate = 40000;
// Light, medium and heavy are spaced so that their pitch ranges don't meet: 8000 to 11960, 16000
// to 23920 and 24000 to 35880.
constexpr uint32_t kLightRate = 10000;
constexpr uint32_t kMediumRate = 20000;
constexpr uint32_t kHeavyRate = 30000;
constexpr uint32_t kPlainRate = 22050;

// A recording player: the real player and mixer over a device whose output
// the test pulls, with sample folders made for the case.
class Win32DirectXAnimationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Apart from the short one, the readable samples last a second at their own rate and over
        // 0.8 seconds at the highest pitch, far longer than the few mixes a test pulls, so they
        // don't run out by themselves.
        const auto& root = m_temp.Path();
        // Small arms: only its own folder (two samples).
        WriteWave(root / "Weapons/SmlArms/a.wav", kOwnRate, 40000, 1000);
        WriteWave(root / "Weapons/SmlArms/b.WAV", kOwnRate, 40000, 1000);
        // Anti-tank rockets: only "Light".
        WriteWave(root / "Weapons/RPG/Light/l.wav", kLightRate, 10000, 1000);
        // Anti-tank guns: all three sizes and one of its own.
        WriteWave(root / "Weapons/AntiTank/own.wav", kOwnRate, 40000, 1000);
        WriteWave(root / "Weapons/AntiTank/Light/l.wav", kLightRate, 10000, 1000);
        WriteWave(root / "Weapons/AntiTank/Medium/m.wav", kMediumRate, 20000, 1000);
        WriteWave(root / "Weapons/AntiTank/Heavy/h.wav", kHeavyRate, 30000, 1000);
        for (const char* folder : {"Weapons/Mortar", "Weapons/SmlCan", "Weapons/MedCan", "Events/Bridge",
                                   "Events/Strike"})
            WriteWave(root / folder / "s.wav", kPlainRate, 22050, 1000);
        // Large cannon: a sample shorter than one mix.
        WriteWave(root / "Weapons/LrgCan/short.wav", kPlainRate, 50, 1000);
        // Rockets: only a file that is not a sample; other files are ignored.
        WriteBytes(root / "Weapons/Rocket/bad.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
        WriteBytes(root / "Weapons/Rocket/notes.txt", {'x'});
        // With 44100 output frames a second and no hardware, nothing is mixed until a test asks. A
        // failure here is fatal and keeps the test body from running with a null player.
        ASSERT_TRUE(m_device.CreateWithoutDevice(44100));
        m_player = std::make_unique<Win32DirectXAnimation>(m_device, root, 77);
    }

    // Each call moves the playing voices on, so the number and size of the calls matter to tests
    // that look at positions or at ended sounds.
    std::vector<int16_t> Mix(std::size_t frames)
    {
        // The output is stereo, two values a frame: Mix(512) returns 1024 values.
        std::vector<int16_t> out(frames * 2);
        m_device.Mix(out.data(), frames);
        return out;
    }
    // An empty buffer counts as silent too.
    static bool Silent(const std::vector<int16_t>& out)
    {
        return std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; });
    }
    // The addresses serve only as identities: equal sets before and after a call mean that the
    // same voices were kept and none was made anew, whatever their order in the list.
    std::set<const void*> Voices() const
    {
        std::set<const void*> voices;
        for (const auto& sound : m_player->GetPlaying())
            voices.insert(sound.voice);
        return voices;
    }

    // Members are destroyed in reverse order, so the player goes before the device it refers to,
    // and the folder goes last. Keep this order.
    TempFolder m_temp;
    DirectSound m_device;
    std::unique_ptr<Win32DirectXAnimation> m_player;
};

// The plays are pairs of group and size, made in the order given. The total holds only sounds
// under the limits, while playing holds every sound, so eight limited ones and four of the bridge
// give 8 and 12. Only the groups named in the map are checked.
struct LimitCase
{
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> plays;
    int32_t total;
    std::size_t playing;
    std::map<int32_t, int32_t> groupCounts;
};

class Win32DirectXAnimationLimits : public Win32DirectXAnimationTest, public testing::WithParamInterface<LimitCase>
{
};

// Fills the overall limit of eight without going past three in a group: three of group 1, three of
// group 4 and two of group 5.
std::vector<std::pair<int32_t, int32_t>> EightLimited()
{
    return {{1, 0}, {1, 1}, {1, 2}, {4, 0}, {4, 1}, {4, 2}, {5, 0}, {5, 0}};
}

// The fold appends the extra plays in argument order, so each meets a player that is already full.
template <class... More>
std::vector<std::pair<int32_t, int32_t>> EightThen(More... more)
{
    auto plays = EightLimited();
    (plays.push_back(more), ...);
    return plays;
}

TEST_P(Win32DirectXAnimationLimits, CountsAndDrops)
{
    const LimitCase& c = GetParam();
    for (const auto& [group, size] : c.plays)
        m_player->Play(group, size);
    EXPECT_EQ(m_player->GetTotalCount(), c.total);
    EXPECT_EQ(m_player->GetPlaying().size(), c.playing);
    for (const auto& [group, count] : c.groupCounts)
        EXPECT_EQ(m_player->GetGroupCount(group), count) << "group " << group;
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Win32DirectXAnimationLimits,
    testing::Values(
        LimitCase{"eight_play", EightLimited(), 8, 8, {{1, 3}, {4, 3}, {5, 2}}},
        LimitCase{"ninth_limited_is_dropped", EightThen(std::pair{6, 0}), 8, 8, {{6, 0}}},
        LimitCase{"fourth_of_a_group_is_dropped", {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {4, 0}}, 4, 4, {{1, 3}, {4, 1}}},
        LimitCase{"bridge_always_plays_uncounted",
                  EightThen(std::pair{10, 2}, std::pair{10, 2}, std::pair{10, 2}, std::pair{10, 2}), 8, 12,
                  {{10, 0}}},
        LimitCase{"bridge_leaves_room_for_limited", {{10, 0}, {10, 0}, {10, 0}, {1, 0}}, 1, 4, {{1, 1}}},
        LimitCase{"unreadable_sample_counts_nothing", {{8, 0}, {8, 1}, {1, 0}}, 1, 1, {{8, 0}, {1, 1}}},
        LimitCase{"group_without_folder_or_number", {{0, 0}, {12, 0}, {-1, 0}, {9, 0}}, 0, 0, {}}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The recorded rate stands for the folder expected, since a playing sound is recognised here by
// its frequency.
struct SizeCase
{
    const char* name;
    int32_t group;
    int32_t size;
    uint32_t recordedRate;
};

class Win32DirectXAnimationSizes : public Win32DirectXAnimationTest, public testing::WithParamInterface<SizeCase>
{
};

// Which folder a play came from shows in its rate: each lies between 0.8
// and 1.196 times the recorded rate of that folder's sample.
TEST_P(Win32DirectXAnimationSizes, PicksTheFolderOfTheSize)
{
    const SizeCase& c = GetParam();
    m_player->Play(c.group, c.size);
    const auto playing = m_player->GetPlaying();
    // Must stop the test on failure, as the next lines index the first element.
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_GE(playing[0].frequency, static_cast<int32_t>(c.recordedRate * 8 / 10));
    EXPECT_LE(playing[0].frequency, static_cast<int32_t>(c.recordedRate * 1196 / 1000));
}

// Group 2 has only a light folder, so its other sizes fall back to that; group 1 has no sized
// folders and uses its own for each size tried.
INSTANTIATE_TEST_SUITE_P(Table, Win32DirectXAnimationSizes,
                         testing::Values(SizeCase{"heavy_of_light_only_plays_light", 2, 2, kLightRate},
                                         SizeCase{"medium_of_light_only_plays_light", 2, 1, kLightRate},
                                         SizeCase{"own_folder_for_light", 1, 0, kOwnRate},
                                         SizeCase{"own_folder_for_heavy", 1, 2, kOwnRate},
                                         SizeCase{"sized_folders_win_over_own", 3, 0, kLightRate},
                                         SizeCase{"medium", 3, 1, kMediumRate},
                                         SizeCase{"heavy", 3, 2, kHeavyRate}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST_F(Win32DirectXAnimationTest, EveryPitchLiesBetweenFourFifthsAndJustUnderSixFifths)
{
    int32_t lowest = INT32_MAX;
    int32_t highest = 0;
    std::set<int32_t> seen;
    for (int i = 0; i < 300; ++i) {
        // Both samples of this group are recorded at 40000, so whichever is picked the range is
        // 32000 to 47840. StopAll at the end of each round keeps the limit of three from dropping
        // a play and makes element 0 the current one.
        m_player->Play(1, 0);
        const int32_t frequency = m_player->GetPlaying().at(0).frequency;
        lowest = std::min(lowest, frequency);
        highest = std::max(highest, frequency);
        seen.insert(frequency);
        m_player->StopAll();
    }
    EXPECT_GE(lowest, static_cast<int32_t>(kOwnRate * 8 / 10));
    EXPECT_LE(highest, static_cast<int32_t>(kOwnRate * 1196 / 1000));
    // The pitch does vary, over most of its range.
    EXPECT_LT(lowest, static_cast<int32_t>(kOwnRate * 85 / 100));
    // Together with the check above, some pitch must fall below 34000 and some above 46000; a
    // constant pitch would pass the outer bounds but not these.
    EXPECT_GT(highest, static_cast<int32_t>(kOwnRate * 115 / 100));
    EXPECT_GT(seen.size(), 50u);
}

TEST_F(Win32DirectXAnimationTest, PauseHoldsTheSameVoicesAndResumeContinuesThem)
{
    m_player->Play(1, 0);
    m_player->Play(4, 0);
    EXPECT_FALSE(Silent(Mix(512)));
    const auto before = Voices();
    m_player->Pause();
    EXPECT_TRUE(Silent(Mix(512)));
    EXPECT_EQ(Voices(), before);
    m_player->Resume();
    EXPECT_EQ(Voices(), before);
    EXPECT_FALSE(Silent(Mix(512)));
    // The voices went on from where they were: 1024 frames of output in
    // all, not 512 from a fresh start.
    for (const auto& sound : m_player->GetPlaying()) {
        // A voice advances by its step for each output frame. The two audible mixes of 512 make
        // 1024 steps, and the paused mix must add none. The product is taken in 64 bits.
        const auto* voice = static_cast<const SoundVoice*>(sound.voice);
        EXPECT_EQ(voice->position, 1024 * uint64_t{voice->step});
    }
}

TEST_F(Win32DirectXAnimationTest, StopAndStopAllSilenceEverything)
{
    // Both calls must do the same, and the second round also shows that the player still works
    // after a stop. Group 10 is played because it is uncounted: zero counts alone wouldn't prove
    // that it stopped.
    for (void (Win32DirectXAnimation::*stop)() : {&Win32DirectXAnimation::Stop, &Win32DirectXAnimation::StopAll}) {
        m_player->Play(1, 0);
        m_player->Play(10, 0);
        m_player->Play(4, 0);
        (m_player.get()->*stop)();
        EXPECT_TRUE(m_player->GetPlaying().empty());
        EXPECT_EQ(m_player->GetTotalCount(), 0);
        EXPECT_EQ(m_player->GetGroupCount(1), 0);
        EXPECT_EQ(m_device.GetMixer()->GetVoiceCount(), 0u);
        EXPECT_TRUE(Silent(Mix(256)));
    }
}

TEST_F(Win32DirectXAnimationTest, EndedSoundsAreCollectedByTheNextPlay)
{
    m_player->Play(7, 0);
    m_player->Play(7, 0);
    m_player->Play(7, 0);
    // The fourth play is dropped, because nothing has been mixed yet and the first three still
    // hold their places.
    m_player->Play(7, 0);
    EXPECT_EQ(m_player->GetGroupCount(7), 3);
    // At the lowest pitch, 0.8 of 22050, the 50 frames stretch to 125 frames of output, so all
    // three voices end within this mix.
    Mix(256); // longer than the 50-frame sample at any pitch
    // The ended three are cleared before the limit is applied; otherwise this play would be
    // refused and the count would stay at 3.
    m_player->Play(7, 0);
    EXPECT_EQ(m_player->GetGroupCount(7), 1);
    EXPECT_EQ(m_player->GetTotalCount(), 1);
    EXPECT_EQ(m_player->GetPlaying().size(), 1u);
}

TEST_F(Win32DirectXAnimationTest, EightFullScaleVoicesClipInsteadOfWrapping)
{
    WriteWave(m_temp.Path() / "loud/l.wav", 44100, 44100, 30000);
    m_player->SetVolume(5);
    // Eight copies at full level: the interface's own sounds bypass the limits.
    Win32DirectXSound loud(m_temp.Path() / "loud/l.wav", &m_device);
    for (int i = 0; i < 8; ++i) {
        auto buffer = loud.CreateBuffer();
        ASSERT_NE(buffer, nullptr);
        // The player takes over the buffer, and no group is given, so neither limit applies.
        m_player->Start(std::move(buffer));
    }
    m_player->ApplyVolume();
    for (auto& sound : m_player->GetPlaying())
        EXPECT_EQ(sound.volume, -1000);
    // Read as hundredths of a decibel, -1000 brings 30000 down to about 9487; eight of these add
    // up to about 75900, well past the 16-bit maximum of 32767.
    const auto out = Mix(1024);
    const auto [low, high] = std::minmax_element(out.begin(), out.end());
    EXPECT_EQ(*high, 32767);
    // Every sample value is positive, so a negative output could only come from overflow.
    EXPECT_GE(*low, 0); // no sum wrapped round to negative
}

struct VolumeCase
{
    int32_t volume;
    int32_t attenuation;
};

class Win32DirectXAnimationVolume : public Win32DirectXAnimationTest, public testing::WithParamInterface<VolumeCase>
{
};

TEST_P(Win32DirectXAnimationVolume, SetsEveryPlayingSoundToTheSettingsLevel)
{
    // One sound starts before the volume is set and one after it, so the level must reach both
    // those already playing and those still to come.
    m_player->Play(1, 0);
    m_player->SetVolume(GetParam().volume);
    m_player->Play(4, 0);
    EXPECT_EQ(m_player->GetVolumeAttenuation(), GetParam().attenuation);
    for (const auto& sound : m_player->GetPlaying())
        EXPECT_EQ(sound.volume, GetParam().attenuation);
    EXPECT_EQ(Silent(Mix(256)), GetParam().volume == 0);
}

// From 1 to 5 each step adds 500, starting at -3000; 0 stands apart at -10000, the one level that
// must give pure silence.
INSTANTIATE_TEST_SUITE_P(Table, Win32DirectXAnimationVolume,
                         testing::Values(VolumeCase{0, -10000}, VolumeCase{1, -3000}, VolumeCase{2, -2500},
                                         VolumeCase{3, -2000}, VolumeCase{4, -1500}, VolumeCase{5, -1000}));

TEST_F(Win32DirectXAnimationTest, WithoutADevicePlaysAndCountsNothing)
{
    DirectSound none;
    Win32DirectXAnimation player(none, m_temp.Path(), 1);
    player.Play(1, 0);
    player.Play(10, 0);
    EXPECT_TRUE(player.IsLoaded());
    // The folders are read even though nothing can play. Both a.wav and b.WAV count, so the case
    // of the extension doesn't matter.
    EXPECT_EQ(player.GetSampleCount(1, 0), 2u);
    EXPECT_TRUE(player.GetPlaying().empty());
    EXPECT_EQ(player.GetTotalCount(), 0);
    player.Pause();
    player.Resume();
    player.StopAll();
}

TEST_F(Win32DirectXAnimationTest, TheFirstPlayReadsTheFoldersOnce)
{
    EXPECT_FALSE(m_player->IsLoaded());
    m_player->Play(1, 0);
    EXPECT_TRUE(m_player->IsLoaded());
    EXPECT_EQ(m_player->GetSampleCount(1, 0), 2u);
    EXPECT_EQ(m_player->GetSampleCount(3, 3), 1u);
    EXPECT_EQ(m_player->GetSampleCount(8, 0), 1u); // the bad file is listed, and skipped when picked
    // Added after the folders were read, so the count must stay at two after another play.
    WriteWave(m_temp.Path() / "Weapons/SmlArms/c.wav", kOwnRate, 100, 1);
    m_player->Play(1, 0);
    EXPECT_EQ(m_player->GetSampleCount(1, 0), 2u);
}

TEST(Win32DirectXAnimationProfile, TheVolumeSurvivesARestart)
{
    // Keeps the settings in memory, so the test neither reads nor changes stored ones, and the
    // first player finds no volume and starts at 5.
    FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
    TempFolder temp;
    FPContentFolders::SetContentRoot(temp.Path());
    {
        // The scope ends this player before the store is checked; the second one can know the
        // volume 2 only from the store.
        Win32DirectXAnimation player;
        EXPECT_EQ(player.GetVolume(), 5);
        player.SetVolume(2);
    }
    EXPECT_EQ(FPSettingsStore::Get().GetInt("View Options", "Sound Volume"), 2);
    {
        Win32DirectXAnimation player;
        EXPECT_EQ(player.GetVolume(), 2);
        EXPECT_EQ(player.GetVolumeAttenuation(), -2500);
    }
    // The content root is shared state, so it is cleared rather than left pointing at this test's
    // folder.
    FPContentFolders::SetContentRoot({});
}
} // namespace
