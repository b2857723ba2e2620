// CCloudFileSelectWidget: picks documents that already lie in the cloud
// drive and hands them to a chat (target type 0: sent as cloud-file
// messages), a task (1) or a bookkeeping entry (2) as attachments. It is
// the copy-to dialog in file mode: the same three tabs, files listed with
// check boxes.
//
// It takes only the reply to its own send and only the attachment reply of
// its own target; a refusal shows the service's text. signal_close is raised
// when the chooser really closes, so an opener that disables itself while
// the chooser is open stays disabled until then. GUI thread only; the web
// service's replies arrive queued.
#pragma once

#include "ccopytowidget.h"

#include <core/records/documentrecords.h>

#include <QVariant>
#include <QVariantMap>

class QTimer;

class CCloudFileSelectWidget : public CCopyToWidget
{
    Q_OBJECT
public:
    explicit CCloudFileSelectWidget(QWidget *parent = nullptr);
    ~CCloudFileSelectWidget() override;

    void setTarget(qint64 id, int type);
    void setMaxCount(int count) { m_limit = count; }
    void setFolderAllowed(bool allowed) { m_foldersAllowed = allowed; }
    void setTitle(const QString &title) { setTitleText(title); }

    // The chat label of a document: "Tmp:\" and its title without folder
    // separators. Nothing opens it as a path.
    static QString chatPathText(const QString &title);

public slots:
    void onBtnOkClicked();
    void onResponseSendOnLineFile(
        const QString &tag, bool ok, const QList<DocumentRecord> &records, const QString &message);
    void onResponseUploadAttachment(qint64 targetId, bool ok, const QString &message);
    void onTimer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<DocumentRecord> m_sent;
    bool m_sendPending = false;
    int m_targetType = 0;
    qint64 m_targetId = 0;
    bool m_foldersAllowed = true;
    int m_limit = 999999;
    QString m_sendTag;
    bool m_attachmentPending = false;
    QTimer *m_closeTimer = nullptr;
};
