/*
 * Puts a password hash into a human player and later makes that player prove the password before a
 * saved game resumes. Both functions test the hash's form first, and the typed text is only
 * compared, not kept.
 */
#include "net/GNSavedGamePassword.h"

#include "net/GNPasswordHash.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectStore.h"
#include "scenario/ScenClassIds.h"
#include "scenario/ScenHumanPlayer.h"

namespace GNSavedGamePassword
{
bool Store(CPodObjectStore& database, std::int32_t playerId, const std::string& hash)
{
    // Only a hash is ever kept: a typed text must not reach a saved game.
    if (hash.empty() || !GNPasswordHash::IsWellFormed(hash))
        return false;
    auto* player = dynamic_cast<ScenHumanPlayer*>(database.GetObject(ScenClassId::kScenHumanPlayer, playerId));
    if (player == nullptr)
        return false;
    player->SetPasswordHash(hash);
    // Reading the hash back makes the result tell whether the player really holds it.
    return player->GetPasswordHash() == hash;
}

bool Confirm(const ScenHumanPlayer& player, const Ask& ask, const Tell& tell)
{
    const std::string& stored = player.GetPasswordHash();
    if (stored.empty())
        return true;
    // Check is false for a malformed hash whatever is typed, so without this test the loop could
    // end only by a cancel.
    if (!GNPasswordHash::IsWellFormed(stored)) {
        if (tell)
            tell(kDamagedText);
        return false;
    }
    while (true) {
        // A missing callback counts as a cancel, since calling an empty std::function throws. An
        // empty typed text is no cancel: it is checked like any other.
        const std::optional<std::string> typed = ask ? ask(player.GetName()) : std::nullopt;
        if (!typed) {
            if (tell)
                tell(kAbortedText);
            return false;
        }
        if (GNPasswordHash::Check(stored, *typed))
            return true;
        if (tell)
            tell(kInvalidText);
    }
}
} // namespace GNSavedGamePassword
