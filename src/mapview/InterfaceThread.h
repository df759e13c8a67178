#pragma once

// Drawing touches images and painters that only the interface thread may
// use: the map view's drawing entry points refuse every other thread.
class InterfaceThread
{
public:
    // True on the thread of the Qt application (and when there is none yet,
    // before the program has an interface thread at all).
    static bool IsCurrent();
};
