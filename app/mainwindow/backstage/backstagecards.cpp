/*
 * Builds the list of back-office cards and decides which addresses may be opened. configuredCards
 * locates the configuration file and passes it with g_webUrl to readCards, which returns either
 * the file's cards or the four shipped ones. The two are never mixed: a single configured card
 * replaces all four.
 */
#include "backstagecards.h"

#include <core/cconfigmanager.h>
#include <core/configlocation.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QUrl>

namespace backstage {

namespace {

    QList<BackstageCard> shippedCards(const QString &webUrl)
    {
        QString base = webUrl;
        // All trailing slashes go, not just one, so that the address pattern below puts exactly
        // one slash before "admin".
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        // One name yields three values: "company" gives icon_company.png, bg_company.png and an
        // address ending in /admin/company.
        auto card = [&base](const char *title, const char *description, const char *name) {
            return BackstageCard {QString::fromUtf8(title), QString::fromUtf8(description),
                QStringLiteral(":/style/blue/backstage/icon_%1.png").arg(QLatin1String(name)),
                QStringLiteral(":/style/blue/backstage/bg_%1.png").arg(QLatin1String(name)),
                QStringLiteral("%1/admin/%2").arg(base, QLatin1String(name))};
        };
        return {
            card("企业管理后台", "管理公司资料、部门与成员，设置管理员和各角色的权限。", "company"),
            card("项目管理后台", "统一查看公司的全部项目，配置项目模板、分类与审批流程。", "project"),
            card("客户管理后台", "维护客户公海与销售阶段，分配客户并设置团队的业绩目标。", "crm"),
            card("财务管理后台", "配置报销类别、审批人与记账科目，按月导出财务报表。", "finance"),
        };
    }

} // namespace

QList<BackstageCard> readCards(const QString &iniPath, const QString &webUrl)
{
    QList<BackstageCard> cards;
    if (!iniPath.isEmpty()) {
        QSettings settings(iniPath, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Backstage"));
        const int count = settings.beginReadArray(QStringLiteral("cards"));
        for (int i = 0; i < count; ++i) {
            // The index counts from 0 but the keys in the file from 1, so i = 0 reads
            // cards\1\title. A missing key gives an empty string, and the card is still added.
            settings.setArrayIndex(i);
            cards.append({settings.value(QStringLiteral("title")).toString(),
                settings.value(QStringLiteral("description")).toString(),
                settings.value(QStringLiteral("icon")).toString(),
                settings.value(QStringLiteral("background")).toString(),
                settings.value(QStringLiteral("address")).toString()});
        }
        settings.endArray();
    }
    return cards.isEmpty() ? shippedCards(webUrl) : cards;
}

QList<BackstageCard> configuredCards()
{
    return readCards(
        configlocation::findConfigFile(QDir::currentPath(), QCoreApplication::applicationDirPath()),
        g_webUrl);
}

bool isWebAddress(const QString &address)
{
    // Strict mode makes a malformed address invalid instead of repairing it. The host test then
    // refuses an address that names no server, and one written without a scheme fails the last
    // test.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace backstage
