#pragma once

#include "net/GNAction.h"
#include "pod/CPodPersistent.h"
#include "pod/CPtr.h"

// An action of one human player. Body: the acting player as an object
// reference (int32 class ID, int32 object ID; null is -255, -1), resolved in
// the scenario database of the current game. A reference to any class other
// than the human player is refused.
class GNPlayerAction : public GNAction
{
public:
    static constexpr const char* kClassName = "GNPlayerAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNPlayerAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNAction;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    // The local player of the current game becomes the acting player.
    void SetPlayerToLocal();
    CPodPersistent* GetPlayer() const noexcept { return m_player.Get(); }
    void SetPlayer(CPodPersistent* player) noexcept
    {
        m_player = player;
        m_readPlayerID = kNoPlayerID;
    }
    // An action read while no game was open here found no player: the host
    // relays its own first orders while the joiner may still be loading the
    // scenario. Looks the player it named up again in the current game,
    // which is open by the time the action is played. True when the action
    // has its player.
    bool ResolvePlayerAgain();

protected:
    // True when the acting player is this machine's player.
    bool IsLocalPlayer() const;

private:
    static constexpr std::int32_t kNoPlayerID = -1;

    CPtr<CPodPersistent> m_player;
    // The player's object ID as read, while it names none here.
    std::int32_t m_readPlayerID = kNoPlayerID;
};
