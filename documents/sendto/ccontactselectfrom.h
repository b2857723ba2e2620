// CContactSelectFrom: the picker in which the user chooses persons, project
// chats and chat groups, each kind on its own pane, and then forwards the
// current chat window's message to them ("转发给") or sends them cloud-drive
// documents as file messages in their chats ("发送给", after setSendItems).
//
// Sending asks the service for the documents' records, tagged with this
// dialog's own request number so that documents another window asked for
// never reach these recipients; Send stays disabled while the answer is
// awaited, and a request that fails (the web service's time-out included)
// ends the wait with "发送失败". The answer's documents go to every chosen
// recipient at the next paint, then the dialog closes. Nothing chosen closes
// without sending. GUI thread only.
#pragma once

#include <core/records/documentrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QList>
#include <memory>

namespace Ui {
class CContactSelectWidget;
}
class CItemSelectWidget;
class QTimer;

class CContactSelectFrom : public CUserDialog
{
    Q_OBJECT
public:
    enum Page { PersonsPage = 0, ProjectsPage = 1, GroupsPage = 2 };

    explicit CContactSelectFrom(QWidget *parent = nullptr);
    ~CContactSelectFrom() override;

    void setSendItems(const QList<qint64> &documentIds);
    bool isSendMode() const { return m_sendMode; }
    bool isWaiting() const { return !m_requestTag.isEmpty(); }
    CItemSelectWidget *pane(Page page) const;

private slots:
    void onBtnPersonsClicked();
    void onBtnProjectsClicked();
    void onBtnGroupsClicked();
    void onBtnSendClicked();
    void onResponseSendOnLineFile(
        const QString &tag, bool ok, const QList<DocumentRecord> &records, const QString &message);
    void onSendLost(const QString &tag);
    void onTimer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showPage(Page page);
    void setWaiting(const QString &tag);
    void forwardToSelection();
    void sendToSelection();

    std::unique_ptr<Ui::CContactSelectWidget> ui;
    QList<qint64> m_documentIds;
    QList<DocumentRecord> m_documents;
    // The recipients as chosen when Send was pressed.
    QList<qint64> m_persons;
    QList<qint64> m_projects;
    QList<qint64> m_groups;
    bool m_sendMode = false;
    bool m_sendPending = false;
    QString m_requestTag;
    QTimer *m_closeTimer = nullptr;
};
