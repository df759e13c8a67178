#pragma once

#include "pod/CPodDatabase.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The establishment database (".tve" in the folder "Estabs"): every order-of-
// battle record that scenarios refer to. Files of older data versions are
// readable; what the records cannot rederive on their own while being read is
// done once after opening by Upgrade.
class EstabPodDatabase : public CPodDatabase
{
public:
    static constexpr const char* kFolderName = "Estabs";
    static constexpr const char* kNoFolderMessage = "Couldn't find the Establishment directory";
    static constexpr const char* kNotOpenedMessage = "Estab database could not be opened";

    // Null means the process-wide class registry.
    explicit EstabPodDatabase(CPodClassRegistry* registry = nullptr);
    ~EstabPodDatabase() override;

    // Brings the records of a file of the given data version up to the
    // current layout, in memory: rederives sub-types and arms, rescales weapon
    // penetrations, recomputes firepower and supply figures and resets the
    // task types, each only for the versions that lacked it.
    void Upgrade(std::int32_t dataVersion) override;

    // Whether this program can read data of that version.
    static bool IsSupportedVersion(std::int32_t dataVersion) noexcept;
    // "The Establishment file requires a newer version of <application>."
    static std::string GetNewerVersionMessage(std::string_view applicationName);

    // What a scenario's opening does with its establishment file: finds the
    // named file inside the folder (a name that would lead outside it is not
    // found), opens it read-only and refuses data newer than this program.
    // On failure the database is closed and message says why.
    bool OpenForScenario(const std::filesystem::path& folder, std::string_view fileName,
                         std::string_view applicationName, std::string& message);
};
