#include <contacts/ccontactinfowidget.h>

#include <app/createdialogs/caddfriendwidget.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainpages/mainwindowhooks.h>
#include <core/cnavigatemanager.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kCardStyle[] = "#CContactInfoWidget{background:#ffffff;}"
                          "#label_name{font:16px \"微软雅黑\";color:#333333;}"
                          "QLabel,QComboBox{font:14px \"微软雅黑\";color:rgb(102,102,102);}"
                          "#btnClose{border:none;image:url(:/style/blue/index/index_header_close.png);}"
                          "#btnClose:hover{image:url(:/style/blue/index/index_header_close_hover.png);}"
                          "#Btn_Chat{border:none;background:url(:/style/blue/contacts/"
                          "tongxunlu_data_icon_chat_n.png) no-repeat center;}"
                          "#Btn_Chat:hover{background:url(:/style/blue/contacts/"
                          "tongxunlu_data_icon_chat_h.png) no-repeat center;}"
                          "#Btn_Add{border:none;background:url(:/style/blue/contacts/"
                          "tongxunlu_data_icon_add_n.png) no-repeat center;}"
                          "#Btn_Del{border:none;background:url(:/style/blue/contacts/"
                          "tongxunlu_data_icon_del_n.png) no-repeat center;}";

// The group box when it only shows where the person stands.
const char kFlatBoxStyle[] = "QComboBox::down-arrow{image:url(:);}QComboBox::down-arrow::hover{image:url(:);}"
                             "QComboBox{border:0px;}";
constexpr int kStrangersType = 3;

QString orNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("无") : text;
}

} // namespace

CContactInfoWidget::CContactInfoWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CContactInfoWidget"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    setModal(true);
    setFixedSize(360, 600);
    setStyleSheet(QString::fromUtf8(kCardStyle));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 30);
    column->setSpacing(14);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setFixedSize(24, 24);
    top->addWidget(close);
    column->addLayout(top);

    m_icon = new CLabel(this);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(80, 80);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignCenter);
    column->addWidget(m_name);
    m_chatButton = new QPushButton(this);
    m_chatButton->setObjectName(QStringLiteral("Btn_Chat"));
    m_chatButton->setFixedSize(22, 22);
    m_chatButton->setToolTip(QStringLiteral("发消息"));
    m_chatButton->setCursor(Qt::PointingHandCursor);
    m_addButton = new QPushButton(this);
    m_addButton->setObjectName(QStringLiteral("Btn_Add"));
    m_addButton->setFixedSize(22, 22);
    m_addButton->setToolTip(QStringLiteral("添加为好友"));
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->hide();
    m_deleteButton = new QPushButton(this);
    m_deleteButton->setObjectName(QStringLiteral("Btn_Del"));
    m_deleteButton->setFixedSize(22, 22);
    m_deleteButton->setToolTip(QStringLiteral("删除联系人"));
    m_deleteButton->setCursor(Qt::PointingHandCursor);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(24);
    buttons->addStretch(1);
    buttons->addWidget(m_chatButton);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch(1);
    column->addLayout(buttons);

    auto *details = new QWidget(this);
    auto *form = new QFormLayout(details);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(16);
    m_account = addRow(details, "label_2", QStringLiteral("账号："), "label_account");
    m_occupation = addRow(details, "label_6", QStringLiteral("职业："), "label_zhiye");
    m_phone = addRow(details, "label_12", QStringLiteral("手机："), "label_phone");
    m_landline = addRow(details, "label_16", QStringLiteral("座机："), "label_zuoji");
    m_email = addRow(details, "label_18", QStringLiteral("邮箱："), "label_email");
    auto *groupCaption = new QLabel(QStringLiteral("分组："), details);
    groupCaption->setObjectName(QStringLiteral("label_21"));
    m_groupBox = new QComboBox(details);
    m_groupBox->setObjectName(QStringLiteral("comBox_fenzu"));
    m_groupBox->addItem(QStringLiteral("我的好友"));
    form->addRow(groupCaption, m_groupBox);
    column->addWidget(details);
    column->addStretch(1);

    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_chatButton, &QPushButton::clicked, this, &CContactInfoWidget::onChatClicked);
    connect(m_addButton, &QPushButton::clicked, this, &CContactInfoWidget::onAddClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &CContactInfoWidget::onDeleteClicked);
    connect(m_groupBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CContactInfoWidget::onGroupChosen);
    connect(CUserManager::instance(), &CUserManager::signal_deleteFriendResult, this,
        &CContactInfoWidget::onDeleteAnswer);
    connect(CUserManager::instance(), &CUserManager::signal_request_failed, this,
        &CContactInfoWidget::onRequestFailed);
    connect(CUserManager::instance(), &CUserManager::signal_response_getpersoninfo, this,
        &CContactInfoWidget::onGetPersonInfo);
}

QLabel *CContactInfoWidget::addRow(
    QWidget *parent, const char *captionName, const QString &caption, const char *valueName)
{
    auto *captionLabel = new QLabel(caption, parent);
    captionLabel->setObjectName(QString::fromLatin1(captionName));
    auto *value = new QLabel(parent);
    value->setObjectName(QString::fromLatin1(valueName));
    // Texts of the person's own choosing stay plain text.
    value->setTextFormat(Qt::PlainText);
    static_cast<QFormLayout *>(parent->layout())->addRow(captionLabel, value);
    return value;
}

void CContactInfoWidget::setUserId(qint64 id)
{
    m_userId = id;
    m_icon->setUserId(id);
    PersonBean person;
    if (CUserManager::instance()->personById(id, person, true))
        showPerson(person);
    CUserManager::instance()->GetPersonInfo(id);
}

void CContactInfoWidget::onGetPersonInfo(qlonglong id)
{
    if (id != m_userId)
        return;
    PersonBean person;
    if (CUserManager::instance()->personById(id, person, true))
        showPerson(person);
}

void CContactInfoWidget::showPerson(const PersonBean &person)
{
    m_person = person;
    m_name->setText(orNone(person.displayName()));
    m_account->setText(person.username);
    m_occupation->setText(orNone(person.occupationName));
    m_occupation->setToolTip(person.occupationName);
    m_phone->setText(person.username);
    m_landline->setText(orNone(person.phone2));
    m_email->setText(orNone(person.email1));
    fillGroupBox();
}

void CContactInfoWidget::fillGroupBox()
{
    // Filling changes the current item: that is no move.
    m_filling = true;
    m_groupBox->clear();
    const auto showOnly = [this](const QString &name) {
        m_groupBox->clear();
        m_groupBox->addItem(name);
        m_groupBox->setStyleSheet(QString::fromLatin1(kFlatBoxStyle));
        m_groupBox->setEnabled(false);
    };
    CUserManager *users = CUserManager::instance();
    if (users->isCurrentUser(m_person.id)) {
        m_deleteButton->hide();
        m_addButton->hide();
        showOnly(QStringLiteral("无"));
        m_filling = false;
        return;
    }
    // Each entry keeps its group's id: two groups may share a name.
    QList<QPair<QString, qint64>> entries;
    bool member = false;
    // A copy: the manager's view changes with its next call.
    const QMap<qint64, TeamRelationData> groups = users->friendGroups();
    for (const TeamRelationData &group : groups) {
        const bool listed = group.memberIds.contains(m_person.id);
        if (group.ttype == kStrangersType) {
            if (!listed)
                continue;
            showOnly(group.tname);
            m_addButton->show();
            m_deleteButton->hide();
            m_filling = false;
            return;
        }
        if (listed) {
            member = true;
            entries.prepend(qMakePair(group.tname, group.teamId));
        } else {
            entries.append(qMakePair(group.tname, group.teamId));
        }
    }
    if (member) {
        m_groupBox->setStyleSheet(QString());
        m_groupBox->setEnabled(true);
        for (const auto &entry : entries)
            m_groupBox->addItem(entry.first, entry.second);
        m_addButton->hide();
        m_deleteButton->show();
    } else {
        showOnly(QStringLiteral("陌生人"));
        m_addButton->show();
        m_deleteButton->hide();
    }
    m_filling = false;
}

void CContactInfoWidget::onGroupChosen(int index)
{
    PersonBean person;
    if (m_filling || index < 0 || !CUserManager::instance()->personById(m_userId, person, true))
        return;
    const qint64 target = m_groupBox->itemData(index).toLongLong();
    if (target != person.contactGroupId)
        CUserManager::instance()->MoveFriend(person.contactGroupId, target, person.id);
}

void CContactInfoWidget::onAddClicked()
{
    PersonBean person;
    if (!CUserManager::instance()->personById(m_userId, person, true))
        return;
    auto *dialog = qobject_cast<CAddFriendWidget *>(
        ShowWidgetByName<CAddFriendWidget>(QStringLiteral("CAddFriendWidget"), QStringLiteral("添加好友")));
    if (!dialog)
        return;
    if (person.id == 1) {
        dialog->addPerson(person);
        return;
    }
    const QString account = person.phone1.isEmpty() ? person.username : person.phone1;
    if (!account.isEmpty())
        dialog->searchAccount(account, true);
}

void CContactInfoWidget::onDeleteClicked()
{
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除提醒")));
    if (!warn)
        return;
    warn->setMessage(QStringLiteral("删除后您将从对方的好友列表中清除，确认要删除？"));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CContactInfoWidget::onDeleteFriend);
}

void CContactInfoWidget::onDeleteFriend()
{
    PersonBean person;
    if (m_deleting || !CUserManager::instance()->personById(m_userId, person, true)
        || person.contactGroupId <= 0) {
        if (!m_deleting)
            close();
        return;
    }
    // The card waits for the service's answer before it tells the user.
    m_deleting = true;
    m_deleteButton->setEnabled(false);
    CUserManager::instance()->DeleteFriend(person.id, person.contactGroupId);
}

void CContactInfoWidget::onDeleteAnswer(qint64 personId, bool ok, const QString &message)
{
    if (!m_deleting || personId != m_userId)
        return;
    m_deleting = false;
    if (ok) {
        const mainwindowhooks::View *main = mainwindowhooks::view();
        if (main && (main->currentNavId() == 2 || main->currentNavId() == NavigateParam::kChat))
            dvz_comp::CSessionWindowHelper::HideSessionWindowFor(QString::number(m_userId).toStdString());
        CTools::showTip(QStringLiteral("删除成功"));
    } else {
        CTools::showTip(message.isEmpty() ? QStringLiteral("删除失败") : message);
    }
    close();
}

void CContactInfoWidget::onRequestFailed(int type, const QVariant &tag, int code)
{
    Q_UNUSED(code)
    if (!m_deleting || type != MethodType_DeleteFriend || tag.toLongLong() != m_userId)
        return;
    m_deleting = false;
    CTools::showTip(QStringLiteral("删除失败"));
    close();
}

void CContactInfoWidget::onChatClicked()
{
    if (m_chatByNavigation) {
        navigate::to(navigate::chatWith(m_userId));
    } else {
        emit signal_chatclicked();
    }
    close();
}

void CContactInfoWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xdb, 0xdb, 0xdb));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
