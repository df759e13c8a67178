/*
 * Ends a route display through its virtual destructor, whichever form it has.
 */
#include "tools/ToolPathDisplay.h"

ToolPathDisplay::~ToolPathDisplay() = default;
