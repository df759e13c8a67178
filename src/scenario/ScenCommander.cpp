/*
 * Holds a commander's names, rank, biography, portrait, force and five ratings, and moves them to
 * and from an archive. Each setter stores its value and marks the object modified, with no range
 * check. The rank is a bare number that gets its name only through the service of the commander's
 * force, so GetRankName depends on SetForce or a load having supplied one.
 */
#include "scenario/ScenCommander.h"

#include "estab/EstabService.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPImage.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"

#include <algorithm>

namespace
{
// Built during static initialisation with the class registry; GetClass hands out this one object.
const CPodClassImp<ScenCommander, CPodFactoryImp<ScenCommander>> s_scenCommanderClass(CPodPersistent::GetStaticClassID(),
                                                                                      *CPodClassRegistry::Get());
} // namespace

ScenCommander::ScenCommander() = default;

ScenCommander::~ScenCommander() = default;

const CPodClass& ScenCommander::GetClass() const
{
    return s_scenCommanderClass;
}

void ScenCommander::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    archive.SerializeString(m_name);
    archive.SerializeInt32(m_rank);
    archive.SerializeString(m_secondName);
    archive.SerializeString(m_bio);
    // The editor's placeholder and a stray single character mean no biography.
    if (archive.IsLoading() && (m_bio.size() == 1 || m_bio == kDefaultBioText))
        m_bio.clear();
    archive.SerializeStorable(m_force);
    // The order of this list is the order in the file; swapping two ratings would still load but
    // exchange their values.
    for (CPodFloat* rating : {&m_leadership, &m_aggression, &m_determination, &m_efficiency, &m_judgement})
        archive.SerializeFloat(*rating);
    archive.SerializeStorable(m_portrait);
}

void ScenCommander::Delete()
{
    // Holds the commander until the function ends, past its removal from the database.
    const CPtr<ScenCommander> keepAlive(this);
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

void ScenCommander::SetName(const char* name)
{
    // Null is stored as an empty name, since a string cannot be built from a null pointer.
    m_name = name != nullptr ? name : "";
    MarkModified();
}

void ScenCommander::SetRank(std::int32_t rank)
{
    m_rank = rank;
    MarkModified();
}

void ScenCommander::SetSecondName(const char* name)
{
    m_secondName = name != nullptr ? name : "";
    MarkModified();
}

void ScenCommander::SetBio(const char* bio)
{
    m_bio = bio != nullptr ? bio : "";
    MarkModified();
}

ScenRealForce* ScenCommander::GetForce() const
{
    return m_force.Get();
}

void ScenCommander::SetForce(ScenRealForce* force)
{
    m_force = force;
    MarkModified();
}

FPImage* ScenCommander::GetPortrait() const
{
    return m_portrait.Get();
}

void ScenCommander::SetPortrait(FPImage* portrait)
{
    m_portrait = portrait;
    MarkModified();
}

void ScenCommander::SetLeadership(CPodFloat value)
{
    m_leadership = value;
    MarkModified();
}

void ScenCommander::SetAggression(CPodFloat value)
{
    m_aggression = value;
    MarkModified();
}

void ScenCommander::SetDetermination(CPodFloat value)
{
    m_determination = value;
    MarkModified();
}

void ScenCommander::SetEfficiency(CPodFloat value)
{
    m_efficiency = value;
    MarkModified();
}

void ScenCommander::SetJudgement(CPodFloat value)
{
    m_judgement = value;
    MarkModified();
}

std::string ScenCommander::GetRankName() const
{
    const ScenRealForce* force = GetForce();
    const EstabService* service = force != nullptr ? force->GetService() : nullptr;
    // A count of zero has to stop here, because count - 1 below would wrap to the largest unsigned
    // value and limit nothing.
    if (service == nullptr || service->GetRankCount() <= 0)
        return {};
    const auto count = static_cast<std::uint32_t>(service->GetRankCount());
    // Compared unsigned, so a negative rank lands past the end as well.
    const std::uint32_t rank = std::min(static_cast<std::uint32_t>(m_rank), count - 1);
    // With 5 ranks the last index is 4: a rank of 7 gives 4, and -1 becomes 4294967295 and gives 4
    // too.
    return service->GetRankName(static_cast<std::int32_t>(rank));
}
