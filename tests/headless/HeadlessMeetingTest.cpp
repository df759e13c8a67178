// Two runs of the headless program meet on this machine: one hosts, the other
// joins. Both list the same users, a line typed into either shows on both, and
// whichever leaves first, the other says so and the program ends cleanly.
#include "HeadlessProgramRun.h"

#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using MeetingRun = HeadlessProgramRun;

// Anna hosts on a free port, Ben joins her; both list both.
struct MeetingPair
{
    TempFolder data;
    MeetingRun host{{"--host", "--port", "0", "--name", "Anna"}, data.Path() / "host"};
    std::unique_ptr<MeetingRun> joiner;

    void Meet()
    {
        ASSERT_TRUE(host.IsRunning());
        const std::string hosting = host.WaitFor("on port [0-9]+");
        ASSERT_FALSE(hosting.empty()) << host.GetText();
        const std::string port = hosting.substr(hosting.rfind(' ') + 1);
        joiner = std::make_unique<MeetingRun>(
            std::vector<std::string>{"--join", "localhost:" + port, "--name", "Ben"}, data.Path() / "joiner");
        ASSERT_TRUE(joiner->IsRunning());
        for (MeetingRun* run : {&host, joiner.get()})
            ASSERT_FALSE(run->WaitFor("Users: 0 Anna, 1 Ben\n").empty()) << run->GetText();
    }
};

TEST(HeadlessMeetingTest, TheyListTheSameUsersChatBothWaysAndTheHostSeesTheJoinerLeave)
{
    MeetingPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Meet());
    pair.joiner->Type("hello from Ben");
    for (MeetingRun* run : {&pair.host, pair.joiner.get()})
        EXPECT_FALSE(run->WaitFor("Ben: hello from Ben\n").empty()) << run->GetText();
    pair.host.Type("hi Ben");
    for (MeetingRun* run : {&pair.host, pair.joiner.get()})
        EXPECT_FALSE(run->WaitFor("Anna: hi Ben\n").empty()) << run->GetText();

    pair.joiner->CloseInput();
    EXPECT_EQ(pair.joiner->Wait(), 0) << pair.joiner->GetErrorText();
    EXPECT_FALSE(pair.host.WaitFor("Ben has left.\nUsers: 0 Anna\n").empty()) << pair.host.GetText();
    pair.host.CloseInput();
    EXPECT_EQ(pair.host.Wait(), 0) << pair.host.GetErrorText();
    EXPECT_EQ(pair.host.GetErrorText(), "");
}

TEST(HeadlessMeetingTest, WhenTheHostQuitsFirstTheJoinerSaysSoAndEndsWithoutAnError)
{
    MeetingPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Meet());
    pair.host.CloseInput();
    EXPECT_EQ(pair.host.Wait(), 0) << pair.host.GetErrorText();
    EXPECT_FALSE(pair.joiner->WaitFor("The host has left.\n").empty()) << pair.joiner->GetText();
    EXPECT_EQ(pair.joiner->Wait(), 0);
    EXPECT_EQ(pair.joiner->GetErrorText(), "");
}

TEST(HeadlessMeetingTest, JoiningWhereNobodyHostsSaysWhyAndFails)
{
    TempFolder data;
    // Port 1 of this machine: nothing of ours listens there.
    MeetingRun joiner({"--join", "127.0.0.1:1", "--name", "Ben"}, data.Path());
    joiner.CloseInput();
    EXPECT_EQ(joiner.Wait(), 1);
    EXPECT_NE(joiner.GetErrorText().find("Unable to connect to host! They might not be ready.\n"
                                         "TCP/IP Error: Connection refused."),
              std::string::npos)
        << joiner.GetErrorText();
}
} // namespace
