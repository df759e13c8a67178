/*
 * Notes when a rout began and rolls for the guns a unit leaves behind, lowering its equipment
 * counts before its equipment figures are recomputed.
 */
#include "forces/ScenRealForce.h"

#include "estab/EstabEquipment.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenUnitEquipment.h"
#include "foundation/Random.h"

void ScenRealForce::SetRoutStartTime(FPDateTime time)
{
    m_routStartTime = time;
    MarkModified();
}

void ScenRealForce::AbandonWeapons(CPodFloat chance)
{
    bool lost = false;
    for (ScenUnitEquipment& entry : m_equipment) {
        const EstabEquipment* item = entry.GetItem();
        // Guns carried as equipment of their own are towed; those mounted on
        // vehicles leave with them.
        if (item == nullptr || !item->IsKindOf(EstabWeapon::GetStaticClassID()) ||
            static_cast<const EstabWeapon*>(item)->GetWeaponType() != kEstabWeaponGun)
            continue;
        std::int32_t kept = entry.GetCount();
        // The loop runs on the starting count, so each piece gets one draw whatever was lost
        // before it.
        for (std::int32_t piece = entry.GetCount(); piece > 0; --piece)
            if (Random() <= chance)
                --kept;
        if (kept != entry.GetCount()) {
            entry.SetCount(kept);
            lost = true;
        }
    }
    // Skipped when no count changed; otherwise run once, after all entries are settled.
    if (lost)
        RecomputeEquipment();
}
