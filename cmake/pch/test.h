// Precompiled for the test executables (see cmake/OrvPrecompiled.cmake).
#pragma once

#include "widgets.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
