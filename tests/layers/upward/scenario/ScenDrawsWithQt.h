#pragma once
// A simulation header that pulls in Qt: the layer check must name this file.
#include <QWidget>
#include "map/MapObject.h"
