/*
 * Holds a player's name and its link to a command, which is kept at both ends. SetCommand and
 * Delete clear the old command's end only while that command still names this player, so one that
 * has since gone to another player is left alone.
 */
#include "scenario/ScenPlayer.h"

#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"

namespace
{
// The abstract factory fits a class that cannot be created itself, since IsComputer is pure
// virtual.
const CPodClassImp<ScenPlayer, CPodAbstractFactoryImp<ScenPlayer>> s_scenPlayerClass(CPodPersistent::GetStaticClassID(),
                                                                                    *CPodClassRegistry::Get());
} // namespace

ScenPlayer::ScenPlayer() = default;

ScenPlayer::~ScenPlayer() = default;

const CPodClass& ScenPlayer::GetClass() const
{
    return s_scenPlayerClass;
}

void ScenPlayer::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    archive.SerializeString(m_name);
    archive.SerializeStorable(m_command);
}

void ScenPlayer::Delete()
{
    // Keeps the object alive until the call ends, as DeleteObject may drop the last other
    // reference.
    const CPtr<ScenPlayer> keepAlive(this);
    ScenCommand* command = GetCommand();
    if (command != nullptr && command->GetPlayer() == this)
        command->SetPlayer(nullptr);
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

void ScenPlayer::SetName(const char* name)
{
    // A null name becomes an empty one, since a std::string must not be assigned from a null
    // pointer.
    m_name = name != nullptr ? name : "";
    MarkModified();
}

ScenCommand* ScenPlayer::GetCommand() const
{
    return m_command.Get();
}

void ScenPlayer::SetCommand(ScenCommand* command)
{
    ScenCommand* old = GetCommand();
    if (old == command)
        return;
    if (old != nullptr && old->GetPlayer() == this)
        old->SetPlayer(nullptr);
    if (command != nullptr)
        command->SetPlayer(this);
    m_command = command;
    MarkModified();
}
