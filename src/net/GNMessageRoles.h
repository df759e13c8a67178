#pragma once

#include "net/NetReceivableClasses.h"

// The message classes each reading side of the game accepts. Anything else is
// refused before an object is made.
namespace GNMessageRoles
{
// The player actions: what an action copy, a recording or a running game carries.
const NetReceivableClasses& Actions();
// The host reading a joiner: hello, chat, set-up answers, the password; once
// the game runs also the minute reports, speed changes and actions.
const NetReceivableClasses& Server(bool gameRunning);
// A joiner reading the host.
const NetReceivableClasses& Client();
} // namespace GNMessageRoles
