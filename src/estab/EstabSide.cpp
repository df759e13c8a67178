/*
 * Keeps one side's list of nation references together with two pictures and three figures, and
 * registers the class so that GetClass can answer for it. AddNation and RemoveNation each change
 * both ends of the link: the list here and the side held by the nation. Setters store the value
 * and then mark the record modified. Delete works downwards, taking pictures and nations first and
 * the side itself last.
 */
#include "estab/EstabSide.h"

#include "estab/EstabNation.h"
#include "foundation/FPImage.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

#include <algorithm>

namespace
{
// The first argument is the ID of the base class Estab, not this class's own 55.
const CPodClassImp<EstabSide, CPodFactoryImp<EstabSide>> s_estabSideClass(Estab::GetStaticClassID(),
                                                                 *CPodClassRegistry::Get());
} // namespace

EstabSide::EstabSide() = default;

const CPodClass& EstabSide::GetClass() const
{
    return s_estabSideClass;
}

void EstabSide::Serialize(CPodArchive& archive)
{
    Estab::Serialize(archive);
    archive.SerializeStorable(m_nations);
    archive.SerializeStorable(m_picture1);
    archive.SerializeStorable(m_picture2);
    archive.SerializeFloat(m_basicSupplyRate);
    archive.SerializeInt32(m_value1);
    archive.SerializeInt32(m_value2);
}

void EstabSide::Delete()
{
    m_picture1.DeleteObject();
    m_picture1.SetNull();
    m_picture2.DeleteObject();
    m_picture2.SetNull();
    // The entry leaves the list before its nation is deleted, so an entry
    // that cannot be read or that names another side still goes.
    while (!m_nations.IsEmpty()) {
        // The entry is copied because erase destroys the list's own element, and the copy is still
        // needed to reach the nation.
        CPodIDPtr<EstabNation> entry = m_nations.front();
        m_nations.erase(m_nations.begin());
        MarkModified();
        if (EstabNation* nation = entry.Get())
            nation->Delete();
    }
    // Comes last because the steps above still use and mark this record.
    Estab::Delete();
}

bool EstabSide::References(const CPodPersistent* other) const
{
    // The cast gives null for a null argument or another type; the null test below keeps that from
    // matching an empty picture.
    const FPImage* image = dynamic_cast<const FPImage*>(other);
    if (image != nullptr && (m_picture1 == image || m_picture2 == image))
        return true;
    return Estab::References(other);
}

void EstabSide::AddNation(EstabNation* nation)
{
    if (nation == nullptr)
        return;
    m_nations.push_back(CPodIDPtr<EstabNation>(nation));
    nation->SetSide(this);
    MarkModified();
}

void EstabSide::RemoveNation(EstabNation* nation)
{
    if (nation == nullptr)
        return;
    auto found = std::find_if(m_nations.begin(), m_nations.end(),
                              [nation](const CPodIDPtr<EstabNation>& entry) { return entry == nation; });
    if (found != m_nations.end())
        m_nations.erase(found);
    // Runs even when the list held no entry, so a nation that still names this side is released
    // too.
    nation->ClearSideIf(this);
    MarkModified();
}

void EstabSide::SetBasicSupplyRate(CPodFloat rate)
{
    m_basicSupplyRate = rate;
    MarkModified();
}

void EstabSide::SetValues(std::int32_t value1, std::int32_t value2)
{
    m_value1 = value1;
    m_value2 = value2;
    MarkModified();
}

FPImage* EstabSide::GetPicture1() const
{
    return m_picture1.Get();
}

FPImage* EstabSide::GetPicture2() const
{
    return m_picture2.Get();
}

void EstabSide::SetPicture1(FPImage* image)
{
    m_picture1.SetObject(image);
    MarkModified();
}

void EstabSide::SetPicture2(FPImage* image)
{
    m_picture2.SetObject(image);
    MarkModified();
}
