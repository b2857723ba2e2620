#include <crm/sales/salesexport.h>

#include <data/cdownloader.h>
#include <data/documenthelpers.h>
#include <widgets/ctools.h>

namespace salesexport {

namespace {

    QVariantMap excelFileInfo()
    {
        return {{QStringLiteral("filetype"), 3}};
    }

    // One tip when the queued file is written (or has failed).
    void tipWhenDone(const QString &done)
    {
        auto *watcher = new QObject;
        QObject::connect(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete, watcher,
            [watcher, done](bool ok) {
                CTools::showTip(ok ? done : QStringLiteral("下载失败，请稍后重试"));
                watcher->deleteLater();
            });
    }

} // namespace

QString exportFileName(const QString &title, const QDateTime &time)
{
    return QStringLiteral("%1 %2.xls").arg(title, time.toString(QStringLiteral("yyyy_MM_dd hh_mm_ss")));
}

QVariantMap statisticsParams(const StatisticsExport &e, const QString &path)
{
    const auto text = [](qint64 value) { return QString::number(value); };
    QVariantMap params;
    params.insert(QStringLiteral("taskId"), text(e.companyId));
    if (e.kind == 2)
        params.insert(QStringLiteral("creator"), text(e.memberId));
    params.insert(QStringLiteral("channel"), e.channel);
    if (e.kind == 1)
        params.insert(QStringLiteral("memberId"), text(e.memberId));
    if (!e.labelCode.isEmpty())
        params.insert(QStringLiteral("labelcode"), e.labelCode);
    if (e.year != 0) {
        params.insert(QStringLiteral("year"), text(e.year));
        if (e.month != 0) {
            params.insert(QStringLiteral("month"), text(e.month));
            if (e.day != 0)
                params.insert(QStringLiteral("day"), text(e.day));
        }
    }
    params.insert(QStringLiteral("start"), text(e.start));
    params.insert(QStringLiteral("pageSize"), text(e.pageSize));
    params.insert(QStringLiteral("type"), text(e.kind));
    params.insert(QStringLiteral("path"), path);
    return params;
}

bool exportStatistics(const StatisticsExport &e, const QString &title)
{
    const QString path = chooseSaveFilePath(exportFileName(title, QDateTime::currentDateTime()));
    if (path.isEmpty())
        return false;
    tipWhenDone(QStringLiteral("导出成功"));
    CDownLoader::instance()->downStatisticsCustomerExcel(statisticsParams(e, path), excelFileInfo(), true);
    return true;
}

bool downloadTemplate(qint64 companyId)
{
    const QString path = chooseSaveFilePath(QStringLiteral("下载模板.xlsx"));
    if (path.isEmpty())
        return false;
    tipWhenDone(QStringLiteral("模板下载完成"));
    const QVariantMap params {{QStringLiteral("taskId"), QString::number(companyId)},
        {QStringLiteral("type"), QStringLiteral("1")}, {QStringLiteral("path"), path}};
    CDownLoader::instance()->downloadExcelTemplate(params, excelFileInfo(), true);
    return true;
}

} // namespace salesexport
