/*
 * Defines the shared header key once for all its users.
 */
#include <data/dataconstants.h>

const QString kTaskIdKey = QStringLiteral("taskId");
