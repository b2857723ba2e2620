#include <crm/sales/salesexport.h>

#include <core/formathelpers.h>
#include <data/documents/cdownloader.h>
#include <data/documents/documenthelpers.h>
#include <widgets/ctools.h>

#include <memory>

namespace salesexport {

namespace {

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
            [watcher, key, done](const QString &finished, bool ok, const QString &refusal) {
                if (key->isEmpty() || finished != *key)
                    return;
                // The service's own reason (too many rows for one sheet, say) where it gave one.
                CTools::showTip(ok          ? done
                        : refusal.isEmpty() ? QStringLiteral("下载失败，请稍后重试")
                                            : refusal);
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
    return QStringLiteral("%1 %2.xls")
        .arg(serviceTimeText(time, QStringLiteral("yyyy_MM_dd hh_mm_ss")), listName);
}

bool exportCustomers(CustomerList list, qint64 companyId, const QList<qint64> &ids)
{
    const bool pool = list == CustomerList::PublicPool;
    const QString path = chooseSaveFilePath(
        customerListFileName(pool ? QStringLiteral("公盘列表") : QStringLiteral("已成交客户"), now()));
    if (path.isEmpty())
        return false;
    QList<qint64> customers;
    for (qint64 id : ids) {
        if (id != 0)
            customers.append(id);
    }
    queueWithTip(
        [pool, companyId, customers, path](CDownLoader *loader) {
            return pool ? loader->downCustomerDiskExcel(companyId, customers, path)
                        : loader->downCustomerOrderExcel(customers, path);
        },
        QStringLiteral("导出成功"));
    return true;
}

QString exportFileName(const QString &title, const QDateTime &time)
{
    return QStringLiteral("%1 %2.xls")
        .arg(title, serviceTimeText(time, QStringLiteral("yyyy_MM_dd hh_mm_ss")));
}

bool exportStatistics(const StatisticsExport &e, const QString &title)
{
    const QString path = chooseSaveFilePath(exportFileName(title, now()));
    if (path.isEmpty())
        return false;
    queueWithTip([e, path](CDownLoader *loader) { return loader->downStatisticsCustomerExcel(e, path); },
        QStringLiteral("导出成功"));
    return true;
}

QString checkedRowsFileName(bool fieldErrors, const QDateTime &time)
{
    return (fieldErrors ? QStringLiteral("%1 字段错误客户数据.xls") : QStringLiteral("%1 重复客户数据.xls"))
        .arg(serviceTimeText(time, QStringLiteral("yyyy_MM_dd hh_mm_ss")));
}

bool exportCheckedRows(qint64 companyId, const QVariantList &rows, bool fieldErrors)
{
    const QString path = chooseSaveFilePath(checkedRowsFileName(fieldErrors, now()));
    if (path.isEmpty())
        return false;
    Q_UNUSED(companyId) // the export takes the rows alone
    queueWithTip(
        [rows, path](CDownLoader *loader) { return loader->downCustomerDuplicationDataExcel(rows, path); },
        QStringLiteral("导出成功"));
    return true;
}

bool exportCustomerProfiles(qint64 companyId, const QList<qint64> &ids, const QString &fileName)
{
    const QString path = chooseSaveFilePath(fileName);
    if (path.isEmpty())
        return false;
    queueWithTip([companyId, ids, path](
                     CDownLoader *loader) { return loader->downloadCustomerExcel(companyId, ids, path); },
        QStringLiteral("导出成功！"));
    return true;
}

bool downloadTemplate(qint64 companyId)
{
    const QString path = chooseSaveFilePath(QStringLiteral("下载模板.xlsx"));
    if (path.isEmpty())
        return false;
    Q_UNUSED(companyId) // the template is the same for every company
    queueWithTip([path](CDownLoader *loader) { return loader->downloadExcelTemplate(path); },
        QStringLiteral("模板下载完成"));
    return true;
}

} // namespace salesexport
