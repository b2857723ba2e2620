#include <crm/sales/salesexport.h>

#include <data/dataconstants.h>
#include <data/documents/cdownloader.h>
#include <data/documents/documenthelpers.h>
#include <widgets/ctools.h>

#include <memory>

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

    using Queue = std::function<QString(CDownLoader *)>;

    // Queues one download and shows one tip when that very item is written
    // (or has failed): the queue may hold other downloads, whose ends say
    // nothing about this one. Queuing runs on this thread; the end arrives
    // from the worker's thread. Nothing queued: the failure at once.
    void queueWithTip(const Queue &queue, const QString &done)
    {
        auto *watcher = new QObject;
        auto key = std::make_shared<QString>();
        // Connected before the item exists, so that no end can come first.
        QObject::connect(CDownLoader::instance(), &CDownLoader::signal_itemfinished, watcher,
            [watcher, key, done](const QString &finished, bool ok) {
                if (key->isEmpty() || finished != *key)
                    return;
                CTools::showTip(ok ? done : QStringLiteral("下载失败，请稍后重试"));
                watcher->deleteLater();
            });
        *key = queue(CDownLoader::instance());
        if (key->isEmpty()) {
            CTools::showTip(QStringLiteral("导出失败，请稍后重试"));
            delete watcher;
        }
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
    return {{kTaskIdKey, QString::number(companyId)}, {QStringLiteral("type"), QStringLiteral("1")},
        {QStringLiteral("path"), path}, {QStringLiteral("ids"), idTexts}};
}

bool exportCustomers(CustomerList list, qint64 companyId, const QList<qint64> &ids)
{
    const bool pool = list == CustomerList::PublicPool;
    const QString path = chooseSaveFilePath(
        customerListFileName(pool ? QStringLiteral("公盘列表") : QStringLiteral("已成交客户"), now()));
    if (path.isEmpty())
        return false;
    const QVariantMap params = customerListParams(companyId, ids, path);
    queueWithTip(
        [pool, params](CDownLoader *loader) {
            return pool ? loader->downCustomerDiskExcel(params, excelFileInfo(), true)
                        : loader->downCustomerOrderExcel(params, excelFileInfo(), true);
        },
        QStringLiteral("导出成功"));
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
    params.insert(kTaskIdKey, text(e.companyId));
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
    const QVariantMap params = statisticsParams(e, path);
    queueWithTip(
        [params](CDownLoader *loader) {
            return loader->downStatisticsCustomerExcel(params, excelFileInfo(), true);
        },
        QStringLiteral("导出成功"));
    return true;
}

QString checkedRowsFileName(bool fieldErrors, const QDateTime &time)
{
    return (fieldErrors ? QStringLiteral("%1 字段错误客户数据.xls") : QStringLiteral("%1 重复客户数据.xls"))
        .arg(time.toString(QStringLiteral("yyyy_MM_dd hh_mm_ss")));
}

QVariantMap checkedRowsParams(qint64 companyId, const QVariantList &rows, const QString &path)
{
    return {{kTaskIdKey, QString::number(companyId)}, {QStringLiteral("type"), QStringLiteral("1")},
        {QStringLiteral("path"), path}, {QStringLiteral("list"), rows}};
}

bool exportCheckedRows(qint64 companyId, const QVariantList &rows, bool fieldErrors)
{
    const QString path = chooseSaveFilePath(checkedRowsFileName(fieldErrors, now()));
    if (path.isEmpty())
        return false;
    const QVariantMap params = checkedRowsParams(companyId, rows, path);
    queueWithTip(
        [params](CDownLoader *loader) {
            return loader->downCustomerDuplicationDataExcel(params, excelFileInfo(), true);
        },
        QStringLiteral("导出成功"));
    return true;
}

QVariantMap customerProfileParams(qint64 companyId, const QList<qint64> &ids, const QString &path)
{
    QVariantList idTexts;
    for (qint64 id : ids)
        idTexts.append(QString::number(id));
    return {{kTaskIdKey, QString::number(companyId)}, {QStringLiteral("customerIds"), idTexts},
        {QStringLiteral("path"), path}};
}

bool exportCustomerProfiles(qint64 companyId, const QList<qint64> &ids, const QString &fileName)
{
    const QString path = chooseSaveFilePath(fileName);
    if (path.isEmpty())
        return false;
    const QVariantMap params = customerProfileParams(companyId, ids, path);
    queueWithTip(
        [params](
            CDownLoader *loader) { return loader->downloadCustomerExcel(params, excelFileInfo(), true); },
        QStringLiteral("导出成功！"));
    return true;
}

bool downloadTemplate(qint64 companyId)
{
    const QString path = chooseSaveFilePath(QStringLiteral("下载模板.xlsx"));
    if (path.isEmpty())
        return false;
    const QVariantMap params {{kTaskIdKey, QString::number(companyId)},
        {QStringLiteral("type"), QStringLiteral("1")}, {QStringLiteral("path"), path}};
    queueWithTip(
        [params](
            CDownLoader *loader) { return loader->downloadExcelTemplate(params, excelFileInfo(), true); },
        QStringLiteral("模板下载完成"));
    return true;
}

} // namespace salesexport
