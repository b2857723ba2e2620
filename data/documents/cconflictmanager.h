// CConflictManager: asks the service whether someone else is editing a
// resource, so that a page can warn before two people edit the same thing.
// The pages that care listen to the web service's signal_checkconflict
// themselves and read the marks with ConflictRecord::fromMap.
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
