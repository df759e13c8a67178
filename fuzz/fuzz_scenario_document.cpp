// Arbitrary bytes as one of the three files a game opens, given to the
// headless program as a player gives them: the first byte picks the scenario
// (0), the map (1) or the establishment (2), the rest replaces that file of
// the built sample; the other two stay whole. The program opens the game,
// starts it and is told to run until a time before any start, so every input
// goes through the opening, the checks and the start of a game and then is
// refused or stops there. Whatever the bytes, the program must end with an
// exit code: no exception may escape it, and the recording it was given
// must be left as it was.
//
// With TARVEX_FUZZ_DOCUMENT_SEEDS set to a folder, the start-up writes the
// three whole files there as seeds.

#include "content/ContentBuilder.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessProgram.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct DocumentFuzzWorld
{
    fs::path folder;
    fs::path contentRoot;
    fs::path recording;
    // The built files, in the order the first byte picks them.
    std::vector<fs::path> files;
    std::vector<std::string> pristine;
    std::size_t damaged = 0;
};

std::string DocumentFuzzRead(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void DocumentFuzzWrite(const fs::path& path, const char* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

DocumentFuzzWorld& World()
{
    // Never destroyed, so that the clean-up at exit can still use it.
    static DocumentFuzzWorld* world = [] {
        auto* made = new DocumentFuzzWorld();
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string folder = std::string(base) + "/fuzz-scenario-document-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr)
            std::abort();
        made->folder = folder;
        made->contentRoot = made->folder / "content";
        made->recording = made->folder / "kept.tvr";
        const ContentBuilder::Outputs outputs = ContentBuilder::Build(TARVEX_SAMPLE_SOURCE, made->contentRoot);
        made->files = {outputs.scenario, outputs.map, outputs.estab};
        for (const fs::path& file : made->files)
            made->pristine.push_back(DocumentFuzzRead(file));
        DocumentFuzzWrite(made->recording, "kept", 4);
        FPContentFolders::SetUserDataRoot(made->folder / "data");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(World().folder, ignored);
        });
        return made;
    }();
    return *world;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DocumentFuzzWorld& world = World();
    if (const char* folder = std::getenv("TARVEX_FUZZ_DOCUMENT_SEEDS"))
        for (std::size_t i = 0; i < world.files.size(); ++i) {
            const std::string seed = std::string(1, static_cast<char>(i)) + world.pristine[i];
            DocumentFuzzWrite(fs::path(folder) / ("sample-" + world.files[i].extension().string().substr(1)),
                              seed.data(), seed.size());
        }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    DocumentFuzzWorld& world = World();
    const std::string& previous = world.pristine[world.damaged];
    DocumentFuzzWrite(world.files[world.damaged], previous.data(), previous.size());
    world.damaged = data[0] % world.files.size();
    DocumentFuzzWrite(world.files[world.damaged], reinterpret_cast<const char*>(data) + 1, size - 1);

    std::ostringstream out;
    std::ostringstream err;
    const int code = HeadlessProgram::Run("tarvex-headless",
                                          {"--scenario", world.files[0].string(), "--until", "1 Jan 1904 00:00",
                                           "--record", world.recording.string()},
                                          world.contentRoot, out, err, false);
    // Nothing can run until a time before the start: every input is refused.
    if (code != 1 || err.str().empty() || DocumentFuzzRead(world.recording) != "kept")
        std::abort();
    return 0;
}
