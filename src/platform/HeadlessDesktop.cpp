/*
 * Prints messages to the error stream instead of waiting for a user.
 */
#include "platform/HeadlessDesktop.h"

#include <cstdio>

void HeadlessDesktop::ShowMessage(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}
