#include "scenario/ScenPodDatabase.h"

#include "events/ScenWeatherRegion.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodException.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenScenarioHeader.h"
#include "scenario/ScenVersions.h"

#include <algorithm>
#include <cctype>

namespace
{
constexpr const char* kScenApplicationName = "Tarvex 2";

// Whether the name ends with the extension, letters compared without case.
bool ScenEndsWithIgnoringCase(const std::string& name, const char* extension)
{
    const std::string_view tail(extension);
    if (name.size() < tail.size())
        return false;
    return std::equal(tail.begin(), tail.end(), name.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                      });
}

// The name with its last four characters replaced.
std::string ScenReplaceExtension(const std::string& name, const char* extension)
{
    return name.substr(0, name.size() - 4) + extension;
}
} // namespace

ScenPodDatabase::ScenPodDatabase(CPodClassRegistry* registry) : CPodDatabase(registry) {}

ScenScenario* ScenPodDatabase::GetScenario()
{
    return dynamic_cast<ScenScenario*>(GetObject(ScenScenario::GetStaticClassID(), kScenarioObjectID));
}

std::string ScenPodDatabase::NewerVersionMessage()
{
    return std::string("The Scenario file requires a newer version of ") + kScenApplicationName + ".";
}

bool ScenPodDatabase::OpenScenario(const std::string& path, std::int32_t mode, std::string& message)
{
    message.clear();
    if (!Open(path, mode)) {
        message = kNotAScenarioMessage;
        return false;
    }
    if (GetDataVersion() > ScenVersions::kScenVersionCurrent) {
        message = NewerVersionMessage();
        Close();
        return false;
    }
    ScenScenarioHeader header;
    if (!header.Read(*this)) {
        message = kNotAScenarioMessage;
        Close();
        return false;
    }
    if (!header.CheckVersion(message)) {
        Close();
        return false;
    }
    try {
        ScenScenario* scenario = GetScenario();
        if (scenario == nullptr) {
            message = kNotAScenarioMessage;
            Close();
            return false;
        }
        // The events are read now, so that a damaged one refuses the file
        // here rather than stopping the game later.
        (void)scenario->GetEvents().GetSize();
        Upgrade(GetDataVersion());
    } catch (const CPodException& error) {
        message = error.what();
        Close();
        return false;
    }
    return true;
}

void ScenPodDatabase::Upgrade(std::int32_t dataVersion)
{
    if (dataVersion >= ScenVersions::kScenVersionCurrent)
        return;
    ScenScenario* scenario = GetScenario();
    if (scenario == nullptr)
        return;
    if (dataVersion < ScenVersions::kScenVersionFileExtensions) {
        const std::string& mapFile = scenario->GetMapFileName();
        if (ScenEndsWithIgnoringCase(mapFile, ".CVM"))
            scenario->SetMapFileName(ScenReplaceExtension(mapFile, ".tvp"));
        const std::string& estabFile = scenario->GetEstabFileName();
        if (ScenEndsWithIgnoringCase(estabFile, ".CVE"))
            scenario->SetEstabFileName(ScenReplaceExtension(estabFile, ".tve"));
    }
    for (const CPodIDPtr<ScenWeatherRegion>& entry : scenario->GetWeatherRegions())
        if (ScenWeatherRegion* region = entry.Get())
            region->UpgradeAfterLoad(dataVersion);
}
