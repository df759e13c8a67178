#include "mapview/Win32CrossingPointIcons.h"

Win32CrossingPointIcons::Win32CrossingPointIcons() : GameIcons(kResourceID, QSize())
{
}
