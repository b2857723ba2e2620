// CMoveFileWidget: the dialog in which the user picks the folder that the
// selected documents move into, in the drive (mode 0), a project's (1) or a
// company's (2) documents. The mode's provider browses the folders; the move
// is handed to the document hub and its outcome reported by the copy/move
// notifier after the dialog closed. The move button stays disabled while the
// tree's root folder is unknown. GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QList>
#include <memory>

namespace Ui {
class CMoveFileWidget;
}
class CMoveAssistantBase;

class CMoveFileWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CMoveFileWidget(QWidget *parent = nullptr);
    ~CMoveFileWidget() override;

    void setSource(qint64 sourceFolderId, const QList<qint64> &ids);
    // 0 drive, 1 project, 2 company; the owner is 0 for the drive.
    void setMode(int mode, qint64 ownerId = 0);
    CMoveAssistantBase *assistant() const { return m_assistant; }

private slots:
    void onBtnMoveClicked();

private:
    std::unique_ptr<Ui::CMoveFileWidget> ui;
    QList<qint64> m_ids;
    qint64 m_sourceFolderId = 0;
    int m_mode = -1;
    CMoveAssistantBase *m_assistant = nullptr;
};
