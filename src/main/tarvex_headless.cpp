// The headless game: plays a scenario at full speed, records it, replays the
// recording comparing every tick's checksum and prints a summary.
#include "headless/HeadlessGame.h"
#include "headless/HeadlessProgram.h"
#include "platform/PlatformApplication.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "tarvex-headless";
    return HeadlessProgram::Run(program, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc),
                                HeadlessGame::FindContentRoot(PlatformApplication::GetExecutablePath()), std::cout,
                                std::cerr, ::isatty(STDOUT_FILENO) == 1);
}
