/*
 * Plays interface sounds on the program's shared animation player and checks what Play and
 * PlayMessageArrival return, how many sounds are left playing and at what volume. SetUp builds the
 * chain the sounds need in order: settings, content root, a sound device without output at 44100,
 * the factory, then the player. TearDown clears the player, factory, device and content root
 * again, because they are program-wide and would carry over into later tests.
 */
#include "anim/sound/Win32InterfaceSound.h"

#include "anim/sound/DirectSound.h"
#include "anim/sound/InstallAnimationFactory.h"
#include "anim/sound/Win32DirectXAnimation.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFactory.h"
#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"

#include <gtest/gtest.h>

namespace
{
// The program's player over the program's device, with no device output:
// the built interface sounds of the content root.
class Win32InterfaceSoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
        FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
        ASSERT_TRUE(GetDirectSound().CreateWithoutDevice(44100));
        InstallAnimationFactory();
        // Reset after the factory is installed, so that the player fetched next comes from that
        // factory; the cast below fails the setup otherwise.
        ResetFPAnimation();
        player = dynamic_cast<Win32DirectXAnimation*>(&GetFPAnimation());
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override
    {
        // The player goes before the device it plays on.
        ResetFPAnimation();
        SetAnimationFactory(nullptr);
        GetDirectSound().Release();
        FPContentFolders::SetContentRoot({});
    }
    Win32DirectXAnimation* player = nullptr;
};

TEST_F(Win32InterfaceSoundTest, MessagesSoundByKindOutsideTheLimits)
{
    struct Case
    {
        int kind;
        bool sounds;
    } const cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {-1, false}};
    // Running total of the sounds expected: 1, 2 and 3 after kinds 0 to 2, then still 3 after
    // kinds 3 and -1.
    std::size_t playing = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(Win32InterfaceSound::PlayMessageArrival(c.kind), c.sounds) << "kind " << c.kind;
        playing += c.sounds ? 1 : 0;
        EXPECT_EQ(player->GetPlaying().size(), playing);
    }
    // Not counted against the limits, and at the player's level.
    EXPECT_EQ(player->GetTotalCount(), 0);
    for (const auto& sound : player->GetPlaying())
        EXPECT_EQ(sound.volume, player->GetVolumeAttenuation());
}

TEST_F(Win32InterfaceSoundTest, AMissingFileOrTheSilentPlayerSoundsNothing)
{
    EXPECT_FALSE(Win32InterfaceSound::Play("NoSuchSound.wav"));
    EXPECT_TRUE(Win32InterfaceSound::Play(Win32InterfaceSound::kStamp));
    // With no factory, the reset leaves a player that cannot sound, so the same stamp that played
    // a moment ago now returns false.
    SetAnimationFactory(nullptr);
    ResetFPAnimation();
    EXPECT_FALSE(Win32InterfaceSound::Play(Win32InterfaceSound::kStamp));
}
} // namespace
