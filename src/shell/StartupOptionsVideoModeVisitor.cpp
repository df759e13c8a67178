/*
 * Looks up each reported mode in the dialog's resolution table by exact width and height, and
 * passes a match to OnModeFound; a size not in the table is ignored.
 */
#include "shell/StartupOptionsVideoModeVisitor.h"

#include "shell/GameStartupOptionsDialog.h"

bool StartupOptionsVideoModeVisitor::Visit(const VideoMode& mode)
{
    for (auto& [index, entry] : GameStartupOptionsDialog::GetResolutionTable()) {
        if (entry.width != mode.width || entry.height != mode.height)
            continue;
        // The three depths are distinct bits, so they are combined as they stand: 8 and then 32
        // give 40, and a repeated depth changes nothing.
        if (mode.bitsPerPixel == 8 || mode.bitsPerPixel == 16 || mode.bitsPerPixel == 32)
            entry.depths = static_cast<std::uint8_t>(entry.depths | mode.bitsPerPixel);
        OnModeFound(entry.name, entry.width, entry.height, entry.depths, entry.controlID);
        return true;
    }
    return true;
}
