// The typed requests pages hand to the download queue (CDownLoader). A page
// fills the fields; the queue writes the service's keys from them (ids and
// numbers as decimal texts) and keeps the download list's row, so the keys
// of a download are written in one place. Value types, copied freely;
// readable from any thread.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

// Documents, or one stored file, saved to a path (downloadFile, reloadFile).
struct FileDownload
{
    // The documents ("arcIds": one file, or several the service packs into
    // one zip); when there are none, the stored file "fileId" (a version of
    // a document). Neither: nothing is queued.
    QList<qint64> arcIds;
    qint64 fileId = 0;
    QString path; // the file written (its name cleaned, savedFilePath)
    // What the download list shows: the type code of the icon
    // (fileTypeOfSuffix's codes, 11 a zip) and the size. The size of a
    // single document is also the size its body must reach.
    int fileType = 1;
    qint64 fileSize = 0;
    // The size was read from the documents' own records: a single document
    // whose record says 0 bytes is empty, and its body of no bytes is it.
    bool sizeFromRecords = false;
};

// The customers behind a cell of a sales statistics window
// (downStatisticsCustomerExcel): kind 0 the channel resources, 1 the work
// statistics of a member, 2 the customer sources of a creator. Every key but
// the kind goes as a header: "taskId", "creator" (kind 2, also 0), "channel"
// (also empty), "memberId" (kind 1), "labelcode" when set, the period only
// as far as it is set ("year", then "month", then "day"), "start" and
// "pageSize"; the kind picks the address.
struct CustomerStatisticsExport
{
    int kind = 0;
    qint64 companyId = 0;
    qint64 memberId = 0; // the member (kind 1) or the creator (kind 2)
    QString channel;
    QString labelCode;
    int year = 0;
    int month = 0;
    int day = 0;
    int start = 0;
    int pageSize = 0;
};

// The work-hour workbook of a company (downloadMemberDynamicExcel): a year
// or one month of it, of every member or of one department.
struct MemberDynamicExport
{
    qint64 companyId = 0; // "taskId"
    qint64 departmentId = 0; // "dpmId"; 0: every member, not sent
    int year = 0;
    int month = 0; // 0: the whole year, not sent
};

// The attendance workbook of a company (downTaskAttendanceStatisticsExcel):
// a day, or the month of that day.
struct AttendanceExport
{
    qint64 companyId = 0; // "taskId"
    bool wholeMonth = false; // "type": "1" the month, "0" the day
    qint64 departmentId = 0; // "departmentId"; 0: every department, not sent
    QDate day; // "queryDate" as yyyy-MM-dd; invalid: not sent
};
