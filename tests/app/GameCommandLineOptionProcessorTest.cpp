/*
 * Feeds argument lists to the command line processor and checks the options, the program-wide
 * values and the messages that result. The fixture's Check builds a fresh processor, hooks up a
 * message collector and a pretended display, parses and returns the verdict of CheckOptions. The
 * profiled event and the resolution are static and outlive a processor, so SetUp puts them back
 * before a test and between table cases.
 */
#include "app/GameCommandLineOptionProcessor.h"

#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class GameCommandLineOptionProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameCommandLineOptionProcessor::SetProfiledEventID(-1);
        GameCommandLineOptionProcessor::SetCommandLineResolution({});
    }
    void TearDown() override
    {
        // Clears the static values for whatever test comes next, then removes the settings store
        // that a test may have installed.
        SetUp();
        FPSettingsStore::Install(nullptr);
    }

    // Checks the arguments with a display of the given largest mode; the
    // messages shown are collected.
    bool Check(const std::vector<std::string>& arguments, std::int32_t maxWidth = 2560, std::int32_t maxHeight = 2048)
    {
        // The assignment replaces the whole processor, including its sink and mode query, so both
        // are set afterwards and before parsing. Options and the shown-error mark of an earlier
        // call are gone too.
        processor = GameCommandLineOptionProcessor();
        messages.clear();
        processor.SetErrorSink([this](const std::string& text) { messages.push_back(text); });
        // Stands for the display: a mode is supported up to the given size and at 32 bits.
        processor.SetModeQuery([maxWidth, maxHeight](std::int32_t width, std::int32_t height, std::int32_t bits) {
            return width <= maxWidth && height <= maxHeight && bits == 32;
        });
        processor.ParseArguments(arguments);
        return processor.CheckOptions();
    }

    GameCommandLineOptionProcessor processor;
    std::vector<std::string> messages;
};

TEST_F(GameCommandLineOptionProcessorTest, NetworkOptionsAndTheirOrder)
{
    // The later option wins: "/connect h" after "/server" makes a client, the other order a
    // server. "/connect" takes the next word as the host whatever it looks like, so "/port"
    // becomes the host and the port stays 1944. A port that is no number reads as 0, and a port
    // alone does not make a network game.
    struct Case
    {
        std::vector<std::string> arguments;
        bool network;
        bool server;
        const char* host;
        std::int32_t port;
    } const cases[] = {
        {{}, false, false, "", 1944},
        {{"-server"}, true, true, "", 1944},
        {{"/connect", "h", "/server"}, true, true, "h", 1944},
        {{"/server", "/connect", "h"}, true, false, "h", 1944},
        {{"/connect", "/port"}, true, false, "/port", 1944},
        {{"/port", "abc"}, false, false, "", 0},
        {{"-port", "2001", "/port", "2002"}, false, false, "", 2002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        ASSERT_TRUE(Check(c.arguments)) << ::testing::PrintToString(messages);
        EXPECT_EQ(processor.IsNetworkGame(), c.network);
        EXPECT_EQ(processor.IsServer(), c.server);
        EXPECT_EQ(processor.GetHost(), c.host);
        EXPECT_EQ(processor.GetPort(), c.port);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(GameCommandLineOptionProcessorTest, FlagsAreStoredWithASlash)
{
    Check({"-server", "file.tvs"});
    EXPECT_EQ(processor.GetTokens(), (std::vector<std::string>{"/server", "file.tvs"}));
}

TEST_F(GameCommandLineOptionProcessorTest, ResolutionsAndTheirMessages)
{
    // 2560x2048 is within the pretended display and fails on its height, while 4000x3000 gets the
    // message about the computer, so support is checked before the height limit. A height of 768
    // passes and 720 does not. A refused value leaves -1 by -1.
    struct Case
    {
        const char* value;
        bool accepted;
        std::int32_t width;
        std::int32_t height;
        const char* message;
    } const cases[] = {
        {"1366x768", true, 1366, 768, ""},
        {"debug", true, 0, 0, ""},
        {"1024X768", false, -1, -1, "Unable to recognise 1024X768 as the name of a screen resolution."},
        {"1024x", false, -1, -1, "Unable to recognise 1024x as the name of a screen resolution."},
        {"10001x800", false, -1, -1, "Unable to recognise 10001x800 as the name of a screen resolution."},
        {"0x800", false, -1, -1, "Unable to recognise 0x800 as the name of a screen resolution."},
        {" 1024x768", false, -1, -1, "Unable to recognise  1024x768 as the name of a screen resolution."},
        {"1280x720", false, -1, -1, "Resolution 1280x720 is too low for Tarvex 2"},
        {"2560x2048", false, -1, -1, "Resolution 2560x2048 is too high for Tarvex 2"},
        {"4000x3000", false, -1, -1, "Resolution 4000x3000 is not supported on your computer."},
        // Only the height is bounded.
        {"100x1000", true, 100, 1000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Puts the static resolution back, or a refused case would still show the size accepted
        // before it.
        SetUp();
        EXPECT_EQ(Check({"/resolution", c.value}), c.accepted);
        const auto resolution = GameCommandLineOptionProcessor::GetCommandLineResolution();
        EXPECT_EQ(resolution.width, c.width);
        EXPECT_EQ(resolution.height, c.height);
        EXPECT_EQ(messages, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
}

TEST_F(GameCommandLineOptionProcessorTest, TheDefaultResolutionIsTheStoredOne)
{
    FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
    ASSERT_TRUE(Check({"/resolution", "default"}));
    // An empty store holds no size, so "default" is accepted and the resolution stays unset.
    EXPECT_EQ(GameCommandLineOptionProcessor::GetCommandLineResolution().width, -1);

    FPSettingsStore::Get().PutInt("Video", "ScreenWidth", 1600);
    FPSettingsStore::Get().PutInt("Video", "ScreenHeight", 700);
    EXPECT_FALSE(Check({"/resolution", "default"}));
    // The stored height of 700 is refused, and the message names the word typed rather than the
    // stored size.
    EXPECT_EQ(messages, std::vector<std::string>{"Resolution default is too low for Tarvex 2"});

    FPSettingsStore::Get().PutInt("Video", "ScreenHeight", 900);
    ASSERT_TRUE(Check({"/resolution", "default"}));
    EXPECT_EQ(GameCommandLineOptionProcessor::GetCommandLineResolution().width, 1600);
    EXPECT_EQ(GameCommandLineOptionProcessor::GetCommandLineResolution().height, 900);
}

TEST_F(GameCommandLineOptionProcessorTest, BadTokensAndTheOneMessage)
{
    // Option names are case-sensitive, "/connect" needs a value after it, and a file name may not
    // stand before further options.
    struct Case
    {
        std::vector<std::string> arguments;
        const char* message;
    } const cases[] = {
        {{"/SERVER"}, "bad command line parameter: /SERVER"},
        {{"/server", "/connect"}, "bad command line parameter: /connect"},
        {{"game.tvs", "/port", "1"}, "bad command line parameter: game.tvs"},
        {{"/port", "1", "/bogus", "2"}, "bad command line parameter: /bogus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_FALSE(Check(c.arguments));
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
    // The processor of the last case has already shown its error, so this one is dropped and the
    // count stays at 1.
    processor.ReportError("a second message");
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(processor.IsErrorShown());
}

TEST_F(GameCommandLineOptionProcessorTest, TheProfiledEventIsSetProgramWide)
{
    ASSERT_TRUE(Check({"/profileeventid", "77"}));
    EXPECT_EQ(GameCommandLineOptionProcessor::GetProfiledEventID(), 77);
}
} // namespace
