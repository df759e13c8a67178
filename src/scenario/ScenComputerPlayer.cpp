/*
 * Registers the computer-played command with the class registry as a kind of ScenPlayer, and has
 * GetClass answer with that one registered class object.
 */
#include "scenario/ScenComputerPlayer.h"

#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<ScenComputerPlayer, CPodFactoryImp<ScenComputerPlayer>> s_scenComputerPlayerClass(
    ScenPlayer::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenComputerPlayer::ScenComputerPlayer() = default;

ScenComputerPlayer::~ScenComputerPlayer() = default;

const CPodClass& ScenComputerPlayer::GetClass() const
{
    return s_scenComputerPlayerClass;
}
