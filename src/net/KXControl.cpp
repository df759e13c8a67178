/*
 * Gives the control interface's virtual destructor its one definition.
 */
#include "net/KXControl.h"

KXControl::~KXControl() = default;
