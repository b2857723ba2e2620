// Apart from the shared main, so that programs with a main of their own (the
// benchmarks) can use the fixtures that read test data.
#include "testregistry.h"

namespace orvtest {

QString dataPath(const QString &relative)
{
    return QStringLiteral(ORV_TEST_DATA_DIR "/") + relative;
}

} // namespace orvtest
