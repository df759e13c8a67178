#pragma once

#include <memory>

class PlatformApplication;
class QApplication;

// Puts an application object on Qt: creates the Qt application (or uses the
// one that exists) and gives the application object the Qt loop and desktop
// for as long as the layer lives. Build it on the main thread after the
// application object, and let it go before.
class QtApplicationLayer {
public:
    QtApplicationLayer(int& argc, char** argv, PlatformApplication& application);
    ~QtApplicationLayer();

    QtApplicationLayer(const QtApplicationLayer&) = delete;
    QtApplicationLayer& operator=(const QtApplicationLayer&) = delete;

private:
    PlatformApplication& application_;
    std::unique_ptr<QApplication> ownApplication_;
};
