/*
 * Default Serialize that transfers nothing, for types without bytes of their own.
 */
#include "pod/CPodStorable.h"

void CPodStorable::Serialize(CPodArchive&)
{
}
