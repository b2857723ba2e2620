// CConflictManager: asks the service for the edit marks of a resource (who
// else is editing it); the project page asks when it opens a project at an
// item. Nothing in the client reads the answer today: the web service emits
// it as signal_checkconflict, which no page or manager hears, and
// ConflictRecord::fromMap is there for the one that will. Marks are never
// set or cleared from here (checkConflict and removeConflict send nothing).
//
// GUI thread only; holds no state.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>

// One edit mark of the service.
struct ConflictRecord
{
    qint64 id = 0;
    int urlType = 0; // the kind of resource; the project page asks with 1
    qint64 urlResourcesId = 0;
    qint64 userPid = 0; // the person who edits
    QString equipment;
    QDateTime createDate;

    bool fromMap(const QVariantMap &map);
};

class CConflictManager : public QObject
{
    Q_OBJECT
public:
    static CConflictManager *instance();

    // Asks for the edit marks of a resource; the tag of the reply holds the
    // request's headers (kind and id).
    void findConflict(int urlType, qint64 resourcesId);
    // Accepted and ignored: the service keeps the marks itself.
    void checkConflict(const ConflictRecord &record);
    void removeConflict(qint64 id);

private:
    CConflictManager() = default;
};
