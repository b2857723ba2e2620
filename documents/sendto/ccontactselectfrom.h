// CContactSelectFrom: sends cloud-drive documents to people as file messages
// in their chats. The user ticks contacts under "发送给"; Send asks the
// service for the documents' send records (tagged with this dialog's own
// request number, so that documents another window asked for never reach
// these recipients), then sends every document to every chosen person and
// closes. Nothing ticked closes without sending. GUI thread only.
#pragma once

#include <core/records/documentrecords.h>
#include <widgets/cuserdialog.h>

#include <QList>
#include <memory>

namespace Ui {
class CContactSelectWidget;
}
class QTimer;

class CContactSelectFrom : public CUserDialog
{
    Q_OBJECT
public:
    explicit CContactSelectFrom(QWidget *parent = nullptr);
    ~CContactSelectFrom() override;

    void setSendItems(const QList<qint64> &documentIds);
    bool isSendMode() const { return m_sendMode; }

private slots:
    void onBtnSendClicked();
    void onResponseSendOnLineFile(const QVariant &tag, const QVariantMap &reply);
    void onTimer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sendToSelection();

    std::unique_ptr<Ui::CContactSelectWidget> ui;
    QList<qint64> m_documentIds;
    QList<DocumentRecord> m_documents;
    QList<qint64> m_recipients;
    bool m_sendMode = false;
    bool m_sendPending = false;
    QString m_requestTag;
    QTimer *m_closeTimer = nullptr;
};
