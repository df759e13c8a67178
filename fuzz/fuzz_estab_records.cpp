// Reads arbitrary bytes as the stored form of an establishment record, then
// asks the loaded record every question the game asks of it. The first byte
// picks the record's class. No read may leave the data and no computation may
// index outside a table, whatever enumerations and ranges the bytes hold.

#include "estab/EstabAmmo.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabRadio.h"
#include "estab/EstabRangeBand.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodStreamReadArchive.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{
// The list takes in a negative range, zero and the largest 32-bit value beside ordinary ones, so
// lookups and arithmetic on a range meet both extremes.
constexpr std::int32_t kRanges[] = {-1, 0, 50, 100, 250, 500, 1000, 1500, 2000, 3000, 3100, 6000, 2147483647};

// The armour figure is derived from the range as range % 200: -1 stays -1, 250 gives 50 and
// 2147483647 gives 47, so a negative armour is asked too.
void AskWeapon(const EstabWeapon& weapon)
{
    // Kinds run from -1 up to and including the table count, one step outside the valid indices at
    // each end.
    for (std::int32_t kind = -1; kind <= kEstabFireTableCount; ++kind)
        for (std::int32_t range : kRanges) {
            for (std::int32_t mode = -1; mode <= 3; ++mode)
                (void)weapon.GetFireValue(kind, range, mode);
            (void)weapon.GetAccuracyWithFade(kind, range);
            (void)weapon.GetArmourAdjustedAccuracy(range, CPodFloat(range % 200));
            (void)weapon.GetAntiArmourAccuracy(range);
            (void)EstabRangeBand(range);
        }
    (void)weapon.GetAntiArmourEffectiveRange(CPodFloat(0.33), true);
    (void)weapon.GetAntiArmourEffectiveRange(CPodFloat(), false);
    (void)weapon.GetAntiPersonnelEffectiveRange(CPodFloat(0.5));
    (void)GetWeaponTypeName(weapon.GetWeaponType());
    (void)GetFireTypeName(weapon.GetFireType());
}

void AskVehicle(const EstabVehicle& vehicle)
{
    for (std::int32_t mode = -1; mode <= 2; ++mode)
        (void)vehicle.GetRange(mode);
    (void)vehicle.IsAFV();
    (void)vehicle.UsesFuel();
    (void)GetVehicleTypeName(vehicle.GetVehicleType());
    (void)vehicle.GetBestAntiArmourAccuracy(500);
}

void AskFormation(const EstabFormationEffects& formation)
{
    // Strengths below zero and at zero are asked as well as very large ones.
    for (std::int32_t personnel : {-5, 0, 14, 100, 20000, 100000}) {
        (void)formation.GetDepth(personnel, false);
        (void)formation.GetFrontage(personnel, true);
    }
    (void)formation.GetFactor();
    (void)GetFormationTypeName(formation.GetFormationType());
    // Sectors stay within 0 to kSectorCount - 1, unlike the fire kinds, which are stepped past
    // both ends.
    for (std::int32_t sector = 0; sector < EstabFormationEffects::kSectorCount; ++sector)
        (void)formation.GetSectorLevel(sector);
}

// Loads a fresh T and hands it to ask. The try spans both steps, so a CPodBadDataException from
// either counts as a refusal; any other exception escapes and ends the run as a finding.
template <class T, class Ask>
void Read(const std::string& bytes, Ask ask)
{
    std::istringstream stream(bytes);
    CPodStreamReadArchive archive(stream);
    T record;
    try {
        record.Serialize(archive);
        // A read can also fail through the archive's flag without throwing; such a partly read
        // record is not asked.
        if (!archive.HasFailed())
            ask(record);
    } catch (const CPodBadDataException&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a first byte there is no class to pick, and size - 1 below would wrap round to a
    // huge length.
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // The remainder maps every byte to a class: 7 gives 2, a formation. Changing the 5 makes saved
    // inputs pick other classes.
    switch (data[0] % 5) {
    case 0:
        Read<EstabWeapon>(bytes, AskWeapon);
        break;
    case 1:
        Read<EstabVehicle>(bytes, AskVehicle);
        break;
    case 2:
        Read<EstabFormationEffects>(bytes, AskFormation);
        break;
    case 3:
        Read<EstabRadio>(bytes, [](const EstabRadio& radio) {
            (void)GetRadioNetTypeName(radio.GetNetType());
            (void)GetRadioFrequencyTypeName(radio.GetFrequencyType());
        });
        break;
    default:
        Read<EstabAmmo>(bytes, [](const EstabAmmo& ammo) { (void)ammo.GetValue(); });
        break;
    }
    return 0;
}
