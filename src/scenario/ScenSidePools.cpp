/*
 * Sorts the establishments of the side's nations into pools by arm and draws from them at random,
 * mainly to decide what an enemy picture is shown as. SortEstablishmentForces must have filled the
 * pools first, since every choice goes through ChooseEstablishment, which finds nothing in empty
 * ones. The better a picture is known, the closer the shown establishment comes to the real one.
 */
#include "scenario/ScenSide.h"

#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "estab/EstabNation.h"
#include "estab/EstabService.h"
#include "estab/EstabSide.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPodObjectIterator.h"

#include <algorithm>
#include <vector>

namespace
{
// These values index m_estabPools, so they must stay below kEstabPoolCount.
constexpr int kScenSidePoolArtillery = 0;
constexpr int kScenSidePoolArmour = 1;
constexpr int kScenSidePoolInfantry = 2;
constexpr int kScenSidePoolOther = 3;
constexpr int kScenSidePoolMarked = 4;
// The seed a draw starts from when nothing has seeded the generator yet, so
// that the choices made while a document loads repeat.
constexpr int kScenSidePoolLoadSeed = 131313;
// A picture known at least this well is shown as something of its arm; at
// least the higher one, as the unit itself (unless it is a marked one).
constexpr CPodFloat kScenSidePoolArmKnown = CPodFloat(0.4);
constexpr CPodFloat kScenSidePoolUnitKnown = CPodFloat(0.8);
// A marked unit with this many men or more is shown as a battalion.
constexpr std::int32_t kScenSidePoolBattalionPersonnel = 200;

const EstabNation* ScenSidePoolNationOf(const EstabForce& estab)
{
    const EstabService* service = estab.GetService();
    return service != nullptr ? service->GetNation() : nullptr;
}

// The pool of an enemy unit's arm when the side guesses its establishment.
int ScenSidePoolOfArm(std::int32_t arm)
{
    // Arms not named here are guessed as infantry, whereas SortEstablishmentForces files them
    // under the other pool.
    switch (arm) {
    case kEstabArmArtillery:
        return kScenSidePoolArtillery;
    case kEstabArmArmour:
        return kScenSidePoolArmour;
    case kEstabArmLogistics:
        return kScenSidePoolOther;
    default:
        return kScenSidePoolInfantry;
    }
}

// A uniform index below count from the simulation generator. A draw outside a
// seeded context (a document loading) starts from a fixed seed when the
// generator has none and puts the old seed back afterwards.
int ScenSidePoolDraw(int count)
{
    if (IsRandomSeeded())
        return RandomUpTo(count - 1);
    // The old seed is kept before anything changes it. Since it goes back after the draw, choices
    // made outside a seeded context do not advance the generator's sequence. The count must be at
    // least 1, which ChooseEstablishment makes sure of.
    const std::int32_t oldSeed = GetRandomSeed();
    SetRandomSeeded(true);
    if (oldSeed == 0)
        SeedRandom(kScenSidePoolLoadSeed);
    const int index = RandomUpTo(count - 1);
    SetRandomSeeded(false);
    SeedRandom(oldSeed);
    return index;
}
} // namespace

void ScenSide::SortEstablishmentForces()
{
    // Emptied first, so sorting again does not enter an establishment twice; with no side the
    // pools stay empty.
    for (CPodIDPtrVector<EstabForce>& pool : m_estabPools)
        pool.clear();
    const EstabSide* side = GetEstabSide();
    if (side != nullptr) {
        const CPodVector<CPodIDPtr<EstabNation>>& nations = side->GetNations();
        for (CPodObjectIterator<EstabForce> it(GetCurrentEstabDatabase()); !it.AtEnd(); it.Next()) {
            EstabForce* estab = it.Current();
            if (estab == nullptr)
                continue;
            const EstabNation* nation = ScenSidePoolNationOf(*estab);
            if (nation == nullptr || std::none_of(nations.begin(), nations.end(),
                                                  [nation](const CPodIDPtr<EstabNation>& own) { return own == nation; }))
                continue;
            int pool = kScenSidePoolOther;
            // The flag is tested before the arm, so a marked establishment is found only in the
            // marked pool, whatever its arm.
            if (estab->GetPoolFlag())
                pool = kScenSidePoolMarked;
            else if (estab->GetArm() == kEstabArmInfantry)
                pool = kScenSidePoolInfantry;
            else if (estab->GetArm() == kEstabArmArmour)
                pool = kScenSidePoolArmour;
            else if (estab->GetArm() == kEstabArmArtillery)
                pool = kScenSidePoolArtillery;
            m_estabPools[static_cast<std::size_t>(pool)].emplace_back(estab);
        }
    }
    MarkModified();
}

// Draws one establishment of the pool, of the given nation or of any when nation is null. The
// result is null for a pool number out of range or when nothing fits.
EstabForce* ScenSide::ChooseEstablishment(int pool, const EstabNation* nation, std::int32_t sizeClass)
{
    if (pool < 0 || pool >= kEstabPoolCount)
        return nullptr;
    std::vector<EstabForce*> gathered;
    // Goes down one size at a time and stops at the first that has a match, so sizes are never
    // mixed and a larger one is never chosen. Asked for size 3 with only sizes 1 and 4 present, it
    // draws from size 1.
    for (std::int32_t size = sizeClass; size >= 0 && gathered.empty(); --size)
        for (const CPodIDPtr<EstabForce>& entry : m_estabPools[static_cast<std::size_t>(pool)]) {
            EstabForce* estab = entry.Get();
            if (estab != nullptr && estab->GetSize() == size &&
                (nation == nullptr || ScenSidePoolNationOf(*estab) == nation))
                gathered.push_back(estab);
        }
    if (gathered.empty())
        return nullptr;
    return gathered[static_cast<std::size_t>(ScenSidePoolDraw(static_cast<int>(gathered.size())))];
}

EstabForce* ScenSide::ChooseDefaultEstablishment()
{
    return ChooseEstablishment(kScenSidePoolInfantry, nullptr, kEstabSizeCompany);
}

EstabForce* ScenSide::GuessEnemyEstablishment(const ScenIntelEnemyForce* picture, const EstabNation* nation)
{
    // Without a picture or a real unit the establishment is null, and the choice falls through to
    // the infantry tries at the end. Only then is the nation passed in used.
    const ScenRealForce* real = picture != nullptr ? picture->GetRealForce() : nullptr;
    EstabForce* estab = real != nullptr ? real->GetEstab() : nullptr;
    const std::int32_t trueSize = estab != nullptr ? estab->GetSize() : kEstabSizeCompany;
    const EstabNation* shownNation = estab != nullptr ? ScenSidePoolNationOf(*estab) : nation;

    EstabForce* shown = nullptr;
    if (estab != nullptr) {
        if (picture->IsIdentified())
            return estab;
        const CPodFloat known = picture->GetIntelQuality();
        // From 0.8 up an unmarked unit is shown as it is, while a marked one is shown as some
        // marked establishment drawn from the pool.
        if (known >= kScenSidePoolUnitKnown) {
            if (!estab->GetPoolFlag())
                return estab;
            // The first call already tries each size below a battalion, so the second can only
            // help when the true size is larger.
            shown = ChooseEstablishment(kScenSidePoolMarked, shownNation, kEstabSizeBattalion);
            if (shown == nullptr)
                shown = ChooseEstablishment(kScenSidePoolMarked, shownNation, trueSize);
        } else if (known >= kScenSidePoolArmKnown) {
            // A marked unit's size is judged by its men: 200 are shown as a battalion, 199 as a
            // company.
            std::int32_t size = trueSize;
            if (estab->GetPoolFlag())
                size = real->GetPersonnel() >= kScenSidePoolBattalionPersonnel ? kEstabSizeBattalion
                                                                               : kEstabSizeCompany;
            const int pool = ScenSidePoolOfArm(estab->GetArm());
            shown = ChooseEstablishment(pool, shownNation, size);
            if (shown == nullptr)
                shown = ChooseEstablishment(pool, shownNation, trueSize);
        }
        // Reached with a picture known below 0.4, whatever its true arm, or when the pools tried
        // above had nothing.
        if (shown == nullptr)
            shown = ChooseEstablishment(kScenSidePoolInfantry, shownNation, trueSize);
    }
    // The last tries: the nation first, then any nation, each from company down to section. Once
    // something is found the remaining rounds do nothing.
    for (const EstabNation* tried : {shownNation, static_cast<const EstabNation*>(nullptr)})
        for (const std::int32_t size : {kEstabSizeCompany, kEstabSizePlatoon, kEstabSizeSection})
            if (shown == nullptr)
                shown = ChooseEstablishment(kScenSidePoolInfantry, tried, size);
    // With no infantry to show, the true establishment is given; the result is null only when
    // there is none either.
    return shown != nullptr ? shown : estab;
}
