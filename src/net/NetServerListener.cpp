/*
 * Leaves the server pointer null at the start; destruction does not call Close.
 */
#include "net/NetServerListener.h"

NetServerListener::NetServerListener() = default;

NetServerListener::~NetServerListener() = default;
