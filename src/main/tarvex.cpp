// The windowed game: the start screen, game selection and set-up, and the
// single-player game in a window.
#include "foundation/FPContentFolders.h"
#include "foundation/FPStartupTimes.h"
#include "frontend/QtApplicationLayer.h"
#include "frontend/Win32PlatformServices.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/PlatformApplication.h"
#include "shell/GameApplication.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    FPStartupTimes::Mark("main entered");
    GameApplication application;
    QtApplicationLayer layer(argc, argv, application);
    FPStartupTimes::Mark("Qt application made");
    Win32PlatformServices::Install();
    // Every game runs on the single-player network: the player's actions
    // reach the simulation as decoded messages.
    GNSinglePlayerGameLink::Install();
    FPContentFolders::SetContentRoot(GameApplication::FindContentRoot(PlatformApplication::GetExecutablePath()));
    application.SetArguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    // A start that ends early (a bad command line, the display-mode question
    // cancelled, no screen) still runs the exit step, and says so in the exit code.
    int exitCode = 1;
    if (application.InitInstance())
        exitCode = application.Run();
    else
        application.ExitInstance();
    Win32PlatformServices::Uninstall();
    return exitCode;
}
