/*
 * Gives the file test's virtual destructor its one out-of-line definition.
 */
#include "foundation/FPFileSpecCriteria.h"

FPFileSpecCriteria::~FPFileSpecCriteria() = default;
