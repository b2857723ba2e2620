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

    std::function<QDateTime()> &clock()
    {
        static std::function<QDateTime()> c;
        return c;
    }

    // The download worker lives on its own thread: it is reached by queued
    // calls only.
    void queueOnDownloader(std::function<void(CDownLoader *)> call)
    {
        CDownLoader *loader = CDownLoader::instance();
        QMetaObject::invokeMethod(
            loader, [loader, call] { call(loader); }, Qt::QueuedConnection);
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

QDateTime now()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void setClockForTesting(std::function<QDateTime()> c)
{
    clock() = std::move(c);
}

QString customerListFileName(const QString &listName, const QDateTime &time)
{
    return QStringLiteral("%1 %2.xls").arg(time.toString(QStringLiteral("yyyy_MM_dd hh_mm_ss")), listName);
}

QVariantMap customerListParams(qint64 companyId, const QList<qint64> &ids, const QString &path)
{
    QVariantList idTexts;
    for (qint64 id : ids) {
        if (id != 0)
            idTexts.append(QString::number(id));
    }
    return {{QStringLiteral("taskId"), QString::number(companyId)},
        {QStringLiteral("type"), QStringLiteral("1")}, {QStringLiteral("path"), path},
        {QStringLiteral("ids"), idTexts}};
}

bool exportCustomers(CustomerList list, qint64 companyId, const QList<qint64> &ids)
{
    const bool pool = list == CustomerList::PublicPool;
    const QString path = chooseSaveFilePath(
        customerListFileName(pool ? QStringLiteral("公盘列表") : QStringLiteral("已成交客户"), now()));
    if (path.isEmpty())
        return false;
    tipWhenDone(QStringLiteral("导出成功"));
    const QVariantMap params = customerListParams(companyId, ids, path);
    queueOnDownloader([pool, params](CDownLoader *loader) {
        if (pool)
            loader->downCustomerDiskExcel(params, excelFileInfo(), true);
        else
            loader->downCustomerOrderExcel(params, excelFileInfo(), true);
    });
    return true;
}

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
    const QString path = chooseSaveFilePath(exportFileName(title, now()));
    if (path.isEmpty())
        return false;
    tipWhenDone(QStringLiteral("导出成功"));
    const QVariantMap params = statisticsParams(e, path);
    queueOnDownloader([params](CDownLoader *loader) {
        loader->downStatisticsCustomerExcel(params, excelFileInfo(), true);
    });
    return true;
}

QString checkedRowsFileName(bool fieldErrors, const QDateTime &time)
{
    return (fieldErrors ? QStringLiteral("%1 字段错误客户数据.xls") : QStringLiteral("%1 重复客户数据.xls"))
        .arg(time.toString(QStringLiteral("yyyy_MM_dd hh_mm_ss")));
}

QVariantMap checkedRowsParams(qint64 companyId, const QVariantList &rows, const QString &path)
{
    return {{QStringLiteral("taskId"), QString::number(companyId)},
        {QStringLiteral("type"), QStringLiteral("1")}, {QStringLiteral("path"), path},
        {QStringLiteral("list"), rows}};
}

bool exportCheckedRows(qint64 companyId, const QVariantList &rows, bool fieldErrors)
{
    const QString path = chooseSaveFilePath(checkedRowsFileName(fieldErrors, now()));
    if (path.isEmpty())
        return false;
    tipWhenDone(QStringLiteral("导出成功"));
    const QVariantMap params = checkedRowsParams(companyId, rows, path);
    queueOnDownloader([params](CDownLoader *loader) {
        loader->downCustomerDuplicationDataExcel(params, excelFileInfo(), true);
    });
    return true;
}

QVariantMap customerProfileParams(qint64 companyId, const QList<qint64> &ids, const QString &path)
{
    QVariantList idTexts;
    for (qint64 id : ids)
        idTexts.append(QString::number(id));
    return {{QStringLiteral("taskId"), QString::number(companyId)}, {QStringLiteral("customerIds"), idTexts},
        {QStringLiteral("path"), path}};
}

bool exportCustomerProfiles(qint64 companyId, const QList<qint64> &ids, const QString &fileName)
{
    const QString path = chooseSaveFilePath(fileName);
    if (path.isEmpty())
        return false;
    const QVariantMap params = customerProfileParams(companyId, ids, path);
    queueOnDownloader(
        [params](CDownLoader *loader) { loader->downloadCustomerExcel(params, excelFileInfo(), true); });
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
    queueOnDownloader(
        [params](CDownLoader *loader) { loader->downloadExcelTemplate(params, excelFileInfo(), true); });
    return true;
}

} // namespace salesexport
