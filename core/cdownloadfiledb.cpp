/*
 * Keeps the download list in download_table and announces saved rows and state changes by signal.
 * Rows are written from and read back into DownloadFileInfo, with readRow as the single place that
 * maps columns to fields. Each operation asks CSqlDB for its connection when it runs, because
 * callers live on different threads. Signals go out after the statement has succeeded, so a
 * receiver that reads the table finds the change there.
 */
#include "cdownloadfiledb.h"

#include <core/cdownloadparamdb.h>
#include <core/csqldb.h>
#include <core/logcategories.h>
#include <core/processobjects.h>

#include <QDebug>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The query must already stand on a row, so callers run next() first. Values are looked up by
// column name, which keeps "select *" independent of the order of the table's columns.
DownloadFileInfo readRow(const QSqlQuery &query)
{
    DownloadFileInfo info;
    info.strKey = query.value(QStringLiteral("strKey")).toString();
    info.strFileName = query.value(QStringLiteral("strFileName")).toString();
    info.strFilePath = query.value(QStringLiteral("strFilePath")).toString();
    info.lFileSize = query.value(QStringLiteral("lFileSize")).toLongLong();
    info.iFileType = query.value(QStringLiteral("iFileType")).toInt();
    info.iFileState = query.value(QStringLiteral("iFileState")).toInt();
    info.strDateTime = query.value(QStringLiteral("strDateTime")).toString();
    // Rows from before the column existed hold no value: not archive ids.
    info.isArcId = query.value(QStringLiteral("isArcId")).toInt() != 0;
    return info;
}

} // namespace

CDownLoadFileDB *CDownLoadFileDB::instance()
{
    static processobjects::Owned<CDownLoadFileDB> store("CDownLoadFileDB",
        [] { return new CDownLoadFileDB(CSqlDB::instance(), CDownLoadParamDB::instance()); });
    return store.get();
}

CDownLoadFileDB::CDownLoadFileDB(CSqlDB *db, CDownLoadParamDB *params, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_params(params)
{
    // A queued connection copies its arguments through the meta-type system, which must know the
    // struct by this name at run time before a signal carrying it can cross threads.
    qRegisterMetaType<DownloadFileInfo>("DownloadFileInfo");
}

QSqlError CDownLoadFileDB::saveItem(const DownloadFileInfo &info)
{
    // Both the insert and the fallback update use this one handle, so they run on the same
    // connection.
    const QSqlDatabase db = m_db->database();
    QSqlQuery insert(db);
    if (!insert.prepare(
            QStringLiteral("insert into download_table(strKey, strFileName, strFilePath, lFileSize, "
                           "iFileType, iFileState, strDateTime, isArcId) "
                           "values(?, ?, ?, ?, ?, ?, ?, ?)")))
        return insert.lastError();
    insert.addBindValue(info.strKey);
    insert.addBindValue(info.strFileName);
    insert.addBindValue(info.strFilePath);
    insert.addBindValue(info.lFileSize);
    insert.addBindValue(info.iFileType);
    insert.addBindValue(info.iFileState);
    insert.addBindValue(info.strDateTime);
    insert.addBindValue(info.isArcId);
    if (!insert.exec()) {
        // Most often the key exists already: replace that row instead.
        const QSqlError insertError = insert.lastError();
        QSqlQuery update(db);
        // The first save of a key succeeds as an insert; a second save of that key fails there,
        // comes here and changes one row. isArcId is left out of the column list, so the stored
        // value survives the replacement.
        if (!update.prepare(
                QStringLiteral("update download_table set strFileName=?, strFilePath=?, lFileSize=?, "
                               "iFileType=?, iFileState=?, strDateTime=? where strKey=?")))
            return update.lastError();
        update.addBindValue(info.strFileName);
        update.addBindValue(info.strFilePath);
        update.addBindValue(info.lFileSize);
        update.addBindValue(info.iFileType);
        update.addBindValue(info.iFileState);
        update.addBindValue(info.strDateTime);
        // Bindings are positional: the key comes last here because its placeholder stands in the
        // where clause, while the insert binds it first.
        update.addBindValue(info.strKey);
        if (!update.exec())
            return update.lastError();
        // No row to replace: the insert failed for another reason.
        if (update.numRowsAffected() <= 0)
            return insertError;
    }
    // Reached after an insert and after a replacement alike, so a receiver has to expect a key
    // that it already lists.
    emit signal_adddownloaditem(info);
    return QSqlError();
}

bool CDownLoadFileDB::removeItem(const QString &key)
{
    QSqlQuery query(m_db->database());
    if (!query.prepare(QStringLiteral("delete from download_table where strKey=?"))) {
        qCDebug(lcLocalFiles).noquote() << "download_table delete:" << query.lastError().text();
        return false;
    }
    query.addBindValue(key);
    // The result is kept before the ids are removed, so the return value speaks for the row's
    // delete alone.
    const bool ran = query.exec();
    m_params->removeParams(key);
    return ran;
}

bool CDownLoadFileDB::item(const QString &key, DownloadFileInfo &info)
{
    QSqlQuery query(m_db->database());
    if (!query.prepare(QStringLiteral("select * from download_table where strKey=?"))) {
        qCDebug(lcLocalFiles).noquote() << "download_table select:" << query.lastError().text();
        return false;
    }
    query.addBindValue(key);
    // A key without a row stops at next(), before info is assigned, which is what leaves the
    // caller's record untouched.
    if (!query.exec() || !query.next())
        return false;
    info = readRow(query);
    return true;
}

void CDownLoadFileDB::loadAll(QList<DownloadFileInfo> &list)
{
    QSqlQuery query(m_db->database());
    // With no values to bind, the statement runs without prepare. If it fails, the list keeps just
    // what the caller had in it.
    if (!query.exec(QStringLiteral("select * from download_table")))
        return;
    while (query.next())
        list << readRow(query);
}

QSqlError CDownLoadFileDB::updateState(const QString &key, int state)
{
    QSqlQuery query(m_db->database());
    if (!query.prepare(QStringLiteral("update download_table set iFileState=? where strKey=?"))) {
        qCDebug(lcLocalFiles).noquote() << "download_table state update:" << query.lastError().text();
        return query.lastError();
    }
    query.addBindValue(state);
    query.addBindValue(key);
    // Success means that the statement ran. Unlike saveItem, this does not look at the number of
    // affected rows, so an update that matches no row still reaches the signal.
    if (!query.exec())
        return query.lastError();
    emit signal_stateupdated(key, state);
    return QSqlError();
}
