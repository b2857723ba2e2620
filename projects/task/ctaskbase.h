// CTaskBase: what the two pages of the task dialog share: the task a page
// shows with its owner kind, and the attachment rows. A click on a row
// previews the attachment by its file type, the delete button (edit page)
// takes it off the task, the download button (details page, on hover) saves
// it where the user chooses.
//
// GUI thread only.
#pragma once

#include <core/records/documentrecords.h>
#include <core/records/organisationrecords.h>
#include <core/records/schedulerecords.h>

#include <QList>
#include <QVariantMap>
#include <QWidget>

class QListWidget;

// The file name proposed for downloading these attachments: the title of
// one, "<title>.zip" for one folder, "打包下载.zip" for several; then the
// save dialog. The chosen path, or empty when the user cancelled.
QString askAttachmentSavePath(const QList<qint64> &ids, QWidget *parent);

class CTaskBase : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kArcIdRole = 268;
    static constexpr int kRowHeight = 60;

    explicit CTaskBase(QWidget *parent = nullptr);

    const ScheduleItemBean &task() const { return m_task; }
    int ownerKind() const { return m_ownerKind; }

    void addAttachmentRow(const DocumentNode &node, QListWidget *list, bool viewOnly);
    static void clearAttachmentList(QListWidget *list);

protected slots:
    void onClickFileItem(qlonglong id);
    void onControlClickedItem(const QVariantMap &dataMap);
    void onDownLoadItem(const QVariantMap &dataMap);

protected:
    // The logged-in user manages the task, or administers its project
    // (joinedOnly: only among the projects the user joined or manages) or
    // company, by the owner kind.
    bool canEditTask(bool joinedOnly) const;

    // The people who may be picked for a task of this owner: the members of
    // the cached project; for an id that is a cached task group instead, the
    // members of its company's departments or, withGroupMembers and no
    // department list known, the people of the group's member map. Only
    // people the user manager knows. `found` is false when the owner is
    // neither.
    static QList<PersonBean> memberCandidates(qint64 ownerId, bool withGroupMembers, bool &found);

    ScheduleItemBean m_task;
    int m_ownerKind = 0;
};
