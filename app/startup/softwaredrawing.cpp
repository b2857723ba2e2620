/*
 * Sets Qt's raster attribute and, where QT_XCB_GL_INTEGRATION is unset or empty, sets it to
 * "none".
 */
#include "softwaredrawing.h"

#include <QCoreApplication>

namespace startup {

void drawInSoftwareOnly()
{
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

} // namespace startup
