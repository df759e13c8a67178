#pragma once

#include <cstdint>

class MapContainer;
class MapObj;

// The check of a terrain layer's drawn objects: the first child with fewer
// points than minPoints gets the too-few message, else the first with a
// negative coordinate the illegal-point message. The message is shown to the
// user and the child returned; null when every child passes.
MapObj* ValidateMapVectors(MapContainer& layer, std::uint32_t minPoints, const char* tooFewText,
                           const char* illegalPointText);

// The same check without showing anything: the failing child and its message.
struct MapVectorFault
{
    MapObj* object = nullptr;
    const char* message = nullptr;
};
MapVectorFault FindMapVectorFault(MapContainer& layer, std::uint32_t minPoints, const char* tooFewText,
                                  const char* illegalPointText);
