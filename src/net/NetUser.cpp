/*
 * The destructor is virtual because connections delete derived users through NetUser.
 */
#include "net/NetUser.h"

NetUser::~NetUser() = default;
