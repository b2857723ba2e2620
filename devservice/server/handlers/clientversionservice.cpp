// /tc/clientVersionService: the newest client version, asked by the updater
// before the client starts, and the download of its package (/update/<name>).
//
// By default the answer is the run folder's own version, so the updater
// simply starts the client; with --offer-update it is the next version, with
// the signed stand-in installer that devupdate made (see devupdate.h).
#include <devservice/server/devservice.h>
#include <devservice/server/devupdate.h>
#include <devservice/server/handlers/handlers.h>

#include <QDir>
#include <QFile>

namespace handlers {

namespace {

    const QString kPackagePrefix = updaterPackagePrefix() + QLatin1Char('/');

    DevReply findVersionByClientType(HandlerContext &context)
    {
        DevService &service = context.service();
        const int versionNo = service.offeredVersion();
        QVariantMap version {
            {QStringLiteral("id"), versionNo},
            {QStringLiteral("type"), 1},
            {QStringLiteral("versionNo"), versionNo},
            {QStringLiteral("versionName"), devupdate::versionText(versionNo)},
            {QStringLiteral("versionTitle"),
                QStringLiteral("Lumora协作客户端 %1").arg(devupdate::versionText(versionNo))},
            {QStringLiteral("versionContent"), QStringLiteral("本地服务提供的演示版本")},
            {QStringLiteral("isForce"), 0},
            {QStringLiteral("createDate"), QString::number(context.nowMs())},
        };
        const QVariantMap package = devupdate::package(service.dataDir(), versionNo);
        if (service.options().offerUpdate && !package.isEmpty()) {
            for (const QString &key : {QStringLiteral("fileName"), QStringLiteral("fileSize"),
                     QStringLiteral("sha256"), QStringLiteral("signature")})
                version.insert(key, package.value(key));
            version.insert(QStringLiteral("location"),
                service.baseUrl() + kPackagePrefix + package.value(QStringLiteral("fileName")).toString());
        }
        return DevReply::ok(version);
    }

    DevReply downloadPackage(HandlerContext &context)
    {
        const QString name = context.request().path.mid(kPackagePrefix.size());
        const QVariantMap package
            = devupdate::package(context.service().dataDir(), context.service().offeredVersion());
        // Only the offered package is served, by its own name.
        if (name.isEmpty() || name != package.value(QStringLiteral("fileName")).toString())
            return DevReply::bytes(QByteArrayLiteral("not found"), "text/plain", 404);
        QFile file(QDir(devupdate::updateDir(context.service().dataDir())).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return DevReply::bytes(QByteArrayLiteral("not found"), "text/plain", 404);
        return DevReply::bytes(file.readAll(), "application/octet-stream");
    }

} // namespace

QString updaterVersionPath()
{
    return QStringLiteral("/tc/clientVersionService/findVersionByClientType");
}

QString updaterPackagePrefix()
{
    return QStringLiteral("/update");
}

void addClientVersionService(HandlerTable &table)
{
    // The updater runs before anyone logs in.
    table.add(updaterVersionPath(), findVersionByClientType, HandlerTable::Access::Public);
    table.addPrefix(updaterPackagePrefix(), downloadPackage, HandlerTable::Access::Public);
}

ORV_HANDLER_GROUP(40, addClientVersionService);

} // namespace handlers
