#include "cmessagepagewidget.h"

#include "cmessagetypewidget.h"
#include "cprojectnotifywidget.h"
#include "ctaskdynamicwidget.h"
#include "imessagepage.h"
#include "ui_cmessagepagewidget.h"

#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <app/mainpages/mainwindowhooks.h>
#include <contacts/confirmclear.h>
#include <core/cnavigatemanager.h>
#include <data/im/cmessagedb.h>
#include <data/im/cmessagemanager.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QHideEvent>
#include <QPainter>
#include <QShowEvent>

namespace {

CMessagePageWidget *g_open = nullptr;

// The main window opens the centre through this hook: the centre's library
// links the main window's, not the other way round.
const bool g_hooked = [] {
    mainwindowhooks::setMessageCentre({[]() -> QWidget * { return CMessagePageWidget::openCentre(); },
        []() -> QWidget * { return CMessagePageWidget::openInstance(); }});
    return true;
}();

} // namespace

CMessagePageWidget::CMessagePageWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(std::make_unique<Ui::CMessagePageWidget>())
{
    ui->setupUi(this);
    g_open = this;
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    setModal(true);

    auto *taskPage = new CTaskDynamicWidget;
    taskPage->setObjectName(QStringLiteral("taskPage"));
    auto *projectPage = new CProjectNotifyWidget;
    projectPage->setObjectName(QStringLiteral("projectPage"));
    ui->stackedWidget->addWidget(taskPage);
    ui->stackedWidget->addWidget(projectPage);

    m_entries << ui->rwdtButton << ui->xmdtButton;
    ui->rwdtButton->setType(kTaskType);
    ui->rwdtButton->setText(QStringLiteral("任务动态"));
    ui->xmdtButton->setType(kProjectType);
    ui->xmdtButton->setText(QStringLiteral("项目.公司"));
    ui->rwdtButton->setChecked(true);
    ui->btnClear->setToolTip(QStringLiteral("清空全部消息"));
    ui->btnRead->setToolTip(QStringLiteral("全部标记已读"));
    showCurrentType();
    m_tipsDirty = true;

    connect(CMessageManager::instance(), &CMessageManager::signal_comingrequestmessage, this,
        &CMessagePageWidget::onResponseComingRequestMessage);
    connect(ui->btnClose, &QPushButton::clicked, this, &CMessagePageWidget::onBtnCloseClicked);
    for (CMessageTypeWidget *entry : qAsConst(m_entries))
        connect(entry, &CMessageTypeWidget::clicked, this, &CMessagePageWidget::onBtnClicked);
    connect(ui->btnClear, &QPushButton::clicked, this, &CMessagePageWidget::onBtnClearClicked);
    connect(ui->btnRead, &QPushButton::clicked, this, &CMessagePageWidget::onBtnReadClicked);
    connect(
        CMessageDB::instance(), &CMessageDB::signal_messagesread, this, &CMessagePageWidget::onMessagesRead);
    connect(CMessageDB::instance(), &CMessageDB::signal_messagescleared, this,
        &CMessagePageWidget::onMessagesCleared);
}

CMessagePageWidget::~CMessagePageWidget()
{
    if (g_open == this)
        g_open = nullptr;
}

void CMessagePageWidget::showEvent(QShowEvent *event)
{
    g_open = this;
    CUserDialog::showEvent(event);
}

void CMessagePageWidget::hideEvent(QHideEvent *event)
{
    // A hide the window system made (the main window minimised) is no close.
    if (!event->spontaneous() && g_open == this)
        g_open = nullptr;
    CUserDialog::hideEvent(event);
}

CMessagePageWidget *CMessagePageWidget::openInstance()
{
    return g_open;
}

CMessagePageWidget *CMessagePageWidget::openCentre()
{
    if (g_open)
        return g_open;
    return qobject_cast<CMessagePageWidget *>(
        ShowWidgetByName<CMessagePageWidget>(QStringLiteral("CMessagePageWidget"), QStringLiteral("提醒")));
}

IMessagePage *CMessagePageWidget::page(int index) const
{
    return dynamic_cast<IMessagePage *>(ui->stackedWidget->widget(index));
}

CMessageTypeWidget *CMessagePageWidget::entry(int type) const
{
    for (CMessageTypeWidget *entry : m_entries)
        if (entry->type() == type)
            return entry;
    return nullptr;
}

int CMessagePageWidget::unreadCount()
{
    int sum = 0;
    for (int i = 0; i < ui->stackedWidget->count(); ++i)
        if (IMessagePage *p = page(i))
            sum += p->unreadCount();
    return sum;
}

void CMessagePageWidget::showCurrentType()
{
    ui->rwdtButton->setChecked(m_currentType == kTaskType);
    ui->xmdtButton->setChecked(m_currentType == kProjectType);
    const int index = m_currentType == kTaskType ? 0 : 1;
    ui->stackedWidget->setCurrentIndex(index);
    if (IMessagePage *p = page(index))
        p->activatePage(1);
}

void CMessagePageWidget::navigate(NavigateParam &param)
{
    if (!param.showFlag())
        return;
    m_currentType = param.pageType();
    switchToCurrentType();
}

void CMessagePageWidget::onBtnClicked(int type)
{
    m_currentType = type;
    switchToCurrentType();
}

void CMessagePageWidget::switchToCurrentType()
{
    showCurrentType();
    CMessageManager::instance()->clearMessage(categoryOfType(m_currentType), 0);
    refreshTips();
    // Only on the shown centre: a guide started hidden would end unseen.
    if (isVisible() && CBubGuidManager::instance()->needsMessageHomeGuide())
        showGuide();
}

void CMessagePageWidget::refreshTips()
{
    CMessageManager *messages = CMessageManager::instance();
    for (CMessageTypeWidget *entry : qAsConst(m_entries)) {
        const int category = categoryOfType(entry->type());
        const int count = messages->messageCount(category);
        if (entry->type() == m_currentType && count != 0) {
            // A notice came for the page she is reading: its number is
            // cleared as read, so the page fetches it to show it (it would
            // otherwise stay unseen until she switched pages). The clearing
            // reports the category again; the next paint finishes the walk
            // with the cleared number.
            if (IMessagePage *p = page(ui->stackedWidget->currentIndex()))
                p->activatePage(1);
            messages->clearMessage(category, 0);
            return;
        }
        entry->setTip(count);
    }
}

void CMessagePageWidget::onResponseComingRequestMessage(int category, qlonglong, qlonglong, const QVariant &)
{
    if (category != 11 && category != 3)
        return;
    m_tipsDirty = true;
    update();
}

void CMessagePageWidget::paintEvent(QPaintEvent *event)
{
    if (m_tipsDirty) {
        m_tipsDirty = false;
        refreshTips();
    }
    QWidget::paintEvent(event);
}

int CMessagePageWidget::pendingCount() const
{
    int sum = 0;
    for (CMessageTypeWidget *entry : m_entries)
        sum += CMessageManager::instance()->messageCount(categoryOfType(entry->type()));
    return sum;
}

void CMessagePageWidget::onBtnClearClicked()
{
    askToClearAll(pendingCount() == 0 && unreadCount() == 0, this, &CMessagePageWidget::onClearSelectOk);
}

void CMessagePageWidget::onClearSelectOk()
{
    tellPages(m_clearWaiting, &IMessagePage::clearAll);
}

void CMessagePageWidget::onBtnReadClicked()
{
    if (pendingCount() == 0 && unreadCount() == 0) {
        CTools::showTip(QStringLiteral("消息为空！"));
        return;
    }
    tellPages(m_readWaiting, &IMessagePage::markAllRead);
}

void CMessagePageWidget::tellPages(QSet<int> &waiting, void (IMessagePage::*tell)())
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const int category = categoryOfType(m_entries.at(i)->type());
        CMessageManager::instance()->clearMessage(category, 0);
        if (IMessagePage *p = page(i)) {
            // Waiting first: the page's request may be answered at once.
            waiting.insert(category);
            (p->*tell)();
        }
    }
    if (waiting.isEmpty())
        CTools::showTip(QStringLiteral("操作成功！"));
}

void CMessagePageWidget::onMessagesRead(int kind, bool ok, const QString &message)
{
    finishWaiting(m_readWaiting, kind, ok, message);
}

void CMessagePageWidget::onMessagesCleared(int kind, bool ok, const QString &message)
{
    finishWaiting(m_clearWaiting, kind, ok, message);
}

void CMessagePageWidget::finishWaiting(QSet<int> &waiting, int kind, bool ok, const QString &message)
{
    if (!waiting.remove(kind))
        return;
    if (!ok) {
        // One refusal ends the wait: the other answers have nothing to add.
        waiting.clear();
        CTools::showTip(message.isEmpty() ? QStringLiteral("操作失败，请稍后再试") : message);
        // The page emptied or marked its list already: it shows again what
        // the service still holds.
        for (int i = 0; i < m_entries.size(); ++i) {
            IMessagePage *p = page(i);
            if (p && categoryOfType(m_entries.at(i)->type()) == kind)
                p->activatePage(1);
        }
        return;
    }
    if (waiting.isEmpty())
        CTools::showTip(QStringLiteral("操作成功！"));
}

void CMessagePageWidget::onBtnCloseClicked()
{
    for (int i = 0; i < ui->stackedWidget->count(); ++i)
        if (IMessagePage *p = page(i))
            p->onCentreClosed();
    close();
}

void CMessagePageWidget::moveToParentCenter()
{
    QWidget *parent = parentWidgetForCenter();
    if (!parent)
        return;
    setFixedHeight(parent->height() - 4);
    move(parent->width() - width() - 2, 2);
}

QList<BubGuidStep> CMessagePageWidget::guideSteps() const
{
    auto below = [](QWidget *entry) {
        const QPoint origin = entry->mapToGlobal(QPoint(0, 0));
        return QPoint(origin.x() + entry->width() / 2, origin.y() + entry->height());
    };
    const QPoint task = below(ui->rwdtButton);
    const QPoint project = below(ui->xmdtButton);
    return {
        {task.x(), task.y(),
            QStringLiteral(
                "当和你有关的任务组、任务有新的动态时，例如负责人为你新建了一个任务，你都可以在此接收到通知"),
            1},
        {project.x(), project.y(),
            QStringLiteral("当和你有关的项目、公司有新的动态时，例如你被加入到某公司，你被移出某公司，你都可"
                           "以在此接收到通知"),
            1},
    };
}

void CMessagePageWidget::showGuide()
{
    // The guide ends when the centre closes.
    auto *guide = new CBubGuidWidget(this);
    guide->setGuideSteps(guideSteps());
    connect(guide, &CBubGuidWidget::signal_close, guide, &QObject::deleteLater);
    CBubGuidManager::instance()->setMessageHomeGuide(false);
}
