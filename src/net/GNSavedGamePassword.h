#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CPodObjectStore;
class ScenHumanPlayer;

// The game password of a two-player game as the saved game holds it: the
// salted hash a player chose (GNPasswordHash) goes into that player, so it is
// saved with the game, and a saved game resumes on a machine only once that
// machine's player has typed the password again.
namespace GNSavedGamePassword
{
inline constexpr const char* kInvalidText = "Invalid Password entered!";
inline constexpr const char* kAbortedText = "Game aborted!";
inline constexpr const char* kDamagedText =
    "The password saved with this game cannot be read: the game cannot be resumed.";

// Asks for the password of the named player; no text when the player cancels.
using Ask = std::function<std::optional<std::string>(const std::string& playerName)>;
// Shows a text to the player.
using Tell = std::function<void(const std::string& text)>;

// A new password's hash (as carried by the new-password message) into the
// human player of that object ID. False, and nothing changed, when there is
// no such player or the text is not a hash.
bool Store(CPodObjectStore& database, std::int32_t playerId, const std::string& hash);

// Before a saved two-player game resumes, for this machine's player: true at
// once when the player has no password. Otherwise asks until the typed text
// matches the saved hash, telling kInvalidText after each wrong one; a cancel
// tells kAbortedText and gives false, as does a saved text that is no hash
// (kDamagedText, without asking). Neither the player nor the game changes.
bool Confirm(const ScenHumanPlayer& player, const Ask& ask, const Tell& tell);
} // namespace GNSavedGamePassword
