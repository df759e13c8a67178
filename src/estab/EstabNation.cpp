/*
 * Ties a nation to its side, its services and its pictures through ID references, and keeps both
 * ends of the service links in step. Adding a service also sets that service's nation, and
 * removing one clears it again. Deletion works from the outside in: the side lets go first, then
 * pictures and services are deleted, and the nation itself goes last.
 */
#include "estab/EstabNation.h"

#include "estab/EstabService.h"
#include "estab/EstabSide.h"
#include "foundation/FPImage.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

#include <algorithm>

namespace
{
const CPodClassImp<EstabNation, CPodFactoryImp<EstabNation>> s_estabNationClass(Estab::GetStaticClassID(),
                                                                     *CPodClassRegistry::Get());
} // namespace

EstabNation::EstabNation() = default;

const CPodClass& EstabNation::GetClass() const
{
    return s_estabNationClass;
}

void EstabNation::Serialize(CPodArchive& archive)
{
    Estab::Serialize(archive);
    archive.SerializeString(m_thirdText);
    archive.SerializeStorable(m_side);
    archive.SerializeStorable(m_services);
    archive.SerializeStorable(m_picture1);
    archive.SerializeStorable(m_picture2);
}

void EstabNation::Delete()
{
    if (EstabSide* side = GetSide())
        side->RemoveNation(this);
    // Each reference is cleared after its picture is deleted, so that it does not go on naming a
    // record that is gone.
    m_picture1.DeleteObject();
    m_picture1.SetNull();
    m_picture2.DeleteObject();
    m_picture2.SetNull();
    // The entry leaves the list before its service is deleted, so an entry
    // that cannot be read or that names another nation still goes.
    while (!m_services.IsEmpty()) {
        // A copy is needed, because erase destroys the entry in the list before the service is
        // fetched through it.
        CPodIDPtr<EstabService> entry = m_services.front();
        m_services.erase(m_services.begin());
        MarkModified();
        if (EstabService* service = entry.Get())
            service->Delete();
    }
    Estab::Delete();
}

bool EstabNation::References(const CPodPersistent* other) const
{
    const FPImage* image = dynamic_cast<const FPImage*>(other);
    // The null test matters: a record that is no image casts to null, which must not be compared
    // with an empty picture reference.
    if (image != nullptr && (m_picture1 == image || m_picture2 == image))
        return true;
    return Estab::References(other);
}

void EstabNation::SetThirdText(const std::string& text)
{
    m_thirdText = text;
    MarkModified();
}

EstabSide* EstabNation::GetSide() const
{
    return m_side.Get();
}

void EstabNation::SetSide(EstabSide* side)
{
    m_side.SetObject(side);
    MarkModified();
}

// A nation that has meanwhile been given another side keeps it and is not marked modified.
void EstabNation::ClearSideIf(const EstabSide* side)
{
    if (side == nullptr || !(m_side == side))
        return;
    m_side.SetNull();
    MarkModified();
}

// The list is not searched first, so adding a service twice makes two entries, of which
// RemoveService takes out one per call.
void EstabNation::AddService(EstabService* service)
{
    if (service == nullptr)
        return;
    m_services.push_back(CPodIDPtr<EstabService>(service));
    service->SetNation(this);
    MarkModified();
}

void EstabNation::RemoveService(EstabService* service)
{
    if (service == nullptr)
        return;
    auto found = std::find_if(m_services.begin(), m_services.end(),
                              [service](const CPodIDPtr<EstabService>& entry) { return entry == service; });
    if (found != m_services.end())
        m_services.erase(found);
    // Done even when the list held no entry, so that a one-sided link from the service is cleared
    // as well.
    service->ClearNationIf(this);
    MarkModified();
}

FPImage* EstabNation::GetPicture1() const
{
    return m_picture1.Get();
}

FPImage* EstabNation::GetPicture2() const
{
    return m_picture2.Get();
}

void EstabNation::SetPicture1(FPImage* image)
{
    m_picture1.SetObject(image);
    MarkModified();
}

void EstabNation::SetPicture2(FPImage* image)
{
    m_picture2.SetObject(image);
    MarkModified();
}
