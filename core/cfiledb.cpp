/*
 * Looks up and deletes the local path bound to a document id, with one prepared statement per
 * call.
 */
#include "cfiledb.h"

#include <core/csqldb.h>
#include <core/processobjects.h>

#include <QSqlQuery>
#include <QVariant>

CFileDB *CFileDB::instance()
{
    static processobjects::Owned<CFileDB> store("CFileDB", [] { return new CFileDB(CSqlDB::instance()); });
    return store.get();
}

CFileDB::CFileDB(CSqlDB *db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
}

bool CFileDB::path(qint64 id, QString &path)
{
    QSqlQuery query(m_db->database());
    if (!query.prepare(QStringLiteral("select path from files where id=?")))
        return false;
    // The column holds decimal text, so the number is bound as a string: 42 is searched for as
    // "42". removePath must use the same form to hit the same row.
    query.addBindValue(QString::number(id));
    if (!query.exec() || !query.next())
        return false;
    path = query.value(0).toString();
    return true;
}

bool CFileDB::removePath(qint64 id)
{
    QSqlQuery query(m_db->database());
    if (!query.prepare(QStringLiteral("delete from files where id=?")))
        return false;
    query.addBindValue(QString::number(id));
    return query.exec();
}
