#include "ccontactselectfrom.h"
#include "ui_ccontactselectfrom.h"

#include <app/imsdk/session_window_helper.h>
#include <core/cwebservice.h>
#include <core/responsecheck.h>
#include <data/csendmanager.h>
#include <data/logcategories.h>
#include <widgets/ctools.h>

#include <QDebug>
#include <QTimer>
#include <QUuid>

namespace {

// The conversation kind of a person's chat.
constexpr int kPersonChat = 0;

} // namespace

CContactSelectFrom::CContactSelectFrom(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CContactSelectWidget)
    , m_closeTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setModal(true);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &CContactSelectFrom::onTimer);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->sendBtn, &QPushButton::clicked, this, &CContactSelectFrom::onBtnSendClicked);
    connect(CWebService::instance(), &CWebService::signal_response_sendonlinefile, this,
        &CContactSelectFrom::onResponseSendOnLineFile);
}

CContactSelectFrom::~CContactSelectFrom() = default;

void CContactSelectFrom::setSendItems(const QList<qint64> &documentIds)
{
    m_documentIds = documentIds;
    m_sendMode = true;
    ui->captionLabel->setText(QStringLiteral("发送给"));
}

void CContactSelectFrom::onBtnSendClicked()
{
    QList<SelectInfo> members;
    ui->personTreeView->checkedMembers(members);
    m_recipients.clear();
    for (const SelectInfo &member : qAsConst(members)) {
        if (!m_recipients.contains(member.id))
            m_recipients.append(member.id);
    }
    if (m_recipients.isEmpty() || !m_sendMode) {
        close();
        return;
    }
    CTools::showTipAutoClose(QStringLiteral("发送中，请稍后..."), false, false);
    m_requestTag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    CSendManager::instance()->sendDocuments(m_documentIds, m_requestTag);
}

void CContactSelectFrom::onResponseSendOnLineFile(const QVariant &tag, const QVariantMap &reply)
{
    if (m_requestTag.isEmpty() || tag.toString() != m_requestTag)
        return;
    m_requestTag.clear();
    if (!IsResponseOk(reply)) {
        qCDebug(lcData, "获取文件夹文档接口调用失败!");
    } else if (reply.value(QStringLiteral("data")).type() != QVariant::List) {
        qCDebug(lcData, "获取文件夹文档数据格式错误!");
    } else {
        for (const QVariant &entry : reply.value(QStringLiteral("data")).toList()) {
            if (entry.type() != QVariant::Map)
                continue;
            DocumentRecord record;
            record.fromMap(entry.toMap());
            m_documents.append(record);
        }
    }
    m_sendPending = true;
    update();
}

void CContactSelectFrom::paintEvent(QPaintEvent *event)
{
    if (m_sendPending) {
        m_sendPending = false;
        sendToSelection();
        m_closeTimer->start(100);
    }
    CUserDialog::paintEvent(event);
}

void CContactSelectFrom::sendToSelection()
{
    if (m_documents.isEmpty()) {
        CTools::showTip(QStringLiteral("发送失败"));
        return;
    }
    for (qint64 person : qAsConst(m_recipients)) {
        const std::string receiver = QString::number(person).toLocal8Bit().toStdString();
        for (const DocumentRecord &document : qAsConst(m_documents)) {
            dvz_comp::CSessionWindowHelper::SendCloudFiles(kPersonChat, receiver,
                QStringLiteral("%1,").arg(document.id).toLocal8Bit().toStdString(),
                (QStringLiteral("Tmp:\\") + document.title).toUtf8().toStdString(),
                document.atype == 0 ? 1 : 0, document.asize, 0);
        }
    }
    m_documents.clear();
    CTools::showTip(QStringLiteral("发送成功"));
}

void CContactSelectFrom::onTimer()
{
    m_closeTimer->stop();
    close();
}
