/*
 * Routes the platform's message loop, desktop and TCP/IP dialogs to their Qt versions for the life
 * of one layer object. The constructor installs all three; the destructor removes the dialogs and
 * puts headless loop and desktop objects back.
 */
#include "frontend/QtApplicationLayer.h"

#include "platform/HeadlessDesktop.h"
#include "platform/HeadlessMessageLoop.h"
#include "platform/PlatformApplication.h"
#include "frontend/QtDesktop.h"
#include "frontend/QtMessageLoop.h"
#include "frontend/QtTCPIPConfigureDialogs.h"

#include <QApplication>

QtApplicationLayer::QtApplicationLayer(int& argc, char** argv, PlatformApplication& application)
    : application_(application)
{
    // A second QCoreApplication may not exist in a process, so ownApplication_ stays null when one
    // is already there.
    if (QCoreApplication::instance() == nullptr) {
        ownApplication_ = std::make_unique<QApplication>(argc, argv);
    }
    application_.SetMessageLoop(std::make_unique<QtMessageLoop>());
    application_.SetDesktop(std::make_unique<QtDesktop>());
    Win32TCPIPConfigureDialogs::Install(std::make_unique<QtTCPIPConfigureDialogs>());
}

QtApplicationLayer::~QtApplicationLayer()
{
    // The Qt loop, desktop and dialogs go while the Qt application still lives.
    Win32TCPIPConfigureDialogs::Install(nullptr);
    application_.SetMessageLoop(std::make_unique<HeadlessMessageLoop>());
    application_.SetDesktop(std::make_unique<HeadlessDesktop>());
}
