#include <contacts/ccontactinfowidget.h>

#include <app/mainwindow/cmainwindow.h>
#include <data/cusermanager.h>
#include <projects/home/projectnavigate.h>
#include <widgets/clabel.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kCardStyle[] = "#CContactInfoWidget{background:#ffffff;}"
                          "#label_name{font:16px \"微软雅黑\";color:#333333;}"
                          "QLabel{font:14px \"微软雅黑\";color:rgb(102,102,102);}"
                          "#btnClose{border:none;image:url(:/style/blue/index/index_header_close.png);}"
                          "#btnClose:hover{image:url(:/style/blue/index/index_header_close_hover.png);}"
                          "#Btn_Chat{border:none;background:url(:/style/blue/contacts/"
                          "tongxunlu_data_icon_chat_n.png) no-repeat center;}"
                          "#Btn_Chat:hover{background:url(:/style/blue/contacts/"
                          "tongxunlu_data_icon_chat_h.png) no-repeat center;}";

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
    column->addWidget(m_chatButton, 0, Qt::AlignHCenter);

    auto *details = new QWidget(this);
    auto *form = new QFormLayout(details);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(16);
    m_account = addRow(details, "label_2", QStringLiteral("账号："), "label_account");
    m_occupation = addRow(details, "label_6", QStringLiteral("职业："), "label_zhiye");
    m_phone = addRow(details, "label_12", QStringLiteral("手机："), "label_phone");
    m_landline = addRow(details, "label_16", QStringLiteral("座机："), "label_zuoji");
    m_email = addRow(details, "label_18", QStringLiteral("邮箱："), "label_email");
    column->addWidget(details);
    column->addStretch(1);

    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_chatButton, &QPushButton::clicked, this, &CContactInfoWidget::onChatClicked);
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
}

void CContactInfoWidget::onChatClicked()
{
    if (m_chatByNavigation) {
        CMainWindow::navigateTo(projectnavigate::personChat(m_userId));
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
