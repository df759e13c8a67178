/*
 * Checks start-up step by step: which of content root, registry key and profile name are set at
 * each point, and where a message goes before the alert service is installed. RecordingDesktop and
 * StartingApplication append to one list of steps, most entries carrying the state from Describe,
 * so a whole start-up is compared as a single sequence. The content root belongs to the process
 * and not to one application object, so FPApplicationStartUpTest clears it around its tests. The
 * later tests follow alerts to the log, to the desktop or to an installed service.
 */
#include "foundation/CurrentDirectoryChanger.h"
#include "foundation/FPAlert.h"
#include "foundation/FPAlertImp.h"
#include "foundation/FPApplication.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPHeadlessWorkingWindow.h"
#include "foundation/FPWorkingWindowDisplay.h"
#include "platform/PlatformDesktop.h"
#include "platform/PlatformWindow.h"
#include "platform/TempFolder.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::filesystem::path& ExecutableFolder()
{
    static const std::filesystem::path folder = PlatformApplication::GetExecutablePath().parent_path();
    return folder;
}

// What start-up has recorded so far, as the steps see it.
std::string Describe(const PlatformApplication& application)
{
    // The root is reduced to "none", "exe" or "other", so the expected strings need no path that
    // depends on the machine.
    std::string root = "none";
    if (FPContentFolders::HasContentRoot()) {
        root = FPContentFolders::GetContentRoot() == ExecutableFolder() ? "exe" : "other";
    }
    // Any name other than kFPApplicationProfileName is shown as "exe"; the name itself is not
    // checked.
    const std::string profile = application.GetProfileName();
    return "root=" + root + " key=" + application.GetRegistryKey() +
           " profile=" + (profile == kFPApplicationProfileName ? profile : "exe");
}

// A display that writes down each look at its depth, with what start-up had
// recorded by then, and each plain message box.
class RecordingDesktop : public PlatformDesktop {
public:
    // Keeps references to the application and to the list of steps, so both must outlive its last
    // use. The depths must hold at least one entry, because the lookup takes the size minus one.
    RecordingDesktop(const PlatformApplication& application, std::vector<int> depths,
                     std::vector<std::string>& steps)
        : application_(application), depths_(std::move(depths)), steps_(steps)
    {
    }
    int GetColourDepth() const override
    {
        steps_.push_back("colour depth: " + Describe(application_));
        // The index stops at the last entry: {15, 16} gives 15 on the first look and 16 on the
        // second and on each one after it.
        const int depth = depths_[std::min(looks_, depths_.size() - 1)];
        ++looks_;
        return depth;
    }
    void ShowMessage(const std::string& caption, const std::string& text) override
    {
        // Keeps the first line only. Without a line break find returns npos, and substr then keeps
        // the whole text.
        steps_.push_back("message: " + caption + "|" + text.substr(0, text.find('\n')));
    }

private:
    const PlatformApplication& application_;
    std::vector<int> depths_;
    std::vector<std::string>& steps_;
    // Mutable because GetColourDepth is const but still has to move on through the list.
    mutable size_t looks_ = 0;
};

// The game's start-up as far as the application base and the platform
// services take part: the base, the front end's working window, a failure
// reported before any window exists, the main window, and last the profile.
class StartingApplication : public TestApplication {
public:
    bool InitInstance() override
    {
        // When the base refuses to start, nothing is recorded here, and the list holds just the
        // desktop's entries.
        if (!FPApplication::InitInstance()) {
            return false;
        }
        SetWorkingWindowImp(&frontEndWorkingWindow);
        steps.push_back("working window: " + Describe(*this));
        if (failBeforeMainWindow) {
            FPAlert("Windows sockets initialization failed.");
            return false;
        }
        mainWindow = std::make_unique<PlatformWindow>();
        SetMainWindow(mainWindow.get());
        steps.push_back("main window: " + Describe(*this));
        // Set after the main window, so the "main window" step still shows the old profile name
        // and the "profile" step is the first to show the new one.
        SetProfileName(kFPApplicationProfileName);
        steps.push_back("profile: " + Describe(*this));
        return true;
    }

    // The registration points at a member of this object, so it is withdrawn here, before the
    // members are destroyed.
    ~StartingApplication() override { SetWorkingWindowImp(nullptr); }

    std::vector<std::string> steps;
    bool failBeforeMainWindow = false;
    FPHeadlessWorkingWindow frontEndWorkingWindow;
    std::unique_ptr<PlatformWindow> mainWindow;
};

// Takes what is written to the log while it lives.
class LogCapture {
public:
    LogCapture() : previous_(std::clog.rdbuf(text_.rdbuf())) {}
    // Gives std::clog its old buffer back while text_ still exists; otherwise later log output
    // would go to a destroyed buffer.
    ~LogCapture() { std::clog.rdbuf(previous_); }
    std::string Text() const { return text_.str(); }

private:
    // Must be declared before previous_, whose initialiser already hands this stream's buffer to
    // std::clog.
    std::ostringstream text_;
    std::streambuf* previous_;
};

class FPApplicationStartUpTest : public ::testing::Test {
protected:
    // Start-up sets the content root only when nothing set it first.
    void SetUp() override { FPContentFolders::SetContentRoot({}); }
    void TearDown() override { FPContentFolders::SetContentRoot({}); }
};

TEST_F(FPApplicationStartUpTest, StepsRunInOrder)
{
    // At the depth check the root is already known but the registry key is still empty. The string
    // "started" is the state once the base has finished, and each case adds the profile to it.
    const std::string colour = "colour depth: root=exe key= profile=exe";
    const std::string refused = "message: Tarvex 2|Sorry, \"Tarvex 2\" requires at least 16 bit color.";
    const std::string started = "root=exe key=Veltrane Studio profile=";
    struct Case {
        const char* name;
        std::vector<int> depths;
        bool failBeforeMainWindow;
        bool result;
        std::vector<std::string> steps;
    };
    // A depth that is too low leads to one message and a second look. With {15, 16} the second
    // look finds 16 and start-up goes on; with {15, 15} it ends there, so its list stops at the
    // second depth entry.
    const Case cases[] = {
        {"32 bits",
         {32},
         false,
         true,
         {colour, "working window: " + started + "exe", "main window: " + started + "exe",
          "profile: " + started + "Tarvex2"}},
        {"15 bits, raised while the message shows",
         {15, 16},
         false,
         true,
         {colour, refused, colour, "working window: " + started + "exe", "main window: " + started + "exe",
          "profile: " + started + "Tarvex2"}},
        // The start stops before the profile's key is set.
        {"15 bits stays", {15, 15}, false, false, {colour, refused, colour}},
        // No service is installed yet and no window exists: the message
        // still reaches the player through the desktop's plain box.
        {"failure before the main window",
         {32},
         true,
         false,
         {colour, "working window: " + started + "exe",
          "message: Tarvex 2|Windows sockets initialization failed."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so the root left by the previous case has to be
        // cleared here.
        FPContentFolders::SetContentRoot({});
        StartingApplication application;
        application.failBeforeMainWindow = c.failBeforeMainWindow;
        application.SetDesktop(std::make_unique<RecordingDesktop>(application, c.depths, application.steps));
        EXPECT_EQ(Describe(application), "root=none key= profile=exe");
        EXPECT_EQ(FPApplication::GetMainWindow(), nullptr);

        EXPECT_EQ(application.InitInstance(), c.result);
        EXPECT_EQ(application.steps, c.steps);
        // A main window is registered exactly when start-up succeeded; the case that fails early
        // returns before creating one.
        EXPECT_EQ(FPApplication::GetMainWindow() != nullptr, c.result);
    }
}

TEST_F(FPApplicationStartUpTest, TheRuntimeGeneratorIsSeededFromTheClock)
{
    TestApplication application;
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    ASSERT_TRUE(application.InitInstance());
    const auto after = static_cast<uint32_t>(std::time(nullptr));
    // Has to be the first draw after the seeding, since the loop below compares it with the first
    // draw for each candidate seed.
    const int drawn = std::rand();
    bool matched = false;
    // The clock may tick between the two readings, so each second from before to after is tried as
    // the seed.
    for (uint32_t seconds = before; seconds <= after && !matched; ++seconds) {
        std::srand(seconds);
        matched = std::rand() == drawn;
    }
    EXPECT_TRUE(matched);
}

// Runs the process somewhere other than the executable's folder while it lives.
class WorkingDirectoryElsewhere {
public:
    WorkingDirectoryElsewhere() : saved_(std::filesystem::current_path())
    {
        std::filesystem::current_path(temp_.Path());
    }
    // The destructor's body runs before the members are destroyed, so the process has left the
    // temporary folder by the time temp_ goes.
    ~WorkingDirectoryElsewhere() { std::filesystem::current_path(saved_); }

private:
    TempFolder temp_;
    std::filesystem::path saved_;
};

TEST_F(FPApplicationStartUpTest, TheContentRootHasOneKeeper)
{
    WorkingDirectoryElsewhere elsewhere;
    // If the two folders were the same, the checks below could not tell which one start-up had
    // used.
    ASSERT_NE(std::filesystem::current_path(), ExecutableFolder());
    TestApplication application;
    ASSERT_TRUE(application.InitInstance());
    // What the content folders and relative paths use is the executable's
    // folder, whatever the process's working directory.
    EXPECT_EQ(FPContentFolders::GetContentRoot(), ExecutableFolder());
    EXPECT_EQ(application.GetContentRoot(), ExecutableFolder());
    EXPECT_EQ(GetCurrentDirectory(), ExecutableFolder());
    EXPECT_EQ(application.ResolveContentPath("Maps"), FPContentFolders::GetFolder("Maps"));

    // The root is written through the application and read through FPContentFolders, then the
    // other way round. A separate copy on either side would show up as an old path.
    application.SetContentRoot("/games/tarvex");
    EXPECT_EQ(FPContentFolders::GetContentRoot(), std::filesystem::path("/games/tarvex"));
    FPContentFolders::SetContentRoot("/opt/tarvex");
    EXPECT_EQ(application.GetContentRoot(), std::filesystem::path("/opt/tarvex"));
    EXPECT_EQ(application.ResolveContentPath("Estabs"), std::filesystem::path("/opt/tarvex/Estabs"));

    // A root set before the start-up (by the start-up's caller) is kept.
    TestApplication second;
    ASSERT_TRUE(second.InitInstance());
    EXPECT_EQ(FPContentFolders::GetContentRoot(), std::filesystem::path("/opt/tarvex"));
}

class EarlyMessageTest : public ::testing::Test {
protected:
    std::vector<std::string> shown;
};

TEST_F(EarlyMessageTest, WithoutAnApplicationMessagesGoToTheLog)
{
    // Guards the premise of the test: an application still alive from elsewhere could send the
    // message somewhere other than the log.
    ASSERT_EQ(GetApplication(), nullptr);
    LogCapture log;
    FPAlert("Could not read the settings");
    EXPECT_EQ(log.Text(), "Tarvex 2 error: Could not read the settings\n");
}

TEST_F(EarlyMessageTest, BeforeTheServicesAreInstalledTheDesktopShowsThem)
{
    TestApplication application;
    application.SetDesktop(std::make_unique<RecordingDesktop>(application, std::vector<int>{32}, shown));
    LogCapture log;
    FPAlert("Could not initialise the display");
    EXPECT_EQ(shown, std::vector<std::string>{"message: Tarvex 2|Could not initialise the display"});
    // The message goes to one place: having been shown by the desktop, it is not written to the
    // log as well.
    EXPECT_EQ(log.Text(), "");

    // Once a service is in place the plain box is no longer used.
    class InstalledAlert : public FPAlertImp {
    public:
        void Show(const char* text) override { texts.emplace_back(text); }
        std::vector<std::string> texts;
    } installed;
    SetAlertImp(FPAlertKind::Alert, &installed);
    // Declared after "installed" and so destroyed before it, which clears the registration while
    // the object it points at still exists.
    struct Restore {
        ~Restore() { SetAlertImp(FPAlertKind::Alert, nullptr); }
    } restore;
    // Drops the first message, so that an empty list proves the second one passed the desktop by.
    shown.clear();
    FPAlert("Database is corrupt");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(installed.texts, std::vector<std::string>{"Database is corrupt"});
}

TEST_F(EarlyMessageTest, AMessageFromAnotherThreadWhileTheLoopRunsGoesToTheLog)
{
    TestApplication application;
    application.SetDesktop(std::make_unique<RecordingDesktop>(application, std::vector<int>{32}, shown));
    LogCapture log;
    constexpr uint32_t kStart = 0x8100;
    application.On(kStart, [&application] {
        FPAlert("from the interface thread");
        std::thread worker([] { FPAlert("from another thread"); });
        // Joining inside the handler keeps the loop running until the other thread has reported,
        // which is the situation under test.
        worker.join();
        application.Quit();
    });
    application.Post(kStart);
    EXPECT_EQ(application.Run(), 0);
    EXPECT_EQ(shown, std::vector<std::string>{"message: Tarvex 2|from the interface thread"});
    EXPECT_EQ(log.Text(), "Tarvex 2 error: from another thread\n");
}

} // namespace
