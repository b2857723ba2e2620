#include "csqldb.h"

#include <core/logcategories.h>
#include <core/userfiles.h>

#include <QAtomicInt>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThreadStorage>

namespace {

QAtomicInt g_nextSerial;
QAtomicInt g_nextConnection;

// The connections one thread opened, by the serial of their CSqlDB. Deleted
// on the thread itself when it ends, which removes its connections.
struct ThreadConnections
{
    QHash<int, QString> names;
    ~ThreadConnections()
    {
        for (const QString &name : qAsConst(names))
            QSqlDatabase::removeDatabase(name);
    }
};

// Never destroyed: the GUI thread's connections stay open until exit, and
// worker threads clean up their own on ending.
QThreadStorage<ThreadConnections *> &threadConnections()
{
    static auto *storage = new QThreadStorage<ThreadConnections *>;
    return *storage;
}

bool containsTable(const QStringList &tables, const QString &name)
{
    return tables.contains(name, Qt::CaseInsensitive);
}

// A column counts as missing when a statement selecting only it cannot be
// prepared. Table and column are fixed names of the schema.
bool hasColumn(QSqlDatabase &db, const QString &table, const QString &column)
{
    QSqlQuery query(db);
    return query.prepare(QStringLiteral("select %1 from %2").arg(column, table));
}

QSqlError runStatement(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        return query.lastError();
    return QSqlError();
}

// SQLite's primary result codes for a damaged file and for a file that is
// not a database at all.
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADb = 26;

// What SQLite's quick integrity check found wrong with the file, or an empty
// text when it is sound. A file that is merely busy or unreadable is not
// called damaged: it must never be moved aside for that.
QString findDamage(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("pragma quick_check(1)"))) {
        const QSqlError error = query.lastError();
        const int code = error.nativeErrorCode().toInt() & 0xff;
        return code == SqliteCorrupt || code == SqliteNotADb ? error.databaseText().simplified() : QString();
    }
    if (!query.next())
        return QString();
    const QString verdict = query.value(0).toString();
    return verdict == QLatin1String("ok") ? QString() : verdict.simplified();
}

// Renames the file, and the journal files SQLite keeps beside it, to a free
// "<name>.damaged-<time>" name. Returns the new name, or an empty text when
// the file could not be moved.
QString moveAside(const QString &filePath)
{
    const QString stem = filePath + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem;
    for (int n = 2; QFile::exists(target); ++n)
        target = stem + QStringLiteral("-%1").arg(n);
    if (!QFile::rename(filePath, target))
        return QString();
    // A journal left beside the new file would be played into it.
    for (const QString &suffix : CSqlDB::journalSuffixes()) {
        if (QFile::exists(filePath + suffix))
            QFile::rename(filePath + suffix, target + suffix);
    }
    return target;
}

} // namespace

CSqlDB *CSqlDB::instance()
{
    // Function-local statics are initialised once, and other threads wait
    // for the set-up to finish before they get the object.
    static CSqlDB *db = [] {
        auto *created = new CSqlDB(defaultFilePath());
        const QSqlError error = created->open();
        if (error.isValid())
            qCWarning(lcSqlDb).noquote() << "filesdb.db set-up failed:" << error.text();
        return created;
    }();
    return db;
}

CSqlDB::CSqlDB(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_serial(g_nextSerial.fetchAndAddRelaxed(1))
{
}

CSqlDB::~CSqlDB()
{
    QMutexLocker locker(&m_namesLock);
    for (const QString &name : qAsConst(m_connectionNames))
        QSqlDatabase::removeDatabase(name);
}

QStringList CSqlDB::journalSuffixes()
{
    return {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
}

QString CSqlDB::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/filesdb.db");
}

QSqlError CSqlDB::open()
{
    QMutexLocker locker(&m_setupLock);
    // A folder that cannot be made shows up as the driver's open error.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSqlDatabase db = database();
    if (!db.isOpen())
        return db.lastError();

    const QString damage = findDamage(db);
    if (!damage.isEmpty()) {
        db.close();
        const QString name = QFileInfo(m_filePath).fileName();
        const QString kept = moveAside(m_filePath);
        if (kept.isEmpty()) {
            qCWarning(lcSqlDb).noquote()
                << QStringLiteral("%1 is damaged (%2) and could not be moved aside: %3")
                       .arg(name, damage, m_filePath);
            return QSqlError(
                QString(), QStringLiteral("damaged database: %1").arg(damage), QSqlError::ConnectionError);
        }
        qCWarning(lcSqlDb).noquote() << QStringLiteral(
            "%1 is damaged (%2); it was moved to %3 for inspection and a new one started")
                                            .arg(name, damage, kept);
        if (!db.open())
            return db.lastError();
    }
    const QSqlError error = setUpSchema(db);
    // The user's settings and download list are the user's alone; the
    // journals SQLite makes beside it take the file's mode.
    userfiles::restrictToOwner(m_filePath);
    return error;
}

QSqlDatabase CSqlDB::database()
{
    QThreadStorage<ThreadConnections *> &storage = threadConnections();
    if (!storage.hasLocalData())
        storage.setLocalData(new ThreadConnections);
    ThreadConnections *mine = storage.localData();

    QString name = mine->names.value(m_serial);
    if (name.isEmpty()) {
        name = QStringLiteral("filesdb-%1-%2").arg(m_serial).arg(g_nextConnection.fetchAndAddRelaxed(1));
        QSqlDatabase created = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        created.setDatabaseName(m_filePath);
        created.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        mine->names.insert(m_serial, name);
        QMutexLocker locker(&m_namesLock);
        m_connectionNames << name;
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isOpen())
        db.open(); // a failure stays in lastError(); statements then fail on their own
    return db;
}

QSqlError CSqlDB::setUpSchema(QSqlDatabase &db)
{
    const QStringList tables = db.tables(QSql::Tables);
    QSqlError error;

    if (!containsTable(tables, QStringLiteral("files"))) {
        error = runStatement(
            db, QStringLiteral("create table files(id varchar(30) primary key, path varchar(255))"));
        if (error.isValid())
            return error;
    }

    if (containsTable(tables, QStringLiteral("download_table"))) {
        if (!hasColumn(db, QStringLiteral("download_table"), QStringLiteral("isArcId"))) {
            error = runStatement(db, QStringLiteral("alter table download_table add isArcId int"));
            if (error.isValid())
                return error;
        }
    } else {
        error = runStatement(db,
            QStringLiteral("create table download_table(strKey varchar(50) primary key, "
                           "strFileName varchar(255), strFilePath varchar(255), lFileSize long, "
                           "iFileType int, iFileState int, strDateTime varchar(20), isArcId int)"));
        if (error.isValid())
            return error;
    }

    if (containsTable(tables, QStringLiteral("config_table"))) {
        if (!hasColumn(db, QStringLiteral("config_table"), QStringLiteral("balloontip"))) {
            error = runStatement(db, QStringLiteral("alter table config_table add balloontip int"));
            if (error.isValid())
                return error;
            QSqlQuery update(db);
            if (!update.prepare(QStringLiteral("update config_table set balloontip=? where id=?")))
                return update.lastError();
            update.addBindValue(1);
            update.addBindValue(0);
            if (!update.exec())
                return update.lastError();
        }
    } else {
        error = runStatement(db,
            QStringLiteral("create table config_table(id INTEGER primary key, tone INTEGER, "
                           "lookTip INTEGER, exit INTEGER, saveExit INTEGER, newsflash INTEGER, "
                           "balloontip INTEGER)"));
        if (error.isValid())
            return error;
        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral("insert into config_table(id, tone, lookTip, exit, saveExit, "
                                           "newsflash, balloontip) values(?, ?, ?, ?, ?, ?, ?)")))
            return insert.lastError();
        for (int value : {0, 1, 1, 0, 0, 1, 1})
            insert.addBindValue(value);
        insert.exec(); // a table without row 0 reads every preference as on
    }

    if (!containsTable(tables, QStringLiteral("downloadparam_table"))) {
        error = runStatement(
            db, QStringLiteral("create table downloadparam_table(guid varchar(50), id varchar(50))"));
        if (error.isValid())
            return error;
    }
    return QSqlError();
}
