/*
 * Shows the mail settings held by CEmailManager and sends the member's changes to it. The page
 * keeps no copy: showing it requests the settings, and the manager's signal makes the labels,
 * buttons and switches redraw from the manager's data. Changes take the other direction, through
 * the binding dialog, the unbind confirmation or a switch. A switch has already moved when its
 * request goes out, so a refusal or a failed request has to set both back from the manager.
 */
#include <apps/mail/ctjyxwidget.h>
#include <apps/mail/cyjtzpage.h>

#include <core/methodtype.h>
#include <data/organisation/cemailmanager.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Puts the file name into the picture path, so switchStyle("xmmb_open.png") yields a borderless
// button with that picture centred as its background.
QString switchStyle(const char *picture)
{
    return QStringLiteral(
        "QPushButton{border:0px; background-image: url(:/style/blue/Project_details_file/%1); "
        "background-position: center; background-repeat: no-repeat;}")
        .arg(QLatin1String(picture));
}

const QString kButtonStyle = QStringLiteral("QPushButton{background: white; border: 1px solid #409cf2; "
                                            "color: #409cf2; font: 14px \"微软雅黑\"; border-radius: 2px;}"
                                            "QPushButton:hover{background: #f0faff;}");

} // namespace

CYjtzPage::CYjtzPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CYjtzPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_bak"));
    background->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the colour to this widget; a bare rule would cascade to the white
    // panel and its labels.
    background->setStyleSheet(QStringLiteral("QWidget#widget_bak{background-color: rgb(248, 248, 248);}"));
    outer->addWidget(background);
    auto *backgroundColumn = new QVBoxLayout(background);
    backgroundColumn->setContentsMargins(20, 12, 20, 20);
    auto *panel = new QWidget(background);
    panel->setObjectName(QStringLiteral("widget_yjtz"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // Selected by id for the same reason: otherwise each child widget would draw this border too.
    panel->setStyleSheet(QStringLiteral("QWidget#widget_yjtz{background-color: white; "
                                        "border: 1px solid rgba(0, 0, 0, 20);}"));
    backgroundColumn->addWidget(panel);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(40, 30, 40, 30);
    column->setSpacing(20);

    auto *heading = new QLabel(QStringLiteral("绑定邮箱"), panel);
    heading->setObjectName(QStringLiteral("label_bdyx"));
    heading->setStyleSheet(QStringLiteral("font: 16px \"微软雅黑\"; color: #333333;"));
    column->addWidget(heading);

    auto *addressRow = new QHBoxLayout;
    addressRow->setSpacing(16);
    auto *caption = new QLabel(QStringLiteral("邮箱账号"), panel);
    caption->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #666666;"));
    // This text stands until the first answer arrives; refreshEmailSetting() then replaces it or
    // sets it again.
    m_email = new QLabel(QStringLiteral("当前无绑定邮箱"), panel);
    m_email->setObjectName(QStringLiteral("label_email"));
    m_email->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #333333;"));
    // Room for the longest address the binding dialog takes.
    m_email->setMinimumWidth(260);
    m_bind = new QPushButton(QStringLiteral("添加"), panel);
    m_bind->setObjectName(QStringLiteral("btnTjyx"));
    m_bind->setFixedSize(70, 30);
    m_bind->setCursor(Qt::PointingHandCursor);
    m_bind->setStyleSheet(kButtonStyle);
    m_unbind = new QPushButton(QStringLiteral("解绑"), panel);
    m_unbind->setObjectName(QStringLiteral("btnJb"));
    m_unbind->setFixedSize(70, 30);
    m_unbind->setCursor(Qt::PointingHandCursor);
    m_unbind->setStyleSheet(kButtonStyle);
    addressRow->addWidget(caption);
    addressRow->addWidget(m_email);
    addressRow->addSpacing(10);
    addressRow->addWidget(m_bind);
    addressRow->addWidget(m_unbind);
    addressRow->addStretch();
    column->addLayout(addressRow);

    // Both switches sit in one container, so refreshEmailSetting() can hide or show them with a
    // single call.
    m_notices = new QWidget(panel);
    m_notices->setObjectName(QStringLiteral("widget_tzsz"));
    auto *noticeColumn = new QVBoxLayout(m_notices);
    noticeColumn->setContentsMargins(0, 10, 0, 0);
    noticeColumn->setSpacing(18);
    auto *noticeHeading = new QLabel(QStringLiteral("通知设置"), m_notices);
    noticeHeading->setStyleSheet(QStringLiteral("font: 16px \"微软雅黑\"; color: #333333;"));
    noticeColumn->addWidget(noticeHeading);
    noticeColumn->addWidget(addNoticeRow(m_notices, &m_company, "btnJsgsxx", QStringLiteral("接收公司信息"),
        QStringLiteral("和我相关的人员变动、审批、公盘提醒消息")));
    noticeColumn->addWidget(addNoticeRow(m_notices, &m_work, "btnJsgztz", QStringLiteral("接收工作通知"),
        QStringLiteral("和我相关的项目、任务的变化通知")));
    column->addWidget(m_notices);
    column->addStretch();

    connect(m_bind, &QPushButton::clicked, this, &CYjtzPage::onBtnTjyxClicked);
    connect(m_unbind, &QPushButton::clicked, this, &CYjtzPage::onBtnJbClicked);
    CEmailManager *manager = CEmailManager::instance();
    // Connected here once, so the page also redraws for answers to requests it did not send
    // itself, as long as the manager announces them.
    connect(manager, &CEmailManager::signal_getemailsetting, this, &CYjtzPage::onResponseGetEmailSetting);
    connect(manager, &CEmailManager::signal_emailrefused, this, &CYjtzPage::onRefused);
    connect(manager, &CEmailManager::signal_request_failed, this, &CYjtzPage::onRequestFailed);
}

// Builds one notice row: caption and switch on a line, the description below. The new switch is
// written through `button`, which lets the constructor fill m_company and m_work with the same
// code. The row is returned without being placed; the caller adds it to its layout.
QWidget *CYjtzPage::addNoticeRow(QWidget *parent, CStateButton **button, const char *name,
    const QString &label, const QString &description)
{
    auto *row = new QWidget(parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *line = new QHBoxLayout;
    line->setSpacing(16);
    auto *text = new QLabel(label, row);
    text->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #333333;"));
    *button = new CStateButton(row);
    (*button)->setObjectName(QLatin1String(name));
    (*button)->setFixedSize(44, 22);
    (*button)->setCursor(Qt::PointingHandCursor);
    (*button)->setStateStyle(0, switchStyle("xmmb_close.png"), QString());
    (*button)->setStateStyle(1, switchStyle("xmmb_open.png"), QString());
    (*button)->setState(1);
    line->addWidget(text);
    line->addWidget(*button);
    line->addStretch();
    auto *hint = new QLabel(description, row);
    hint->setStyleSheet(QStringLiteral("font: 12px \"微软雅黑\"; color: #999999;"));
    column->addLayout(line);
    column->addWidget(hint);
    // Connected only after the initial setState(1), so building a row cannot send an update. The
    // slot reads both switches, and m_work is still null while the first row is built.
    connect(*button, &CStateButton::signal_statechanged, this, &CYjtzPage::onBtnTzszClicked);
    return row;
}

// Only sends the request; the page keeps its present look until onResponseGetEmailSetting() runs.
// The page has no sub pages, so the index has no effect.
void CYjtzPage::showPage(int subIndex)
{
    Q_UNUSED(subIndex)
    CEmailManager::instance()->GetEmailSetting();
}

// Redraws whatever the flag says: the manager's data is the only source, so after a failure the
// page shows what the manager still holds.
void CYjtzPage::onResponseGetEmailSetting(bool success)
{
    Q_UNUSED(success)
    refreshEmailSetting();
}

void CYjtzPage::restoreSwitches()
{
    const EmailSetting setting = *CEmailManager::instance()->emailSetting();
    // Maps any non-zero value to state 1, the open picture, and zero to state 0; a value of 2 also
    // shows as on.
    m_company->setState(setting.receiveComMail != 0 ? 1 : 0);
    m_work->setState(setting.receiveWorkMail != 0 ? 1 : 0);
}

void CYjtzPage::refreshEmailSetting()
{
    const EmailSetting setting = *CEmailManager::instance()->emailSetting();
    // An empty address means that none is bound. The switches are left as they are, since their
    // block is hidden; restoreSwitches() sets them before control returns once an address is
    // present.
    if (setting.email.isEmpty()) {
        m_email->setText(QStringLiteral("当前无绑定邮箱"));
        m_unbind->hide();
        m_bind->setText(QStringLiteral("添加"));
        m_notices->hide();
        return;
    }
    m_email->setText(setting.email);
    m_unbind->show();
    m_bind->setText(QStringLiteral("修改"));
    m_notices->show();
    restoreSwitches();
}

void CYjtzPage::onBtnTjyxClicked()
{
    // The cast yields null when no dialog of this type comes back, and the prefill is then
    // skipped. With no address bound, the field is set to an empty text.
    auto *dialog = qobject_cast<CTjyxWidget *>(ShowWidgetByName<CTjyxWidget>(QStringLiteral("CTjyxWidget")));
    if (dialog)
        dialog->setEmail(CEmailManager::instance()->emailSetting()->email);
}

void CYjtzPage::onBtnJbClicked()
{
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("解绑邮箱")));
    if (!warn)
        return;
    // Nothing is unbound yet: the request goes out in onJbSelected(), after the warning's ok
    // signal.
    warn->setMessage(QStringLiteral("您即将解绑邮箱，解绑后该邮箱将无法接收系统的通知消息"));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CYjtzPage::onJbSelected);
}

void CYjtzPage::onJbSelected()
{
    // Unbinding uses the same call as binding, with an empty address. The labels change when the
    // manager announces new settings, not here.
    CEmailManager::instance()->UpdateEmail(QString());
}

// Sends the state of both switches because the call takes the pair; the changed switch's own state
// is therefore not needed. Turning off only the work notices sends 1 and 0.
void CYjtzPage::onBtnTzszClicked(ButtonState state)
{
    Q_UNUSED(state)
    CEmailManager::instance()->UpdateRecvMailNotice(m_company->state(), m_work->state());
}

// Handles refusals of both kinds of change. Only a refused notice change has moved something on
// the page, so only that one is rolled back; for an address the label still shows the manager's
// value.
void CYjtzPage::onRefused(int type, const QString &message)
{
    const bool notices = type == MethodType_ChangeEmailNotice;
    if (notices)
        restoreSwitches();
    // The service's own message goes first; the fixed texts fill in when it is empty.
    if (!message.isEmpty())
        CTools::showTip(message);
    else
        CTools::showTip(notices ? QStringLiteral("修改通知设置失败") : QStringLiteral("绑定邮箱失败"));
}

// Covers a notice request that failed instead of being refused. Other types return early because
// they leave no switch out of step with the manager.
void CYjtzPage::onRequestFailed(int type, const QVariant &tag, int code)
{
    Q_UNUSED(tag)
    Q_UNUSED(code)
    if (type != MethodType_ChangeEmailNotice)
        return;
    restoreSwitches();
    CTools::showTip(QStringLiteral("网络异常，请稍后重试"));
}
