#include "csysnaviwidget.h"

#include "itrayicon.h"
#include "ui_csysnaviwidget.h"

#include <app/mainpages/logcategories.h>
#include <app/mainwindow/csysnaviitem.h>
#include <core/cconfigdb.h>
#include <core/records/taskbo.h>
#include <data/cbitmapmanager.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <platform/windowlooks/translucency.h>

#include <QDebug>
#include <QListWidgetItem>
#include <QPainter>
#include <QScreen>

const QString CSysNaviWidget::kNormalIcon = QStringLiteral(":/style/blue/systray/lumora_icon.png");
const QString CSysNaviWidget::kSteadyIcon
    = QStringLiteral(":/style/blue/systray/lumora_Cancel head flicker.png");

namespace {

const QString kEquipment = QStringLiteral(":/style/blue/systray/equipment.png");

QPixmap trayPicture(const QString &path)
{
    return QPixmap(path).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

CSysNaviWidget::CSysNaviWidget(QWidget *parent)
    : CSysNaviWidget(makeSystemTrayIcon(), parent)
{
}

CSysNaviWidget::CSysNaviWidget(std::unique_ptr<ITrayIcon> icon, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CSysNaviWidget>())
    , m_trayIcon(std::move(icon))
{
    build();
}

CSysNaviWidget::~CSysNaviWidget()
{
    registerTrayIcon(nullptr);
    if (m_trayIcon)
        m_trayIcon->setVisible(false);
}

void CSysNaviWidget::build()
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinMaxButtonsHint | Qt::Tool);
    translucency::makeTranslucent(this);
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("消息提醒"));
    ui->labelUser->setText(CUserManager::instance()->currentUserInfo().curUser.displayName());

    if (m_trayIcon) {
        setTrayPicture(trayPicture(kNormalIcon), kNormalIcon);
        m_trayIcon->setToolTip(QStringLiteral("Lumora协作"));
        m_trayIcon->setVisible(true);
        registerTrayIcon(m_trayIcon.get());
    }

    m_blinkTimer.setInterval(kBlinkMs);
    connect(&m_blinkTimer, &QTimer::timeout, this, &CSysNaviWidget::onSysIconTime);
    connect(ui->ingoreButton, &QPushButton::clicked, this, &CSysNaviWidget::onBtnIngoreClicked);
    connect(ui->listWidget, &QListWidget::itemClicked, this, &CSysNaviWidget::onListWidgetItemClicked);
    CMessageManager *messages = CMessageManager::instance();
    connect(messages, &CMessageManager::signal_comingchatmessage, this,
        &CSysNaviWidget::onResponseComingChatMessage);
    connect(messages, &CMessageManager::signal_comingrequestmessage, this,
        &CSysNaviWidget::onResponseComingRequestMessage);
    connect(messages, &CMessageManager::signal_clearmessage, this, &CSysNaviWidget::onResponseClearMessage);
    relayout();
}

int CSysNaviWidget::entryCount() const
{
    return ui->listWidget->count();
}

QPixmap CSysNaviWidget::categoryPixmap(int category, qint64 id, QString *name)
{
    QString path;
    switch (category) {
    case 0:
    case 6:
        if (CUserManager::instance()->isCurrentUser(id)) {
            path = kEquipment;
        } else {
            if (name)
                name->clear();
            return CBitMapManager::instance()->pixmap(id, false);
        }
        break;
    case 1: {
        TaskBo project;
        const bool sub = CProjectManager::instance()->projectById(project, id, false)
            && project.summaryBean.parentId != 0;
        path = sub ? QStringLiteral(":/style/blue/systray/Subproject message.png")
                   : QStringLiteral(":/style/blue/systray/Parent project message.png");
        break;
    }
    case 2:
        path = QStringLiteral(":/style/blue/systray/Friends validation.png");
        break;
    case 10:
        path = QStringLiteral(":/style/blue/systray/Group chat.png");
        break;
    case 12:
        path = QStringLiteral(":/style/blue/systray/Team news.png");
        break;
    default:
        path = kEquipment;
        break;
    }
    if (name)
        *name = path;
    return QPixmap(path);
}

CSysNaviItem *CSysNaviWidget::entryWidget(int category, qint64 id) const
{
    QListWidgetItem *item = findEntryItem(category, id);
    return item ? qobject_cast<CSysNaviItem *>(ui->listWidget->itemWidget(item)) : nullptr;
}

QListWidgetItem *CSysNaviWidget::findEntryItem(int category, qint64 id) const
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (item->data(kCategoryRole).toInt() == category && item->data(kIdRole).toLongLong() == id)
            return item;
    }
    return nullptr;
}

void CSysNaviWidget::upsertEntry(
    const QPixmap &picture, const QString &title, QString content, int category, qint64 id, int count)
{
    if (content.isEmpty())
        content = QStringLiteral("新的聊天消息");
    if (QListWidgetItem *item = findEntryItem(category, id)) {
        if (auto *row = qobject_cast<CSysNaviItem *>(ui->listWidget->itemWidget(item)))
            row->setData(picture, title, content, count != 0 ? count : row->count() + 1);
        return;
    }
    // A friend request row starts at the manager's count for that person.
    auto *row = new CSysNaviItem;
    row->setData(picture, title, content, count != 0 ? count : 1);
    appendRow(row, category, id);
}

void CSysNaviWidget::upsertChatEntry(int category, qint64 id)
{
    if (QListWidgetItem *item = findEntryItem(category, id)) {
        if (auto *row = qobject_cast<CSysNaviItem *>(ui->listWidget->itemWidget(item)))
            row->setConversation(category, id, row->count() + 1);
        return;
    }
    auto *row = new CSysNaviItem;
    row->setConversation(category, id, 1);
    appendRow(row, category, id);
}

void CSysNaviWidget::appendRow(CSysNaviItem *row, int category, qint64 id)
{
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(row->sizeHint().width(), kRowHeight));
    item->setData(kCategoryRole, category);
    item->setData(kIdRole, id);
    ui->listWidget->addItem(item);
    ui->listWidget->setItemWidget(item, row);
    relayout();
    m_entryItems.append(item);
    m_recentKeys.prepend(Key(category, id));
}

void CSysNaviWidget::onResponseComingChatMessage(int category, qlonglong key, qlonglong second)
{
    if (key == 0 || second == 0)
        return;
    m_latestCategory = category;
    m_latestId = key;
    CMessageManager *messages = CMessageManager::instance();
    switch (category) {
    case 0: {
        const UnreadEntry entry = messages->message(0, key);
        PersonBean person;
        if (messages->messageCount(0) >= 1 && CUserManager::instance()->personById(key, person, true)) {
            // A message from the user's own other device.
            const QString title = CUserManager::instance()->isCurrentUser(key) ? QStringLiteral("我的手机")
                                                                               : person.displayName();
            upsertEntry(categoryPixmap(0, key), title, entry.text, 0, key, 0);
        }
        break;
    }
    case 1:
        if (messages->messageCount(1) >= 1) {
            m_latestId = second;
            upsertChatEntry(1, second);
        }
        break;
    case 6:
        upsertEntry(
            categoryPixmap(6, key), QStringLiteral("小秘书"), QStringLiteral("有新的聊天"), 6, key, 0);
        break;
    case 10:
    case 12:
        m_latestId = second;
        upsertChatEntry(category, second);
        break;
    default:
        break;
    }
    if (entryCount() > 0)
        startIconFlash();
}

void CSysNaviWidget::onResponseComingRequestMessage(
    int category, qlonglong key, qlonglong second, const QVariant &extra)
{
    Q_UNUSED(second)
    Q_UNUSED(extra)
    // Key 0 is the manager's note that entries were read, not a request.
    if (category != 2 || key == 0 || CUserManager::instance()->isCurrentUser(key))
        return;
    m_latestCategory = 2;
    m_latestId = key;
    const UnreadEntry entry = CMessageManager::instance()->message(2, key);
    // Request entries carry no id of their own: the requesting person is the key.
    upsertEntry(categoryPixmap(2, 0), QString(), entry.text, 2, key, entry.count);
    if (entryCount() > 0)
        startIconFlash();
}

void CSysNaviWidget::onResponseClearMessage(int category, const QList<qint64> &keys)
{
    if (category == 2) {
        removeCategoryEntries(2);
    } else {
        for (qint64 key : keys)
            removeEntry(category, key);
    }
    if (m_recentKeys.isEmpty()) {
        m_latestCategory = -1;
        m_latestId = 0;
    } else {
        m_latestCategory = m_recentKeys.first().first;
        m_latestId = m_recentKeys.first().second;
    }
}

void CSysNaviWidget::removeItem(QListWidgetItem *item)
{
    m_entryItems.removeOne(item);
    delete ui->listWidget->itemWidget(item);
    delete ui->listWidget->takeItem(ui->listWidget->row(item));
}

void CSysNaviWidget::removeEntry(int category, qint64 id)
{
    QListWidgetItem *item = findEntryItem(category, id);
    if (!item)
        return;
    removeItem(item);
    m_recentKeys.removeOne(Key(category, id));
    afterRemoval();
}

void CSysNaviWidget::removeCategoryEntries(int category)
{
    bool removed = false;
    for (int i = ui->listWidget->count() - 1; i >= 0; --i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (item->data(kCategoryRole).toInt() == category) {
            removeItem(item);
            removed = true;
        }
    }
    for (int i = m_recentKeys.size() - 1; i >= 0; --i)
        if (m_recentKeys.at(i).first == category)
            m_recentKeys.removeAt(i);
    if (removed)
        afterRemoval();
}

void CSysNaviWidget::afterRemoval()
{
    if (entryCount() > 0) {
        relayout();
        return;
    }
    stopIconFlash();
    close();
}

void CSysNaviWidget::onBtnIngoreClicked()
{
    while (ui->listWidget->count() > 0)
        removeItem(ui->listWidget->item(0));
    m_entryItems.clear();
    m_recentKeys.clear();
    stopIconFlash();
    hide();
}

void CSysNaviWidget::onListWidgetItemClicked(QListWidgetItem *item)
{
    emit signal_showWindow();
    auto *row = item ? qobject_cast<CSysNaviItem *>(ui->listWidget->itemWidget(item)) : nullptr;
    if (!row)
        return;
    const qint64 id = item->data(kIdRole).toLongLong();
    const int category = item->data(kCategoryRole).toInt();
    NavigateParam param;
    param.payload[0] = 1; // open the object
    switch (category) {
    case 0:
    case 6:
        param.navId = NavigateParam::kChat;
        param.subId = 0;
        param.objectId = id;
        break;
    case 1:
        param.navId = NavigateParam::kProjects;
        param.subId = 1;
        param.objectId = row->objectId();
        param.payload[4] = id;
        break;
    case 2:
        param.navId = NavigateParam::kContacts;
        param.subId = 2;
        param.objectId = id;
        break;
    case 10:
    case 12:
        param.navId = NavigateParam::kChat;
        param.subId = category;
        param.objectId = id;
        param.payload[1] = row->objectId();
        break;
    default:
        return;
    }
    emit signal_navigate(param);
}

void CSysNaviWidget::openLatestEntry()
{
    if (!m_entryItems.isEmpty())
        onListWidgetItemClicked(m_entryItems.last());
}

void CSysNaviWidget::startIconFlash()
{
    if (CConfigDB::instance()->newsFlash()) {
        m_blinkTimer.start();
        return;
    }
    setTrayPicture(trayPicture(kSteadyIcon), kSteadyIcon);
}

void CSysNaviWidget::stopIconFlash()
{
    m_blinkOn = false;
    m_blinkTimer.stop();
    setTrayPicture(trayPicture(kNormalIcon), kNormalIcon);
}

void CSysNaviWidget::onSysIconTime()
{
    m_blinkOn = !m_blinkOn;
    if (!m_blinkOn) {
        setTrayPicture(QPixmap(), QString());
        return;
    }
    QString name;
    const QPixmap picture = categoryPixmap(m_latestCategory, m_latestId, &name);
    setTrayPicture(picture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation), name);
}

void CSysNaviWidget::setTrayPicture(const QPixmap &picture, const QString &name)
{
    if (!m_trayIcon)
        return;
    if (picture.isNull()) {
        // The blank phase: a transparent picture keeps the icon's place.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        m_trayIcon->setIcon(QIcon(blank), name);
        return;
    }
    m_trayIcon->setIcon(QIcon(picture), name);
}

void CSysNaviWidget::relayout()
{
    const int rows = qMin(entryCount(), kVisibleRows);
    const int listHeight = rows * kRowHeight;
    ui->listWidget->setFixedHeight(listHeight);
    setFixedHeight(listHeight + 51);
    // Above the notification area's corner of the screen the tray sits on.
    QScreen *screen = trayScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    move(area.right() + 1 - 380, area.bottom() + 1 - listHeight - 110);
}

void CSysNaviWidget::leaveEvent(QEvent *event)
{
    qCDebug(lcTray) << "leaveEvent";
    hide();
    QWidget::leaveEvent(event);
}

void CSysNaviWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(rect().adjusted(3, 3, -3, -3), 4, 4);
    painter.setBrush(Qt::NoBrush);
    const int alphas[] = {60, 40, 20};
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QColor(0, 0, 0, alphas[i]));
        const int inset = 3 - i;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4, 4);
    }
}
