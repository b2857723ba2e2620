// One client version as the service describes it: the "data" object of the
// version reply. Only location, versionNo, fileName and fileSize steer the
// update, with sha256 and signature, which the package must match before it
// may run. A missing key gives 0, an empty text or an invalid date-time.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace updater {

struct ClientVersionBean
{
    qint64 id = 0;
    qint64 creatorId = 0;
    QDateTime createDate;
    QString versionTitle;
    QString versionContent;
    int type = 0;
    QString location; // address of the package
    int versionNo = 0; // compared with config.ini's VN
    QString fileName; // name under which the package is saved
    qint64 fileSize = 0; // announced package size in bytes
    QString versionName;
    int isForce = 0; // kept; it does not change the flow
    QString sha256; // hex digest of the package
    QString signature; // Base64 Ed25519 signature over the package bytes

    static ClientVersionBean fromMap(const QVariantMap &data);
};

} // namespace updater
