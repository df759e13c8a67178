/*
 * Keeps the highest refresh rate among visited modes that match size and depth.
 */
#include "shell/OptimalRefreshRateSelector.h"

bool OptimalRefreshRateSelector::Visit(const VideoMode& mode)
{
    if (mode.width == m_width && mode.height == m_height && mode.bitsPerPixel == m_bits && mode.refreshRate > m_result)
        m_result = mode.refreshRate;
    return true;
}
