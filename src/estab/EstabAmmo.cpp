/*
 * Stores an ammunition's two numbers after the base texts and detaches it from weapons and forces
 * before it is removed. Deletion walks the database twice, then hands over to the base class.
 */
#include "estab/EstabAmmo.h"

#include "estab/EstabForce.h"
#include "estab/EstabWeapon.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodObjectIterator.h"

namespace
{
const CPodClassImp<EstabAmmo, CPodFactoryImp<EstabAmmo>> s_estabAmmoClass(Estab::GetStaticClassID(),
                                                                 *CPodClassRegistry::Get());
} // namespace

const CPodClass& EstabAmmo::GetClass() const
{
    return s_estabAmmoClass;
}

void EstabAmmo::Serialize(CPodArchive& archive)
{
    Estab::Serialize(archive);
    archive.SerializeFloat(m_value);
    archive.SerializeInt32(m_batchSize);
}

void EstabAmmo::Delete()
{
    CPodDatabase* database = GetDatabase();
    for (CPodObjectIterator<EstabWeapon> it(database); !it.AtEnd(); it.Next()) {
        EstabWeapon* weapon = it.Current();
        if (weapon == nullptr)
            continue;
        // One weapon may fire this ammunition from several tables, so the search goes on after a
        // match; tables with other ammunition keep theirs.
        for (std::int32_t kind = 0; kind < kEstabFireTableCount; ++kind)
            if (weapon->UsesTableAmmo(kind, this))
                weapon->SetTableAmmo(kind, nullptr);
    }
    for (CPodObjectIterator<EstabForce> it(database); !it.AtEnd(); it.Next())
        if (EstabForce* force = it.Current())
            force->SetAmmoQuantity(this, 0);
    // This comes last because the loops above compare against this record, which the call may
    // destroy.
    Estab::Delete();
}

void EstabAmmo::SetValue(CPodFloat value)
{
    m_value = value;
    MarkModified();
}

void EstabAmmo::SetBatchSize(std::int32_t size)
{
    m_batchSize = size;
    MarkModified();
}
