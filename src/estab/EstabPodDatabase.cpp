/*
 * Opens an establishment file for a scenario and brings records of older data versions up to date
 * in memory. Opening goes from folder to file to version, and each failure leaves a message for
 * the caller. The upgrade compares the file's version with a series of thresholds and runs the
 * matching passes over all units or weapons.
 */
#include "estab/EstabPodDatabase.h"

#include "estab/EstabForce.h"
#include "estab/EstabVersions.h"
#include "estab/EstabWeapon.h"
#include "foundation/FPContentFolders.h"
#include "pod/CPodObjectIterator.h"

#include <system_error>

namespace
{
// Weapon penetrations of older files were on a scale 9% short.
constexpr CPodFloat kPenetrationRescale = CPodFloat(1.09);

// Vehicle-borne establishments of older files that moved at 30 got the
// speeds of the current movement model.
void ApplySpeedRule(EstabForce& force)
{
    // Only a base speed of exactly 30 is replaced, so a unit already raised to 38 is left alone
    // when Upgrade applies the rule a second time to a very old file.
    if (force.IsVehicleBorne() && force.GetBaseSpeed(1) == CPodFloat(30)) {
        force.SetSpeed(1, CPodFloat(38));
        force.SetSpeed(0, CPodFloat(50));
    }
}

template <class T, class Step>
void ForEach(CPodDatabase* database, Step step)
{
    for (CPodObjectIterator<T> it(database); !it.AtEnd(); it.Next())
        if (T* record = it.Current())
            step(*record);
}
} // namespace

EstabPodDatabase::EstabPodDatabase(CPodClassRegistry* registry) : CPodDatabase(registry)
{
}

EstabPodDatabase::~EstabPodDatabase() = default;

// The tests are independent, not alternatives: a file older than every threshold goes through all
// the blocks in this order. Run it once per opened file, since the penetration scaling would add
// up if repeated.
void EstabPodDatabase::Upgrade(std::int32_t dataVersion)
{
    if (dataVersion < kEstabVersionCurrentSpeeds) {
        ForEach<EstabForce>(this, [](EstabForce& force) {
            force.ComputeSupplyNeeds();
            ApplySpeedRule(force);
            if (force.GetVehicleHoursPerDay() != CPodFloat(12))
                force.SetVehicleHoursPerDay(CPodFloat(12));
        });
    }
    if (dataVersion < kEstabVersionAntiAircraftFirepower)
        ForEach<EstabForce>(this, [](EstabForce& force) { force.DeriveSubTypeFromSymbol(); });
    if (dataVersion < kEstabVersionServiceIcon) {
        // Multiplies by 1.09, so a penetration of 100 mm becomes 109 mm.
        ForEach<EstabWeapon>(this, [](EstabWeapon& weapon) { weapon.ScalePenetration(kPenetrationRescale); });
        ForEach<EstabForce>(this, [](EstabForce& force) {
            force.DeriveSubTypeFromSymbol();
            force.ComputeSupplyNeeds();
            ApplySpeedRule(force);
        });
    }
    if (dataVersion < kEstabVersionBombardAmmunition)
        ForEach<EstabForce>(this, [](EstabForce& force) { force.ComputeFirepower(); });
    // This test includes the threshold version itself: such a file skips the block above but is
    // still recomputed here.
    if (dataVersion <= kEstabVersionBombardAmmunition) {
        ForEach<EstabForce>(this, [](EstabForce& force) {
            force.ComputeSupplyNeeds();
            force.ComputeFirepower();
            force.ResetCapabilities();
        });
    }
}

bool EstabPodDatabase::IsSupportedVersion(std::int32_t dataVersion) noexcept
{
    return dataVersion <= kEstabVersionCurrent;
}

std::string EstabPodDatabase::GetNewerVersionMessage(std::string_view applicationName)
{
    std::string message = "The Establishment file requires a newer version of ";
    message += applicationName;
    message += '.';
    return message;
}

bool EstabPodDatabase::OpenForScenario(const std::filesystem::path& folder, std::string_view fileName,
                                       std::string_view applicationName, std::string& message)
{
    message.clear();
    // Passing an error code keeps the folder and file tests from throwing; a file system error
    // then counts as not found.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        message = kNoFolderMessage;
        return false;
    }
    const std::optional<std::filesystem::path> path = FPContentFolders::ResolveInFolder(folder, fileName);
    // The order matters: the path is dereferenced only once it is known to exist, and Open is
    // tried only on a regular file.
    if (!path || !std::filesystem::is_regular_file(*path, error) || !Open(path->string(), kModeReadOnly)) {
        Close();
        message = kNotOpenedMessage;
        return false;
    }
    // The data version is known only once the file is open, so a file that is too new has to be
    // closed again.
    if (!IsSupportedVersion(GetDataVersion())) {
        Close();
        message = GetNewerVersionMessage(applicationName);
        return false;
    }
    return true;
}
