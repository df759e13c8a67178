/*
 * Searches a layer's children in order for the first that cannot be drawn and pairs it with a
 * message. FindMapVectorFault does the search silently, and ValidateMapVectors adds the display.
 */
#include "map/MapVectorValidation.h"

#include "foundation/FPInfo.h"
#include "map/MapContainer.h"
#include "map/MapVector.h"

MapVectorFault FindMapVectorFault(MapContainer& layer, std::uint32_t minPoints, const char* tooFewText,
                                  const char* illegalPointText)
{
    for (std::size_t i = 0; i < layer.GetChildCount(); ++i) {
        MapObj* child = layer.GetChild(i);
        if (child == nullptr)
            continue; // deleted: nothing left to draw
        // A child that is missing or not a shape cannot be drawn either.
        auto* vector = dynamic_cast<MapVector*>(child);
        // Tested before the coordinates, so a shape failing both checks gets the too-few text, as
        // does a child that is no MapVector.
        if (vector == nullptr || vector->GetPointCount() < minPoints)
            return {child, tooFewText};
        if (!vector->HasValidPoints())
            return {child, illegalPointText};
    }
    // The null object in the default result means that no fault was found.
    return {};
}

MapObj* ValidateMapVectors(MapContainer& layer, std::uint32_t minPoints, const char* tooFewText,
                           const char* illegalPointText)
{
    const MapVectorFault fault = FindMapVectorFault(layer, minPoints, tooFewText, illegalPointText);
    if (fault.object != nullptr)
        FPInfo info(fault.message);
    return fault.object;
}
