/*
 * Keeps the data that weapons, vehicles and radios have in common and the links between them.
 * Setters change one field and mark the record as modified, while Serialize moves the same fields
 * through the archive in a fixed order. Delete is where the links matter: it clears the item out
 * of other equipment and out of unit establishments through their own setters, so that those
 * records are marked too, before the base class removes the item itself.
 */
#include "estab/EstabEquipment.h"

#include "estab/EstabForce.h"
#include "foundation/FPImage.h"
#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodKindIterator.h"
#include "pod/CPodObjectIterator.h"

namespace
{
// The abstract factory fits because GetKindName is pure, so no plain EstabEquipment can be
// created.
const CPodClassImp<EstabEquipment, CPodAbstractFactoryImp<EstabEquipment>> s_estabEquipmentClass(Estab::GetStaticClassID(),
                                                                                   *CPodClassRegistry::Get());
} // namespace

EstabEquipment::~EstabEquipment() = default;

const CPodClass& EstabEquipment::GetClass() const
{
    return s_estabEquipmentClass;
}

void EstabEquipment::Serialize(CPodArchive& archive)
{
    Estab::Serialize(archive);
    archive.SerializeStorable(m_picture);
    archive.SerializeString(m_note);
    archive.SerializeStorable(m_size);
    archive.SerializeInt32(m_crew);
    archive.SerializeFloat(m_reliability);
    archive.SerializeStorable(m_subEquipment);
}

void EstabEquipment::Delete()
{
    // The picture belongs to this item alone, so it goes with it; SetNull then drops the reference
    // to the deleted object.
    if (!m_picture.IsNull()) {
        m_picture.DeleteObject();
        m_picture.SetNull();
    }
    // Every kind of item leaves the carried equipment of the others, not only
    // weapons: an entry naming a deleted radio or vehicle would resolve to
    // nothing and be counted by the firepower and supply walks.
    for (CPodKindIterator<EstabEquipment> it(GetDatabase()); !it.AtEnd(); it.Next())
        if (EstabEquipment* equipment = it.Current())
            equipment->SetSubEquipmentCount(this, 0);
    // A count of 0 erases the entry; establishments that do not list the item stay unmarked.
    for (CPodObjectIterator<EstabForce> it(GetDatabase()); !it.AtEnd(); it.Next())
        if (EstabForce* force = it.Current())
            force->SetEquipmentCount(this, 0);
    Estab::Delete();
}

bool EstabEquipment::References(const CPodPersistent* other) const
{
    // The null test comes first so that null is passed on to the base class rather than compared
    // with the picture.
    if (other != nullptr && !m_picture.IsNull() && m_picture == dynamic_cast<const FPImage*>(other))
        return true;
    return Estab::References(other);
}

FPImage* EstabEquipment::GetImage() const
{
    return m_picture.Get();
}

void EstabEquipment::SetImage(FPImage* image)
{
    m_picture.SetObject(image);
    MarkModified();
}

void EstabEquipment::SetNote(const std::string& note)
{
    m_note = note;
    MarkModified();
}

void EstabEquipment::SetSize(const EstabEquipmentSize& size)
{
    m_size = size;
    MarkModified();
}

void EstabEquipment::SetCrew(std::int32_t crew)
{
    m_crew = crew;
    MarkModified();
}

void EstabEquipment::SetReliability(CPodFloat reliability)
{
    m_reliability = reliability;
    MarkModified();
}

void EstabEquipment::SetSubEquipmentCount(EstabEquipment* equipment, std::int32_t count)
{
    // The loop returns right after its change, because erase invalidates the iterator.
    for (auto entry = m_subEquipment.begin(); entry != m_subEquipment.end(); ++entry) {
        if (!entry->Names(equipment))
            continue;
        if (count != 0)
            entry->SetNumber(count);
        else
            m_subEquipment.erase(entry);
        MarkModified();
        return;
    }
    if (count != 0) {
        m_subEquipment.push_back(EstabSubEquipment(equipment, count));
        MarkModified();
    }
}
