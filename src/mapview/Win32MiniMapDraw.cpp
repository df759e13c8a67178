/*
 * Filters map layers for the overview: a code from 3 to 56 is drawn unless the switch lists it.
 */
#include "mapview/Win32MiniMapDraw.h"

bool Win32MiniMapDraw::IsLayerShown(std::int32_t layerCode)
{
    if (layerCode < 3 || layerCode > 56)
        return false;
    switch (layerCode) {
    case 8:
    case 11:
    case 16:
    case 22:
    case 23:
    case 24:
    case 41:
    case 51:
    case 54:
        return false;
    default:
        return true;
    }
}
