// The request paths of the client's URL table, by the table's own names
// (clientpath::g_url_userService_login is "%1/tw/userService/login"), so
// that the handler table serves exactly the paths the client sends.
#pragma once

#include <QString>
#include <QStringList>

namespace clientpath {

#define ORV_SERVICE_URL(name, path) inline const QString name = QStringLiteral(path);
#define ORV_SERVICE_URL_ARGS(name, path, args) inline const QString name = QStringLiteral(path);
#define ORV_TYPE_URL(type, path) inline const QString type = QStringLiteral(path);
#include <core/serviceurls.def>
#undef ORV_SERVICE_URL
#undef ORV_SERVICE_URL_ARGS
#undef ORV_TYPE_URL

// Every path of the table, with its "%1" base.
QStringList all();

} // namespace clientpath
