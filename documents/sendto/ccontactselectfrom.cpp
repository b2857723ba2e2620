/*
 * Turns the choice in three panes into a forward done at once or a send done in stages. Pressing
 * Send copies the chosen ids; in send mode it then asks the manager for the documents under a
 * fresh tag. A matching answer stores the records and sets a flag, the next paint does the
 * sending, and a short timer closes the dialog. A non-empty request tag is the waiting state, and
 * setSendItems must come before Send is pressed for the send path to be taken.
 */
#include "ccontactselectfrom.h"
#include "ui_ccontactselectfrom.h"

#include <app/imhost/imsdk/session_window_helper.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <data/documents/csendmanager.h>
#include <data/im/cchatgroupmanager.h>
#include <data/logcategories.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <documents/sendto/citemselectwidget.h>
#include <widgets/ctools.h>

#include <QDebug>
#include <QTimer>
#include <QUuid>

#include <list>
#include <string>

namespace {

// The conversation kinds of the chat side.
constexpr int kPersonChat = 0;
// Projects and groups are both sent to as this kind; persons use the other.
constexpr int kTeamChat = 1;

std::list<std::string> accountTexts(const QList<qint64> &ids)
{
    std::list<std::string> texts;
    for (qint64 id : ids)
        texts.push_back(QString::number(id).toLocal8Bit().toStdString());
    return texts;
}

} // namespace

CContactSelectFrom::CContactSelectFrom(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CContactSelectWidget)
    , m_closeTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    // Done before the dialog is shown, since changing the window flags hides a visible widget.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setModal(true);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &CContactSelectFrom::onTimer);
    showPage(PersonsPage);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->personsButton, &QPushButton::clicked, this, &CContactSelectFrom::onBtnPersonsClicked);
    connect(ui->projectsButton, &QPushButton::clicked, this, &CContactSelectFrom::onBtnProjectsClicked);
    connect(ui->groupsButton, &QPushButton::clicked, this, &CContactSelectFrom::onBtnGroupsClicked);
    connect(ui->sendBtn, &QPushButton::clicked, this, &CContactSelectFrom::onBtnSendClicked);
    // The manager is shared, so this also brings answers to other requesters; the slots compare
    // the tag.
    connect(CSendManager::instance(), &CSendManager::signal_documentsSent, this,
        &CContactSelectFrom::onResponseSendOnLineFile);
    connect(CSendManager::instance(), &CSendManager::signal_sendLost, this, &CContactSelectFrom::onSendLost);

    // Setting a provider fills the pane at once, so the choices are those the managers hold when
    // the dialog is made.
    ui->personsPane->setDataProvider(CUserManager::instance());
    ui->projectsPane->setUnselectableTip(QStringLiteral("请选择您有权限的项目！"));
    ui->projectsPane->setDataProvider(CProjectManager::instance());
    ui->groupsPane->setDataProvider(CChatGroupManager::instance());
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
CContactSelectFrom::~CContactSelectFrom() = default;

CItemSelectWidget *CContactSelectFrom::pane(Page page) const
{
    switch (page) {
    case PersonsPage:
        return ui->personsPane;
    case ProjectsPage:
        return ui->projectsPane;
    case GroupsPage:
        return ui->groupsPane;
    }
    return nullptr;
}

void CContactSelectFrom::setSendItems(const QList<qint64> &documentIds)
{
    m_documentIds = documentIds;
    m_sendMode = true;
    ui->captionLabel->setText(QStringLiteral("发送给"));
}

void CContactSelectFrom::showPage(Page page)
{
    // The Page values serve as stack indices, so the enum and the order of the form's pages must
    // agree. Setting all three checks each time also keeps the shown page's button checked when it
    // is clicked again.
    ui->stackedWidget->setCurrentIndex(page);
    ui->personsButton->setChecked(page == PersonsPage);
    ui->projectsButton->setChecked(page == ProjectsPage);
    ui->groupsButton->setChecked(page == GroupsPage);
}

void CContactSelectFrom::onBtnPersonsClicked()
{
    showPage(PersonsPage);
}

void CContactSelectFrom::onBtnProjectsClicked()
{
    showPage(ProjectsPage);
}

void CContactSelectFrom::onBtnGroupsClicked()
{
    showPage(GroupsPage);
}

void CContactSelectFrom::setWaiting(const QString &tag)
{
    m_requestTag = tag;
    ui->sendBtn->setEnabled(tag.isEmpty());
}

void CContactSelectFrom::onBtnSendClicked()
{
    if (isWaiting())
        return;
    // Taken before the request goes out: the panes stay usable during the wait, and changes made
    // there do not alter who receives the documents.
    m_persons = ui->personsPane->selectedIds();
    m_projects = ui->projectsPane->selectedIds();
    m_groups = ui->groupsPane->selectedIds();
    if (m_persons.isEmpty() && m_projects.isEmpty() && m_groups.isEmpty()) {
        close();
        return;
    }
    if (!m_sendMode) {
        forwardToSelection();
        close();
        return;
    }
    CTools::showTipAutoClose(QStringLiteral("发送中，请稍后..."), false, false);
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The tag is set before the call, or an answer arriving during it would be dropped as not
    // awaited.
    setWaiting(tag);
    CSendManager::instance()->sendDocuments(m_documentIds, tag);
}

void CContactSelectFrom::forwardToSelection()
{
    // The message to forward belongs to the chat window the command came
    // from; with none left there is nothing to forward, which the user
    // should hear rather than see the picker close as if it had worked.
    if (!dvz_comp::CSessionWindowHelper::CurrentSessionBox()) {
        CTools::showTip(QStringLiteral("转发失败，聊天窗口已关闭"));
        return;
    }
    dvz_comp::CSessionWindowHelper::ForwardMessage(
        accountTexts(m_persons), accountTexts(m_projects), accountTexts(m_groups));
}

void CContactSelectFrom::onResponseSendOnLineFile(
    const QString &tag, bool ok, const QList<DocumentRecord> &records, const QString &message)
{
    // The waiting check is needed beside the comparison, as an empty tag would equal the empty one
    // of an idle dialog. It also drops an answer that comes after the request was given up as
    // lost.
    if (!isWaiting() || tag != m_requestTag)
        return;
    setWaiting(QString());
    if (!ok)
        qCDebug(lcData) << "发送文档失败" << message;
    else
        m_documents.append(records);
    // Set after a refusal too: with no documents stored, sendToSelection shows the failure tip and
    // the dialog still closes. A lost request, by contrast, leaves it open for another try.
    m_sendPending = true;
    update();
}

void CContactSelectFrom::onSendLost(const QString &tag)
{
    if (!isWaiting() || tag != m_requestTag)
        return;
    // No answer came: the user may try again or cancel.
    setWaiting(QString());
    CTools::showTip(QStringLiteral("发送失败"));
}

void CContactSelectFrom::paintEvent(QPaintEvent *event)
{
    if (m_sendPending) {
        // Cleared before sending, so a paint that comes while the sending runs cannot send the
        // documents again.
        m_sendPending = false;
        sendToSelection();
        // The timer does the closing, so the dialog is not closed inside its own paint event.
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
    // One call per receiver and document: three receivers and two documents make six.
    auto sendTo = [this](const QList<qint64> &receivers, int kind) {
        for (qint64 receiver : receivers) {
            const std::string session = QString::number(receiver).toLocal8Bit().toStdString();
            for (const DocumentRecord &document : qAsConst(m_documents)) {
                // Document 42 titled "a.txt" goes out as the id text "42," and the path
                // "Tmp:\a.txt", the path in UTF-8; the flag after them is 1 for a folder, 0 for a
                // file.
                dvz_comp::CSessionWindowHelper::SendCloudFiles(kind, session,
                    QStringLiteral("%1,").arg(document.id).toLocal8Bit().toStdString(),
                    (QStringLiteral("Tmp:\\") + document.title).toUtf8().toStdString(),
                    document.atype == 0 ? 1 : 0, document.asize, 0);
            }
        }
    };
    sendTo(m_persons, kPersonChat);
    sendTo(m_projects, kTeamChat);
    sendTo(m_groups, kTeamChat);
    // Answers are appended to this list, so leftovers would go out again with the next send.
    m_documents.clear();
    CTools::showTip(QStringLiteral("发送成功"));
}

void CContactSelectFrom::onTimer()
{
    m_closeTimer->stop();
    close();
}
