#include <contacts/page/caddfriendto.h>

#include <data/organisation/cusermanager.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <platform/windowlooks/translucency.h>

namespace {

constexpr int kDefaultType = 2;
constexpr int kStrangerType = 3;
constexpr int kDeviceType = 4;

QPushButton *dialogButton(QWidget *parent, const QString &name, const QString &text, bool primary)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(90, 34);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(primary
            ? QStringLiteral("QPushButton{background:#409cf2;color:white;border:none;"
                             "border-radius:3px;font:14px \"微软雅黑\";}"
                             "QPushButton:hover{background:#73bbff;}")
            : QStringLiteral("QPushButton{background:white;color:#409cf2;border:1px solid #409cf2;"
                             "border-radius:3px;font:14px \"微软雅黑\";}"
                             "QPushButton:hover{color:#73bbff;border-color:#73bbff;}"));
    return button;
}

} // namespace

CAddFriendTo::CAddFriendTo(QWidget *parent)
    : CUserDialog(parent)
    , m_list(new QListView(this))
    , m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("CAddFriendTo"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    translucency::makeTranslucent(this);
    resize(600, 500);
    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("widget_2"));
    title->setFixedHeight(42);
    title->setAttribute(Qt::WA_StyledBackground, true);
    title->setStyleSheet(QStringLiteral("QWidget#widget_2{border-bottom:1px solid #dbdbdb;}"));
    auto *caption = new QLabel(QStringLiteral("添加该好友至"), title);
    caption->setObjectName(QStringLiteral("label"));
    caption->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;"));
    auto *close = new QPushButton(title);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setFixedSize(24, 24);
    close->setStyleSheet(
        QStringLiteral("QPushButton{border:none;image:url(:/style/blue/index/index_header_close.png);}"
                       "QPushButton:hover{image:url(:/style/blue/index/index_header_close_hover.png);}"));
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(20, 0, 20, 0);
    titleLayout->addWidget(caption);
    titleLayout->addStretch();
    titleLayout->addWidget(close);
    m_list->setObjectName(QStringLiteral("listView"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setStyleSheet(QStringLiteral("QListView{font:14px \"微软雅黑\";border:1px solid #dbdbdb;}"
                                         "QListView::item:selected{background:#ebecf0;color:#333333;}"));
    m_list->setModel(m_model);
    QPushButton *cancel = dialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消"), false);
    QPushButton *ok = dialogButton(this, QStringLiteral("btnOk"), QStringLiteral("确认"), true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 20);
    layout->addWidget(title);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 0);
    body->setSpacing(16);
    body->addWidget(m_list, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    connect(m_list, &QListView::clicked, this, &CAddFriendTo::itemClicked);
    connect(ok, &QPushButton::clicked, this, &CAddFriendTo::on_btnOk_clicked);
    connect(cancel, &QPushButton::clicked, this, &CAddFriendTo::on_btnCancel_clicked);
    connect(close, &QPushButton::clicked, this, &CAddFriendTo::on_btnCancel_clicked);
    loadGroups();
}

void CAddFriendTo::loadGroups()
{
    m_model->setHorizontalHeaderLabels({QString()});
    const QMap<qint64, TeamRelationData> groups = CUserManager::instance()->deviceAndFriendGroups();
    auto add = [this](const TeamRelationData &group) {
        auto *item = new QStandardItem(QStringLiteral("     ") + group.tname);
        item->setData(group.teamId, kGroupIdRole);
        item->setData(group.ttype, kGroupTypeRole);
        item->setSizeHint(QSize(0, 50));
        m_model->appendRow(item);
    };
    for (const TeamRelationData &group : groups) {
        if (group.ttype == kDefaultType) {
            add(group);
            m_selectedId = group.teamId;
            break;
        }
    }
    for (const TeamRelationData &group : groups) {
        if (group.ttype != kDefaultType && group.ttype != kStrangerType && group.ttype != kDeviceType
            && group.teamId != CUserManager::kNewFriendsGroupId)
            add(group);
    }
    for (const TeamRelationData &group : groups) {
        if (group.ttype == kStrangerType) {
            add(group);
            break;
        }
    }
    if (m_model->rowCount() == 0)
        return;
    m_list->setCurrentIndex(m_model->index(0, 0));
    // The highlighted row is the choice, also when it is not "我的好友".
    if (m_selectedId == 0)
        m_selectedId = m_model->index(0, 0).data(kGroupIdRole).toLongLong();
}

void CAddFriendTo::setLastRowShown(bool shown)
{
    const int rows = m_model->rowCount();
    if (shown || rows < 2)
        return;
    if (m_model->index(rows - 1, 0).data(kGroupTypeRole).toInt() == kStrangerType)
        m_model->removeRow(rows - 1);
}

void CAddFriendTo::itemClicked(const QModelIndex &index)
{
    m_selectedId = index.data(kGroupIdRole).toLongLong();
}

void CAddFriendTo::on_btnOk_clicked()
{
    emit signal_okclicked(m_selectedId);
    close();
}

void CAddFriendTo::on_btnCancel_clicked()
{
    close();
}

void CAddFriendTo::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    painter.end();
    QWidget::paintEvent(event);
}
