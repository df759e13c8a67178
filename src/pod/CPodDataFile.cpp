/*
 * Gives the class its one out-of-line member, a defaulted destructor.
 */
#include "pod/CPodDataFile.h"

CPodDataFile::~CPodDataFile() = default;
