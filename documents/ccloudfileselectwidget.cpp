/*
 * Checks the ticked documents against the folder rule and the limit, then hands their ids to the
 * manager for the target type. For a task or a bookkeeping entry, a successful reply closes the
 * dialog at once. For a chat, the reply's records are queued, passed to the session window at the
 * next paint, and a short timer then closes the dialog. Failures show a tip and leave the dialog
 * open for another try.
 */
#include "ccloudfileselectwidget.h"

#include <app/imhost/imsdk/session_window_helper.h>
#include <core/responsecheck.h>
#include <data/business/cexpensemanager.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/csendmanager.h>
#include <documents/logcategories.h>
#include <projects/csummarymanager.h>
#include <widgets/ctools.h>

#include <QTimer>
#include <QUuid>

namespace {

QString serviceText(const QString &message, const QString &fallback)
{
    return message.isEmpty() ? fallback : message;
}

} // namespace

CCloudFileSelectWidget::CCloudFileSelectWidget(QWidget *parent)
    : CCopyToWidget(parent)
{
    setSendMode(true);
    setConfirmText(QStringLiteral("发送"));
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &CCloudFileSelectWidget::onTimer);
    connect(this, &CCopyToWidget::signal_apply, this, &CCloudFileSelectWidget::onBtnOkClicked);
    connect(CSendManager::instance(), &CSendManager::signal_documentsSent, this,
        &CCloudFileSelectWidget::onResponseSendOnLineFile);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_onlineArcResult, this,
        &CCloudFileSelectWidget::onResponseUploadAttachment);
    // This signal also carries the added records; they are dropped so that both attachment replies
    // can share one slot.
    connect(CExpenseManager::instance(), &CExpenseManager::signal_onlineAttachmentsAdded, this,
        [this](qint64 entryId, bool ok, const QList<DocumentRecord> &, const QString &message) {
            onResponseUploadAttachment(entryId, ok, message);
        });
}

CCloudFileSelectWidget::~CCloudFileSelectWidget() = default;

void CCloudFileSelectWidget::setTarget(qint64 id, int type)
{
    m_targetId = id;
    m_targetType = type;
}

QString CCloudFileSelectWidget::chatPathText(const QString &title)
{
    QString name = title;
    // A title such as a/b becomes a_b, so the label is Tmp:\a_b with a single separator.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return QStringLiteral("Tmp:\\") + name;
}

void CCloudFileSelectWidget::onBtnOkClicked()
{
    QList<qint64> ids;
    checkedIds(ids);
    if (ids.isEmpty()) {
        CTools::showTip(QStringLiteral("请选择要发送的文件"));
        return;
    }
    if (!m_foldersAllowed) {
        for (qint64 id : qAsConst(ids)) {
            DocumentNode node;
            // An atype of 0 marks a folder. A document that findFile() doesn't find passes this
            // check.
            if (CDocumentCenter::instance()->findFile(id, node, false) && node.record.atype == 0) {
                CTools::showTip(QStringLiteral("不能上传文件夹"));
                return;
            }
        }
    }
    // The limit itself is still allowed: with a limit of 5, five documents pass and six are
    // refused.
    if (ids.size() > m_limit) {
        CTools::showTip(QStringLiteral("添加的文件过多，单次窗口最多只能添加%1个文件").arg(m_limit));
        return;
    }
    switch (m_targetType) {
    case 0:
        // A fresh tag for each send lets the reply slot tell this dialog's send from others
        // through the shared manager; a second send replaces the tag, so the earlier reply is
        // ignored.
        m_sendTag = QUuid::createUuid().toString(QUuid::WithoutBraces);
        CSendManager::instance()->sendDocuments(ids, m_sendTag);
        return;
    case 1:
        // The flag is set before the call, so a reply given during it would be accepted.
        m_attachmentPending = true;
        CSummaryManager::instance()->uploadOnlineArc(m_targetId, ids);
        return;
    case 2:
        m_attachmentPending = true;
        CExpenseManager::instance()->requestUploadOnlineArc(m_targetId, ids);
        return;
    default:
        return;
    }
}

void CCloudFileSelectWidget::onResponseSendOnLineFile(
    const QString &tag, bool ok, const QList<DocumentRecord> &records, const QString &message)
{
    // With no send waiting the tag is empty, and the first test keeps a reply with an empty tag
    // from matching it.
    if (m_sendTag.isEmpty() || tag != m_sendTag)
        return;
    m_sendTag.clear();
    if (!ok) {
        qCWarning(lcCloudFileSelect, "发送文档失败");
        CTools::showTip(serviceText(message, QStringLiteral("发送失败")));
        return;
    }
    // The records are only queued here; update() asks for the paint event that passes them on.
    m_sent.append(records);
    m_sendPending = true;
    update();
}

void CCloudFileSelectWidget::onResponseUploadAttachment(qint64 targetId, bool ok, const QString &message)
{
    // The attachment replies are told apart by target id, and the flag limits acceptance to one
    // reply for each request.
    if (!m_attachmentPending || targetId != m_targetId)
        return;
    m_attachmentPending = false;
    if (!ok) {
        CTools::showTip(serviceText(message, QStringLiteral("上传附件失败")));
        return;
    }
    CTools::showTip(QStringLiteral("上传附件成功"));
    close();
}

void CCloudFileSelectWidget::paintEvent(QPaintEvent *event)
{
    if (m_sendPending) {
        // Cleared before the loop, so a paint event that arrives during the sending doesn't send
        // the records again.
        m_sendPending = false;
        for (const DocumentRecord &record : qAsConst(m_sent)) {
            // The id goes out as text with a comma after it, for example 42 as "42,".
            const QByteArray idText = QString::number(record.id).toLocal8Bit() + ',';
            const QByteArray path = chatPathText(record.title).toUtf8();
            dvz_comp::CSessionWindowHelper::SendCloudFile(idText.toStdString(), path.toStdString(),
                record.atype == 0 ? 1 : 0, static_cast<int64_t>(record.asize), 0);
        }
        m_sent.clear();
        m_closeTimer->stop();
        // The dialog closes 100 ms later from the timer, not from inside its own paint event.
        m_closeTimer->start(100);
    }
    CCopyToWidget::paintEvent(event);
}

void CCloudFileSelectWidget::onTimer()
{
    m_closeTimer->stop();
    close();
}
