// The client's local SQLite database, filesdb.db.
//
// CSqlDB opens the file with Qt's "QSQLITE" driver, creates the tables that
// are missing (files, download_table, config_table, downloadparam_table) and
// upgrades a file that lacks a column of the current schema. The stores of
// the download list, the file bindings and the preferences run their
// statements through database().
//
// Threads: a Qt SQL connection belongs to the thread that opened it, so every
// thread that runs statements gets a connection of its own to the same file,
// opened on its first call to database() and removed when that thread ends
// (the per-thread list of connections lives in thread-local storage). The
// schema set-up runs under m_setupLock; instance() returns only after it has
// run once. m_namesLock guards the names of the connections this object
// opened, which the destructor removes.
// SQLite's file locking orders concurrent writers; a busy file is waited for.
#pragma once

#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

class CSqlDB : public QObject
{
    Q_OBJECT
public:
    // The process-wide database in Qt's writable application-data folder,
    // opened and set up on first use; lives until the process ends.
    static CSqlDB *instance();

    // A database at an explicit file path; nothing is opened before open().
    explicit CSqlDB(const QString &filePath, QObject *parent = nullptr);
    ~CSqlDB() override;

    // Where the process-wide database lives: the writable application-data
    // location followed by "/filesdb.db".
    static QString defaultFilePath();

    // Creates the folder, opens the file and settles the schema. A file that
    // SQLite's quick integrity check finds damaged is renamed to
    // "<name>.damaged-<time>" (kept for inspection, with a warning in the
    // log) and a new, empty one is started in its place. Call it before other
    // threads open connections: theirs would stay on the renamed file.
    // Returns the error of the first step that failed, or a no-error record.
    QSqlError open();

    // The calling thread's connection, opened on first use. Statements on
    // it must run on the calling thread only.
    QSqlDatabase database();

    QString filePath() const { return m_filePath; }

    // The files SQLite keeps beside a database ("-journal", "-wal",
    // "-shm"): they belong to it wherever it goes.
    static QStringList journalSuffixes();

    // Milliseconds a statement waits for a file locked by another writer.
    static constexpr int BusyTimeoutMs = 5000;

private:
    QSqlError setUpSchema(QSqlDatabase &db);

    const QString m_filePath;
    const int m_serial; // unique per object: part of its connection names
    QMutex m_setupLock;
    QMutex m_namesLock;
    QStringList m_connectionNames; // guarded by m_namesLock
};
