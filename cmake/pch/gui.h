// Precompiled for every target that links Qt Gui but not Widgets (see
// cmake/OrvPrecompiled.cmake).
#pragma once

#include "core.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
