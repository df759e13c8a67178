#pragma once

#include "frontend/KXWidgetDialog.h"

#include <cstdint>
#include <functional>
#include <string>

class ScenHumanPlayer;

// The password of a saved two-player game, asked of this machine's player
// before the game goes on. The dialog checks the typed text against the hash
// the game holds itself: the text never leaves it.
class CheckPasswordDialog final : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kResourceID = 1989;
    static constexpr std::int32_t kNameText = 1515;
    static constexpr std::int32_t kPasswordField = 1516;

    using Tell = std::function<void(const std::string& text)>;

    CheckPasswordDialog(std::string playerName, std::string storedHash, std::string scenarioName, QWidget* parent);

    void OnInitDialog() override;

    // Whether the text typed matches the stored hash.
    bool IsPasswordCorrect() const;

    // Before a saved game goes on: true at once for a player without a
    // password; otherwise asks until the password is right, telling
    // "Invalid Password entered!" after each wrong one. A cancel tells
    // "Game aborted!" and gives false, as does a stored hash that cannot be
    // read (without asking).
    static bool Confirm(const ScenHumanPlayer& player, const std::string& scenarioName, QWidget* parent,
                        const Tell& tell);
    // What the confirmation shows the dialog through, for tests: called with
    // each dialog before it runs.
    static void SetDialogHook(std::function<void(CheckPasswordDialog&)> hook);

private:
    std::string m_playerName;
    std::string m_storedHash;
    std::string m_scenarioName;
};
