// Marks what the shared library Selvane exports; everything else stays inside.
#pragma once

#include <QtGlobal>

#if defined(SELVANE_LIBRARY)
#define SELVANE_EXPORT Q_DECL_EXPORT
#else
#define SELVANE_EXPORT Q_DECL_IMPORT
#endif
