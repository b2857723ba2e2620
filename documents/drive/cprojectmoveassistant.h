// CProjectMoveAssistant and CTeamMoveAssistant: the move dialog's browsers of
// one project's or one company's documents, under the root "文件". The root
// folder is the first document summary of the owner's record; until it is
// known the dialog cannot move (there is no folder to move into).
// GUI thread only.
#pragma once

#include "cmoveassistantbase.h"

#include <core/records/taskbo.h>

class CProjectMoveAssistant : public CMoveAssistantBase
{
    Q_OBJECT
public:
    explicit CProjectMoveAssistant(QObject *parent = nullptr);

    void attach(QListWidget *current, QListWidget *other, CDirNavigateWidget *pathBar) override;
    void setOwner(qint64 ownerId) override;
    qint64 ownerId() const { return m_ownerId; }

protected:
    // The owner's record; false when the manager holds none.
    virtual bool ownerRecord(qint64 ownerId, TaskBo &out) const;
    void enteredFolder(qint64 folderId, const QString &title) override;
    int moveKind() const override { return 0; }
    void addMoveKeys(MoveRequest &request) const override;

private slots:
    void onResponseGetProjectDoc(qlonglong folderId);

private:
    qint64 m_ownerId = 0;
};

class CTeamMoveAssistant : public CProjectMoveAssistant
{
    Q_OBJECT
public:
    using CProjectMoveAssistant::CProjectMoveAssistant;

protected:
    bool ownerRecord(qint64 ownerId, TaskBo &out) const override;
};
