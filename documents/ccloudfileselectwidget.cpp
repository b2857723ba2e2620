#include "ccloudfileselectwidget.h"

#include <app/imhost/imsdk/session_window_helper.h>
#include <core/cwebservice.h>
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

QString serviceText(const QVariantMap &reply, const QString &fallback)
{
    const QString message = reply.value(QStringLiteral("message")).toString();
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
    CWebService *service = CWebService::instance();
    connect(service, &CWebService::signal_response_sendonlinefile, this,
        &CCloudFileSelectWidget::onResponseSendOnLineFile);
    connect(service, &CWebService::signal_response_sendSummaryonlinefile, this,
        &CCloudFileSelectWidget::onResponseUploadAttachment);
    connect(service, &CWebService::signal_response_uploadzmonlinefile, this,
        &CCloudFileSelectWidget::onResponseUploadAttachment);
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
            if (CDocumentCenter::instance()->findFile(id, node, false) && node.record.atype == 0) {
                CTools::showTip(QStringLiteral("不能上传文件夹"));
                return;
            }
        }
    }
    if (ids.size() > m_limit) {
        CTools::showTip(QStringLiteral("添加的文件过多，单次窗口最多只能添加%1个文件").arg(m_limit));
        return;
    }
    switch (m_targetType) {
    case 0:
        m_sendTag = QUuid::createUuid().toString(QUuid::WithoutBraces);
        CSendManager::instance()->sendDocuments(ids, m_sendTag);
        return;
    case 1:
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

void CCloudFileSelectWidget::onResponseSendOnLineFile(const QVariant &tag, const QVariantMap &data)
{
    if (m_sendTag.isEmpty() || tag.toString() != m_sendTag)
        return;
    m_sendTag.clear();
    if (!IsResponseOk(data)) {
        qCWarning(lcCloudFileSelect, "获取文件夹文档接口调用失败!");
        CTools::showTip(serviceText(data, QStringLiteral("发送失败")));
        return;
    }
    const QVariant list = data.value(QStringLiteral("data"));
    if (list.userType() != QMetaType::QVariantList) {
        qCWarning(lcCloudFileSelect, "获取文件夹文档数据格式错误!");
        CTools::showTip(QStringLiteral("发送失败"));
        return;
    }
    for (const QVariant &element : list.toList()) {
        if (element.userType() != QMetaType::QVariantMap)
            continue;
        DocumentRecord record;
        record.fromMap(element.toMap());
        m_sent.append(record);
    }
    m_sendPending = true;
    update();
}

void CCloudFileSelectWidget::onResponseUploadAttachment(const QVariant &tag, const QVariantMap &data)
{
    if (!m_attachmentPending || tag.toLongLong() != m_targetId)
        return;
    m_attachmentPending = false;
    if (!IsResponseOk(data)) {
        CTools::showTip(serviceText(data, QStringLiteral("上传附件失败")));
        return;
    }
    CTools::showTip(QStringLiteral("上传附件成功"));
    close();
}

void CCloudFileSelectWidget::paintEvent(QPaintEvent *event)
{
    if (m_sendPending) {
        m_sendPending = false;
        for (const DocumentRecord &record : qAsConst(m_sent)) {
            const QByteArray idText = QString::number(record.id).toLocal8Bit() + ',';
            const QByteArray path = chatPathText(record.title).toUtf8();
            dvz_comp::CSessionWindowHelper::SendCloudFile(idText.toStdString(), path.toStdString(),
                record.atype == 0 ? 1 : 0, static_cast<int64_t>(record.asize), 0);
        }
        m_sent.clear();
        m_closeTimer->stop();
        m_closeTimer->start(100);
    }
    CCopyToWidget::paintEvent(event);
}

void CCloudFileSelectWidget::onTimer()
{
    m_closeTimer->stop();
    close();
}
