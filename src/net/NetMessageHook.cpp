/*
 * Defines the hook's constructor and destructor, both defaulted, out of line.
 */
#include "net/NetMessageHook.h"

NetMessageHook::NetMessageHook() = default;

NetMessageHook::~NetMessageHook() = default;
