#include "mapview/MapViewNotifier.h"

MapViewNotifier& MapViewNotifier::Get()
{
    static MapViewNotifier notifier;
    return notifier;
}
