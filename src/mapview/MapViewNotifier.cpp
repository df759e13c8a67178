#include "mapview/MapViewNotifier.h"

MapViewNotifier& MapViewNotifier::Get()
{
    // Never destroyed: views and observers may outlive static destruction.
    static MapViewNotifier* notifier = new MapViewNotifier;
    return *notifier;
}
