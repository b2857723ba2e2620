// Bindings of documents to local files, kept in the files table of
// filesdb.db (id = the document id as decimal text, path = a local path).
// The file assistant opens a bound file and drops a binding whose file has
// gone; nothing in the client adds bindings.
//
// Used on the GUI thread; the store holds no state besides the database.
#pragma once

#include <QObject>
#include <QString>

class CSqlDB;

class CFileDB : public QObject
{
    Q_OBJECT
public:
    // The process-wide store over CSqlDB::instance(), created on first use.
    static CFileDB *instance();

    // A store over a given database (which must outlive it).
    explicit CFileDB(CSqlDB *db, QObject *parent = nullptr);

    // True when the document has a binding; `path` gets it, else untouched.
    bool path(qint64 id, QString &path);

    // Removes the document's binding; true when the delete ran.
    bool removePath(qint64 id);

private:
    CSqlDB *m_db;
};
