#include "scenario/ScenCommand.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenSide.h"

namespace
{
const CPodClassImp<ScenCommand, CPodFactoryImp<ScenCommand>> s_scenCommandClass(CPodPersistent::GetStaticClassID(),
                                                                                *CPodClassRegistry::Get());
constexpr std::int32_t kScenCommandFullChannel = 65535;
} // namespace

ScenCommand::ScenCommand() : m_colour(kScenCommandFullChannel, kScenCommandFullChannel, kScenCommandFullChannel) {}

ScenCommand::~ScenCommand() = default;

const CPodClass& ScenCommand::GetClass() const
{
    return s_scenCommandClass;
}

void ScenCommand::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    archive.SerializeStorable(m_force);
    archive.SerializeStorable(m_side);
    archive.SerializeStorable(m_player);
    archive.SerializeStorable(m_parent);
    archive.SerializeStorable(m_subcommands);
    archive.SerializeStorable(m_colour);
    archive.SerializeStorable(m_colour2);
}

ScenRealForce* ScenCommand::GetForce() const
{
    return m_force.Get();
}

void ScenCommand::SetForce(ScenRealForce* force)
{
    m_force = force;
    MarkModified();
}

ScenSide* ScenCommand::GetSide() const
{
    return m_side.Get();
}

void ScenCommand::SetSide(ScenSide* side)
{
    m_side = side;
    MarkModified();
}

void ScenCommand::SetColours(FPColor primary, FPColor secondary)
{
    m_colour = primary;
    m_colour2 = secondary;
    MarkModified();
}
