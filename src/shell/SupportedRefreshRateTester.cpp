/*
 * Compares each mode with the wanted size and depth, ignoring the refresh rate.
 */
#include "shell/SupportedRefreshRateTester.h"

bool SupportedRefreshRateTester::Visit(const VideoMode& mode)
{
    if (mode.width == m_width && mode.height == m_height && mode.bitsPerPixel == m_bits) {
        m_found = true;
        return false;
    }
    return true;
}
