// CCloudMoveAssistant: the move dialog's browser of the user's own drive,
// from its root folder "我的云盘" (id 1). GUI thread only.
#pragma once

#include "cmoveassistantbase.h"

class CCloudMoveAssistant : public CMoveAssistantBase
{
    Q_OBJECT
public:
    explicit CCloudMoveAssistant(QObject *parent = nullptr);

    void attach(QListWidget *current, QListWidget *other, CDirNavigateWidget *pathBar) override;

protected:
    void enteredFolder(qint64 folderId, const QString &title) override;
    int moveKind() const override { return 1; }

private slots:
    void onResponseGetDocument(qlonglong folderId);
};
