#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <string>

class CPodArchive;
class CPodClass;
class ScenCommand;

// Whoever gives a command its orders: the staff model (a computer player)
// or a person (a human player). The player and its command refer to each
// other; SetCommand and Delete keep both ends in step.
class ScenPlayer : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenPlayer; }
    static constexpr const char* GetStaticClassName() { return "ScenPlayer"; }

    ~ScenPlayer() override;

    // name, command.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Clears the command's player when it is this one, then leaves the database.
    virtual void Delete();
    virtual bool IsComputer() const = 0;

    const std::string& GetName() const noexcept { return m_name; }
    void SetName(const char* name);
    ScenCommand* GetCommand() const;
    // The old command forgets this player, the new one takes it.
    void SetCommand(ScenCommand* command);

protected:
    ScenPlayer();

private:
    std::string m_name;
    CPodIDPtr<ScenCommand> m_command;
};
