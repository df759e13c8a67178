/*
 * Has an empty body, so a subclass without an override passes text through.
 */
#include "foundation/CPodTextFilter.h"

void CPodTextFilter::Filter(std::string&) const
{
}
