/*
 * Enables the dialog button of each matched size, using only its control ID, so the reported
 * depths make no difference.
 */
#include "shell/StartupOptionsVideoModeEnabler.h"

#include "shell/GameStartupOptionsDialog.h"

void StartupOptionsVideoModeEnabler::OnModeFound(const std::string&, std::int32_t, std::int32_t, std::uint8_t,
                                                 std::int32_t controlID)
{
    m_dialog.EnableControl(controlID);
}
