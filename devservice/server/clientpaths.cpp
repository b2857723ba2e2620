/*
 * Builds the list by including the URL table inside an initialiser, with each entry macro reduced
 * to its path and comma.
 */
#include <devservice/server/clientpaths.h>

namespace clientpath {

QStringList all()
{
    return {
#define ORV_SERVICE_URL(name, path) QStringLiteral(path),
#define ORV_SERVICE_URL_ARGS(name, path, args) QStringLiteral(path),
#define ORV_TYPE_URL(type, path) QStringLiteral(path),
#include <core/serviceurls.def>
#undef ORV_SERVICE_URL
#undef ORV_SERVICE_URL_ARGS
#undef ORV_TYPE_URL
    };
}

} // namespace clientpath
