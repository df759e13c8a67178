// The build's synthesised sounds and drawn explosions: the same description
// gives the same bytes every time, the files are what the game reads, and a
// spoiled description is refused by name.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace effect_art_test
{
namespace fs = std::filesystem;

// Each test works in its own temporary folder, with a copy of the art descriptions that it may
// change, and runs the art program on it as a separate process.
class EffectArtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time apart.
        folder_ = fs::temp_directory_path() / ("tarvex-effect-art-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same name may have left behind.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "art");
        for (const auto& entry : fs::directory_iterator(TARVEX_ART_SOURCE))
            fs::copy_file(entry.path(), folder_ / "art" / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs the program with an output folder and the copied art folder, and returns its status
    // with what it wrote to stderr. The log lies beside the output folder, and the shell empties
    // it at each run, so a repeated root yields only the latest messages.
    std::pair<int, std::string> Run(const std::string& root)
    {
        fs::create_directories(folder_ / root);
        const auto log = folder_ / (root + "-stderr.txt");
        const std::string command = std::string("\"") + TARVEX_ART_PROGRAM + "\" \"" + (folder_ / root).string() +
                                    "\" \"" + (folder_ / "art").string() + "\" 2> \"" + log.string() + "\"";
        // On POSIX this is a wait status and not the plain exit code, so callers only compare it
        // with 0.
        const int status = std::system(command.c_str());
        std::stringstream text;
        text << std::ifstream(log).rdbuf();
        return {status, text.str()};
    }

    // Every file under the folders, by path, with its bytes.
    std::map<std::string, std::string> Files(const std::string& root) const
    {
        std::map<std::string, std::string> files;
        // The iterator throws if one of these folders is missing, so a run that skipped a whole
        // folder fails the test too.
        for (const char* top : {"Sounds", "Graphics/Expl", "Graphics/Forces/GunFire"})
            for (const auto& entry : fs::recursive_directory_iterator(folder_ / root / top))
                if (entry.is_regular_file()) {
                    std::stringstream bytes;
                    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
                    // Paths are stored relative to the root; otherwise the results of two roots
                    // could never be equal.
                    files[fs::relative(entry.path(), folder_ / root).string()] = bytes.str();
                }
        return files;
    }

    fs::path folder_;
};

TEST_F(EffectArtTest, TwoRunsWriteTheSameBytesWhereTheGameLooks)
{
    ASSERT_EQ(Run("first").first, 0);
    ASSERT_EQ(Run("second").first, 0);
    const auto first = Files("first");
    // Comparing the maps covers both the set of files and their contents.
    EXPECT_EQ(first, Files("second"));
    for (const char* expected :
         {"Sounds/InGame/Weapons/SmlArms/Light/Rifle.wav", "Sounds/InGame/Events/Bridge/Demolition.wav",
          "Sounds/UI/Stamp.wav", "Sounds/UI/ChatMsg.wav", "Graphics/Expl/Large/Size1/Lrg1000.bmp",
          "Graphics/Expl/Large/Size1/Lrg1000A.bmp", "Graphics/Expl/Pattern7/Size2/Pt72007A.bmp",
          "Graphics/Expl/Bridge/Bdg011.bmp", "Graphics/Forces/GunFire/NorthWest.bmp"})
        EXPECT_EQ(first.count(expected), 1u) << expected;
    // A sound file starts as a PCM wave file.
    EXPECT_EQ(first.at("Sounds/UI/Stamp.wav").substr(0, 4), "RIFF");
    // Bytes 4 to 7 hold the chunk size and are skipped; the form type and the first chunk name
    // follow directly.
    EXPECT_EQ(first.at("Sounds/UI/Stamp.wav").substr(8, 8), "WAVEfmt ");
}

// Spoils one value at a time in the copied description and expects a failing run whose message
// names the entry. The cases address entries by position, so reordering the descriptions means
// adapting the expected names: sounds[0] has to be the light Rifle.wav and sets[0] the set called
// Large.
TEST_F(EffectArtTest, ASpoiledDescriptionIsRefusedByName)
{
    struct Case
    {
        const char* file;
        std::function<void(nlohmann::json&)> change;
        // A part of the expected message is enough, as it is searched for within the whole error
        // output.
        const char* message;
    } const cases[] = {
        {"sounds.json", [](nlohmann::json& s) { s["sounds"][0]["layers"][0] = {{"buzz", 1}}; },
         "InGame/Weapons/SmlArms/Light/Rifle.wav: a layer is neither noise nor tone"},
        {"sounds.json", [](nlohmann::json& s) { s["sounds"][1]["rate"] = 4000; },
         "Rifles.wav: needs a file, a rate of 8000 to 48000"},
        {"sounds.json", [](nlohmann::json& s) { s["sounds"][2]["file"] = "../../outside.wav"; }, "needs a file"},
        {"explosions.json", [](nlohmann::json& s) { s["sets"][0]["frames"] = 0; },
         "Large: needs a folder, 1 to 100 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto path = folder_ / "art" / c.file;
        const std::string original = [&] {
            std::stringstream text;
            text << std::ifstream(path).rdbuf();
            return text.str();
        }();
        nlohmann::json source = nlohmann::json::parse(original);
        c.change(source);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the program reads it.
        std::ofstream(path) << source.dump(1);
        const auto [status, errors] = Run("spoiled");
        EXPECT_NE(status, 0);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        // Several cases spoil the same file, so the original text goes back before the next one;
        // otherwise an earlier error could hide the later one.
        std::ofstream(path) << original;
    }
}
} // namespace effect_art_test
