// The Excel files of sales management: the import template and the customer
// lists behind a statistics cell. The user picks the path (the old file
// stays until the new one is whole); the download list fetches the file and
// a tip tells how that file's download ended (not how the last item of the
// queue did): "导出成功" (or the profile page's "导出成功！", the template's
// "模板下载完成") when it is in place, the service's reason when it refused
// the export (more rows than a sheet holds, say), "下载失败，请稍后重试" when
// it failed otherwise, "导出失败，请稍后重试" when nothing could be queued.
//
// GUI thread only.
#pragma once

#include <data/documents/downloadrequests.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

namespace salesexport {

// The export of a statistics detail window (kind 0 channel resources,
// 1 work statistics, 2 customer sources); the download queue writes its keys.
using StatisticsExport = CustomerStatisticsExport;

// "%1 %2.xls": the window title and the time as "yyyy_MM_dd hh_mm_ss".
QString exportFileName(const QString &title, const QDateTime &time);

// The clock of the export names; tests set their own (null restores the
// system clock).
QDateTime now();
void setClockForTesting(std::function<QDateTime()> clock);

// "%1 %2.xls": the time as "yyyy_MM_dd hh_mm_ss", then the list's name.
QString customerListFileName(const QString &listName, const QDateTime &time);

enum class CustomerList { PublicPool, Closed };
// Asks for a path ("%1 公盘列表.xls" or "%1 已成交客户.xls") and queues the
// export of the customers (ids 0 left out; the company is sent for the
// public pool only); false when the user cancelled.
bool exportCustomers(CustomerList list, qint64 companyId, const QList<qint64> &ids);

// Asks for a path and queues the export; false when the user cancelled.
bool exportStatistics(const StatisticsExport &e, const QString &title);
// The rows an import check found, sent back exactly as the service gave
// them: "%1 重复客户数据.xls" or, for field errors, "%1 字段错误客户数据.xls".
QString checkedRowsFileName(bool fieldErrors, const QDateTime &time);
// The company is not sent: the export takes the rows alone.
bool exportCheckedRows(qint64 companyId, const QVariantList &rows, bool fieldErrors);

// Asks for a path, offering the name, and queues the export of the
// profiles (the ids in the order given); false when the user cancelled.
bool exportCustomerProfiles(qint64 companyId, const QList<qint64> &ids, const QString &fileName);

// Asks for a path and queues the template ("下载模板.xlsx"), the same for
// every company.
bool downloadTemplate(qint64 companyId);

} // namespace salesexport
