#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// The program tarvex-headless: reads its command line, plays or replays, and
// prints the progress and the summary. Exit codes: 0 when the replay matched,
// 1 when it did not or the game could not start or run, 2 for a bad command
// line or a bad plan.
class ScenScenario;

class HeadlessProgram
{
public:
    // What a test build of the program changes in its own game: run on the
    // simulation thread after each game minute's step, in the live game and
    // in its replay alike (the program itself sets none).
    struct Seams
    {
        std::function<void(ScenScenario&)> afterMinute;
    };

    // The arguments after the program's name; the content root is the one the
    // game's files come from. The live progress line rewrites itself in place
    // when terminal is set.
    static int Run(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& contentRoot, std::ostream& out, std::ostream& err, bool terminal);
    static int Run(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& contentRoot, std::ostream& out, std::ostream& err, bool terminal,
                   const Seams& seams);
};
