#pragma once

// The interface test programs' precompiled header: the other tests' headers
// and the Qt classes most of their files use.

#include "Tests.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>
