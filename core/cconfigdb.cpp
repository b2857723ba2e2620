/*
 * Turns each preference into a one-column read or update of row 0 in config_table. The public
 * getters and setters do no more than name a column; readFlag and writeFlag build and run the SQL,
 * fetching the connection from CSqlDB anew on each call.
 */
#include "cconfigdb.h"

#include <core/csqldb.h>
#include <core/processobjects.h>

#include <QSqlQuery>
#include <QVariant>

CConfigDB *CConfigDB::instance()
{
    static processobjects::Owned<CConfigDB> store(
        "CConfigDB", [] { return new CConfigDB(CSqlDB::instance()); });
    return store.get();
}

CConfigDB::CConfigDB(CSqlDB *db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
}

bool CConfigDB::readFlag(const char *column) const
{
    QSqlQuery query(m_db->database());
    if (!query.prepare(QStringLiteral("select * from config_table where id=?")))
        return true;
    // The row's id is bound as 0, the same row that writeFlag updates.
    query.addBindValue(0);
    if (!query.exec() || !query.next())
        return true;
    // A null or missing column converts to 0 and so reads as off, whereas a failed query or a
    // missing row has already returned on.
    return query.value(QLatin1String(column)).toInt() != 0;
}

void CConfigDB::writeFlag(const char *column, bool on) const
{
    // The column is one of the fixed names of this class; the value is bound.
    QSqlQuery query(m_db->database());
    // SQL cannot bind a column name, so it is put into the text: "tone" gives "update config_table
    // set tone=? where id=?".
    if (!query.prepare(QStringLiteral("update config_table set %1=? where id=?").arg(QLatin1String(column))))
        return;
    query.addBindValue(on ? 1 : 0);
    query.addBindValue(0);
    query.exec();
}

bool CConfigDB::tone() const
{
    return readFlag("tone");
}

void CConfigDB::setTone(bool on)
{
    writeFlag("tone", on);
}

bool CConfigDB::lookTip() const
{
    return readFlag("lookTip");
}

void CConfigDB::setLookTip(bool on)
{
    writeFlag("lookTip", on);
}

bool CConfigDB::exitOnClose() const
{
    return readFlag("exit");
}

void CConfigDB::setExitOnClose(bool on)
{
    writeFlag("exit", on);
}

void CConfigDB::setSaveExit(bool on)
{
    writeFlag("saveExit", on);
}

bool CConfigDB::newsFlash() const
{
    return readFlag("newsflash");
}

void CConfigDB::setNewsFlash(bool on)
{
    writeFlag("newsflash", on);
}

bool CConfigDB::balloonTip() const
{
    return readFlag("balloontip");
}

void CConfigDB::setBalloonTip(bool on)
{
    writeFlag("balloontip", on);
}
