#pragma once

#include "frontend/KXWidgetDialog.h"

#include <cstdint>

// The game menu, shown while the game is paused: resume, options, leave
// the game, load a game, save it, or quit the program. It only reports the
// choice; the game window carries it out. Escape and the close box resume.
class FGEndGameConfirmationDialog final : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kResourceID = 1932;
    enum Choice : std::int32_t
    {
        kResume = 0,
        kLeave = 1,
        kQuit = 2,
        kLoad = 3,
        kSave = 4,
        kOptions = 5,
    };
    static constexpr std::int32_t kOptionsButton = 1402;
    static constexpr std::int32_t kLeaveButton = 1567;
    static constexpr std::int32_t kQuitButton = 1568;
    static constexpr std::int32_t kLoadButton = 6417;
    static constexpr std::int32_t kSaveButton = 1467;

    explicit FGEndGameConfirmationDialog(QWidget* parent);
    void ReceiveNotification(std::int32_t code, KXControl* control) override;
    std::int32_t GetChoice() const noexcept { return m_choice; }
    // Runs the menu; the choice (resume when cancelled).
    std::int32_t Run();

private:
    std::int32_t m_choice = kResume;
};
