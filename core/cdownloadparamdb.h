// The document ids that one download fetches, kept in downloadparam_table of
// filesdb.db (guid = the download's key, id = one id as decimal text).
//
// Used on the GUI thread; the store holds no state besides the database.
#pragma once

#include <QObject>
#include <QSqlError>
#include <QVariantList>

class CSqlDB;

class CDownLoadParamDB : public QObject
{
    Q_OBJECT
public:
    // The process-wide store over CSqlDB::instance(), created on first use.
    static CDownLoadParamDB *instance();

    // A store over a given database (which must outlive it).
    explicit CDownLoadParamDB(CSqlDB *db, QObject *parent = nullptr);

    // Stores one row per id, in order, each id as its text. Stops at the
    // first statement that fails and returns its error (ids stored before it
    // stay).
    QSqlError addParam(const QString &key, const QVariantList &ids);

    // Removes every id of the key; true when the delete ran.
    bool removeParams(const QString &key);

    // Appends each stored id of the key as a text variant; true when the
    // query ran (also when the key has none). `ids` is not cleared first.
    bool params(const QString &key, QVariantList &ids);

private:
    CSqlDB *m_db;
};
