/*
 * Gives the exception one fixed text, which what() returns to handlers of std::exception.
 */
#include "foundation/FPSilentException.h"

FPSilentException::FPSilentException() : std::runtime_error("Silent exception thrown") {}
