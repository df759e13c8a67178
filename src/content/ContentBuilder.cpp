/*
 * Turns three JSON sources into a map, an establishment and a scenario database plus a picture of
 * the map. All of them are built in memory first, the scenario last because it needs the map's
 * size, the establishment's index and both file names. Each result is then written to a temporary
 * file beside its target, and only when every one has been written are they renamed into place. A
 * failure while building or writing therefore leaves the existing content untouched.
 */
#include "content/ContentBuilder.h"

#include "content/ContentError.h"
#include "content/ContentEstabReader.h"
#include "content/ContentJson.h"
#include "content/ContentMapPicture.h"
#include "content/ContentMapReader.h"
#include "content/ContentScenarioReader.h"
#include "estab/EstabPodDatabase.h"
#include "estab/EstabVersions.h"
#include "map/Map.h"
#include "map/MapPodDatabase.h"
#include "map/MapVersions.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenarioHeader.h"
#include "scenario/ScenVersions.h"

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace
{
constexpr std::int32_t kContentNodeDataSize = 256;

// A database written beside its target, to be renamed over it.
struct ContentPendingFile
{
    std::filesystem::path temporary;
    std::filesystem::path target;
};

// Creates the target's folder if needed and hands back both paths for the later rename. On failure
// it removes its own temporary file, since the caller does not know of it yet.
ContentPendingFile ContentWriteTemporary(CPodDatabase& database, std::int32_t version,
                                         const std::filesystem::path& target)
{
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error)
        throw ContentError(target.parent_path().string() + ": the folder cannot be created: " + error.message());
    // In the target's own folder, because a rename cannot cross file systems. The process id keeps
    // two builds running at once apart: a target "a.b" in process 123 is written as
    // ".a.b.123.tmp".
    const std::filesystem::path temporary =
        target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    // Left over by an earlier run of this very process id: never someone's data.
    std::filesystem::remove(temporary, error);
    if (!database.Create(temporary.string(), version, kContentNodeDataSize)) {
        std::filesystem::remove(temporary, error);
        throw ContentError(target.string() + ": cannot be written");
    }
    database.Close();
    return {temporary, target};
}
// The same steps for plain bytes; an older temporary file is truncated on opening instead of
// removed first.
ContentPendingFile ContentWriteTemporaryBytes(const std::vector<std::uint8_t>& bytes,
                                              const std::filesystem::path& target)
{
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error)
        throw ContentError(target.parent_path().string() + ": the folder cannot be created: " + error.message());
    const std::filesystem::path temporary =
        target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, so that an error in flushing the last buffered bytes is noticed as
    // well.
    out.close();
    if (!out) {
        std::filesystem::remove(temporary, error);
        throw ContentError(target.string() + ": cannot be written");
    }
    return {temporary, target};
}
} // namespace

ContentBuilder::Outputs ContentBuilder::Build(const std::filesystem::path& sourceFolder,
                                              const std::filesystem::path& contentRoot)
{
    const ContentJson mapSource = ContentJson::Load(sourceFolder / kMapSource);
    const ContentJson estabSource = ContentJson::Load(sourceFolder / kEstabSource);
    const ContentJson scenarioSource = ContentJson::Load(sourceFolder / kScenarioSource);

    MapPodDatabase mapDatabase;
    const Map* map = ContentMapReader::Build(mapSource, mapDatabase);
    EstabPodDatabase estabDatabase;
    const ContentEstabReader::Index index = ContentEstabReader::Build(estabSource, estabDatabase);
    ScenPodDatabase scenarioDatabase;
    const std::string mapName = ContentMapReader::GetFileName(mapSource);
    const std::string estabName = ContentEstabReader::GetFileName(estabSource);
    ContentScenarioReader::Build(scenarioSource, scenarioDatabase, index, mapName, estabName, map->GetSize().cx,
                                 map->GetSize().cy);

    Outputs outputs{contentRoot / kMapsFolder / mapName, contentRoot / kEstabsFolder / estabName,
                    contentRoot / kScenariosFolder / ContentScenarioReader::GetFileName(scenarioSource)};
    // The chooser's picture of the map lies beside the scenario, named in
    // its header.
    const std::filesystem::path picture = std::filesystem::path(outputs.scenario).replace_extension(".bmp");
    const std::vector<std::uint8_t> pictureBytes = ContentMapPicture::Render(*map);
    // Has to happen before the scenario database is written below, or the name would be missing
    // from the file. Without picture bytes the header stays as it was built and no picture is
    // written.
    if (ScenScenarioHeader header; !pictureBytes.empty() && header.Read(scenarioDatabase)) {
        header.Text1 = picture.filename().string();
        header.Write(scenarioDatabase);
    }
    std::vector<ContentPendingFile> pending;
    try {
        if (!pictureBytes.empty())
            pending.push_back(ContentWriteTemporaryBytes(pictureBytes, picture));
        pending.push_back(ContentWriteTemporary(mapDatabase, MapVersions::kMapVersionCurrent, outputs.map));
        pending.push_back(ContentWriteTemporary(estabDatabase, kEstabVersionCurrent, outputs.estab));
        pending.push_back(
            ContentWriteTemporary(scenarioDatabase, ScenVersions::kScenVersionCurrent, outputs.scenario));
    } catch (...) {
        // Clears only files that were completely written, as a failing write has removed its own.
        // The error code variant does not throw, so the first error is the one passed on.
        std::error_code ignored;
        for (const ContentPendingFile& file : pending)
            std::filesystem::remove(file.temporary, ignored);
        throw;
    }
    // Goes in the order written, which puts the scenario last: it appears only after the picture,
    // map and establishment it names are in place.
    for (const ContentPendingFile& file : pending) {
        std::error_code error;
        std::filesystem::rename(file.temporary, file.target, error);
        if (error)
            throw ContentError(file.target.string() + ": cannot be replaced: " + error.message());
    }
    return outputs;
}
