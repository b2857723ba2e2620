/*
 * Stores the ids of a download as separate rows that share the download's key, and reads or
 * deletes them as a group. CDownLoadFileDB calls removeParams when a download leaves its list, so
 * the ids go with the row.
 */
#include "cdownloadparamdb.h"

#include <core/csqldb.h>
#include <core/logcategories.h>
#include <core/processobjects.h>

#include <QDebug>
#include <QSqlQuery>

CDownLoadParamDB *CDownLoadParamDB::instance()
{
    static processobjects::Owned<CDownLoadParamDB> store(
        "CDownLoadParamDB", [] { return new CDownLoadParamDB(CSqlDB::instance()); });
    return store.get();
}

CDownLoadParamDB::CDownLoadParamDB(CSqlDB *db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
}

QSqlError CDownLoadParamDB::addParam(const QString &key, const QVariantList &ids)
{
    const QSqlDatabase db = m_db->database();
    // For the key "k" and the ids 7 and 9 this writes the rows ("k", "7") and ("k", "9"). Nothing
    // is deleted first, so a second call for the same key adds to its rows.
    for (const QVariant &id : ids) {
        QSqlQuery query(db);
        if (!query.prepare(QStringLiteral("insert into downloadparam_table(guid, id) values(?, ?)")))
            return query.lastError();
        query.addBindValue(key);
        query.addBindValue(id.toString());
        // A lost id would make "download again" fetch less than the user chose.
        if (!query.exec())
            return query.lastError();
    }
    return QSqlError();
}

bool CDownLoadParamDB::removeParams(const QString &key)
{
    QSqlQuery query(m_db->database());
    if (!query.prepare(QStringLiteral("delete from downloadparam_table where guid=?"))) {
        qCDebug(lcLocalFiles).noquote() << "downloadparam_table delete:" << query.lastError().text();
        return false;
    }
    query.addBindValue(key);
    return query.exec();
}

bool CDownLoadParamDB::params(const QString &key, QVariantList &ids)
{
    QSqlQuery query(m_db->database());
    if (!query.prepare(QStringLiteral("select * from downloadparam_table where guid=?"))) {
        qCDebug(lcLocalFiles).noquote() << "downloadparam_table select:" << query.lastError().text();
        return false;
    }
    query.addBindValue(key);
    if (!query.exec())
        return false;
    // The select has no order clause, so callers get the ids in whatever order the database
    // returns them. They come back as text even if they were added as numbers.
    while (query.next())
        ids << QVariant(query.value(QStringLiteral("id")).toString());
    return true;
}
