#include "frontend/QtApplicationLayer.h"

#include "platform/HeadlessDesktop.h"
#include "platform/HeadlessMessageLoop.h"
#include "platform/PlatformApplication.h"
#include "frontend/QtDesktop.h"
#include "frontend/QtMessageLoop.h"

#include <QApplication>

QtApplicationLayer::QtApplicationLayer(int& argc, char** argv, PlatformApplication& application)
    : application_(application)
{
    if (QCoreApplication::instance() == nullptr) {
        ownApplication_ = std::make_unique<QApplication>(argc, argv);
    }
    application_.SetMessageLoop(std::make_unique<QtMessageLoop>());
    application_.SetDesktop(std::make_unique<QtDesktop>());
}

QtApplicationLayer::~QtApplicationLayer()
{
    // The Qt loop and desktop go while the Qt application still lives.
    application_.SetMessageLoop(std::make_unique<HeadlessMessageLoop>());
    application_.SetDesktop(std::make_unique<HeadlessDesktop>());
}
