/*
 * Checks the application base: the display check at start-up, the content root and registry key it
 * sets, the main window pointer and the exit code of the loop. Each test creates a TestApplication
 * on the stack, and the display test also gives it a desktop with scripted depths. The content
 * root outlives the application object, so the test that needs start-up to set it clears it first.
 */
#include "foundation/FPApplication.h"
#include "foundation/FPContentFolders.h"
#include "platform/PlatformDesktop.h"
#include "platform/PlatformWindow.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A display whose colour depth reads from a list, one entry per look.
class ScriptedDesktop : public PlatformDesktop {
public:
    // Needs at least one depth, and the list of shown messages must outlive this desktop, which
    // only refers to it.
    ScriptedDesktop(std::vector<int> depths, std::vector<std::string>& shown) : depths_(std::move(depths)), shown_(shown) {}
    int GetColourDepth() const override
    {
        // The last entry repeats once the list runs out, so {16} answers 16 to any number of
        // looks.
        int depth = depths_[std::min(looks_, depths_.size() - 1)];
        ++looks_;
        return depth;
    }
    void ShowMessage(const std::string& caption, const std::string& text) override
    {
        shown_.push_back(caption + "|" + text);
    }

private:
    std::vector<int> depths_;
    std::vector<std::string>& shown_;
    mutable size_t looks_ = 0;
};

TEST(FPApplicationTest, StartUpRefusesADisplayUnderSixteenBitsUnlessItChanges)
{
    struct Case {
        const char* name;
        std::vector<int> depths;
        bool started;
        size_t messages;
    };
    // The limit is inclusive: 16 starts without a message. A lower first look costs one message,
    // and a second look then decides, so {15, 16} starts and {15, 15} does not.
    const Case cases[] = {
        {"16 bits", {16}, true, 0},
        {"32 bits", {32}, true, 0},
        {"15 bits stays", {15, 15}, false, 1},
        {"15 bits raised meanwhile", {15, 16}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> shown;
        TestApplication application;
        application.SetDesktop(std::make_unique<ScriptedDesktop>(c.depths, shown));
        EXPECT_EQ(application.InitInstance(), c.started);
        ASSERT_EQ(shown.size(), c.messages);
        if (!shown.empty()) {
            EXPECT_EQ(shown[0], "Tarvex 2|Sorry, \"Tarvex 2\" requires at least 16 bit color.\n\n"
                                "Either change display settings now to continue, or run this program "
                                "again after changing the display settings.");
        }
    }
}

TEST(FPApplicationTest, StartUpSetsTheContentRootAndTheProfileKey)
{
    FPContentFolders::SetContentRoot({});
    TestApplication application;
    EXPECT_TRUE(application.GetRegistryKey().empty());
    // The profile has a name even before start-up, unlike the registry key.
    EXPECT_FALSE(application.GetProfileName().empty());
    ASSERT_TRUE(application.InitInstance());
    EXPECT_EQ(application.GetRegistryKey(), "Veltrane Studio");
    EXPECT_EQ(application.GetContentRoot(), PlatformApplication::GetExecutablePath().parent_path());
    EXPECT_EQ(application.ResolveContentPath("Estabs"), application.GetContentRoot() / "Estabs");
    // An absolute path comes back unchanged, without the content root in front.
    EXPECT_EQ(application.ResolveContentPath("/abs/file"), std::filesystem::path("/abs/file"));
}

TEST(FPApplicationTest, AContentRootSetBeforeStartUpIsKept)
{
    TestApplication application;
    application.SetContentRoot("/data/tarvex");
    ASSERT_TRUE(application.InitInstance());
    EXPECT_EQ(application.GetContentRoot(), std::filesystem::path("/data/tarvex"));
    // With the root cleared, relative paths resolve against the working directory. This also
    // leaves no root behind for tests that run later in the process.
    application.SetContentRoot({});
    EXPECT_EQ(application.ResolveContentPath("Estabs"), std::filesystem::current_path() / "Estabs");
}

TEST(FPApplicationTest, TheMainWindowBelongsToTheApplicationObject)
{
    EXPECT_EQ(GetApplication(), nullptr);
    PlatformWindow window;
    // Without an application object there is nothing to hold the pointer, so this call has no
    // effect and the getter returns null.
    FPApplication::SetMainWindow(&window);
    EXPECT_EQ(FPApplication::GetMainWindow(), nullptr);
    {
        TestApplication application;
        EXPECT_EQ(GetApplication(), &application);
        // The window passed in before this application existed is not picked up later.
        EXPECT_EQ(FPApplication::GetMainWindow(), nullptr);
        FPApplication::SetMainWindow(&window);
        EXPECT_EQ(FPApplication::GetMainWindow(), &window);
        FPApplication::SetMainWindow(nullptr);
        EXPECT_EQ(FPApplication::GetMainWindow(), nullptr);
    }
    EXPECT_EQ(GetApplication(), nullptr);
}

TEST(FPApplicationTest, RunReturnsTheExitCodeOfTheQuitMessage)
{
    TestApplication application;
    // The quit message is queued before Run begins, so the loop already has the message that ends
    // it and supplies the exit code.
    application.GetMessageLoop().PostQuitMessage(5);
    EXPECT_EQ(application.Run(), 5);
    EXPECT_EQ(application.GetExitCode(), 5);
}

} // namespace
