/*
 * Gives the window handle's virtual destructor its one out-of-line definition.
 */
#include "platform/PlatformWindow.h"

PlatformWindow::~PlatformWindow() = default;
