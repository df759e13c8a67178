/*
 * Supplies the last step of the mode search: the base class matches a reported mode to the
 * resolution table, then calls OnModeFound here.
 */
#pragma once

#include "shell/StartupOptionsVideoModeVisitor.h"

class GameStartupOptionsDialog;

// Enables the dialog's button of every size the display reports.
class StartupOptionsVideoModeEnabler final : public StartupOptionsVideoModeVisitor
{
public:
    explicit StartupOptionsVideoModeEnabler(GameStartupOptionsDialog& dialog) : m_dialog(dialog) {}

protected:
    void OnModeFound(const std::string& name, std::int32_t width, std::int32_t height, std::uint8_t depths,
                     std::int32_t controlID) override;

private:
    // Not owned; the dialog must outlive this object.
    GameStartupOptionsDialog& m_dialog;
};
