/*
 * Leaves the archive untouched, in loading as in storing.
 */
#include "net/GNPlayerPreferences.h"

void GNPlayerPreferences::Serialize(CPodArchive&)
{
}
