/*
 * Fixes the frame's title at construction, putting a set word in place of an empty one.
 */
#include "mapview/Win32ScenarioViewFrame.h"

#include <utility>

Win32ScenarioViewFrame::Win32ScenarioViewFrame(std::string documentTitle)
    : m_documentTitle(documentTitle.empty() ? std::string("Untitled") : std::move(documentTitle))
{
    setObjectName("Win32ScenarioViewFrame");
}
