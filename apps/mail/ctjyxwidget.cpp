/*
 * Mails a random code to the typed address and binds that address only when the same code is typed
 * back. A send stores the code, its address and the mail's ticket, then starts a one-second timer
 * that keeps the send button disabled. The button is released when the countdown runs out, or
 * earlier by a failure report with the same ticket, which also voids the code. Confirming compares
 * the fields with the stored pair and hands the address to CEmailManager.
 */
#include <apps/mail/ctjyxwidget.h>
#include <apps/templates/templateforms.h>

#include <core/methodtype.h>
#include <data/organisation/cemailmanager.h>
#include <data/requestended.h>
#include <widgets/ctools.h>
#include <widgets/inputs/wholecharacters.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kFieldStyle = QStringLiteral("QLineEdit{border: 1px solid #dbdbdb; font: 14px \"微软雅黑\"; "
                                           "padding-left: 8px;}QLineEdit:hover{border-color: #409cf2;}");
// The disabled rule greys the button during the countdown, so the slots only switch setEnabled()
// and the text.
const QString kSendStyle = QStringLiteral("QPushButton{background: white; border: 1px solid #409cf2; "
                                          "color: #409cf2; font: 14px \"微软雅黑\"; border-radius: 2px;}"
                                          "QPushButton:disabled{color: #999999; border-color: #dbdbdb;}");

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #666666;"));
    return label;
}

} // namespace

CTjyxWidget::CTjyxWidget(QWidget *parent)
    : CUserDialog(parent)
    , m_timer(new QTimer)
{
    setObjectName(QStringLiteral("CTjyxWidget"));
    setFixedSize(600, 310);
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    templateforms::addTitleBar(this, column, QStringLiteral("绑定邮箱"));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(40, 36, 40, 20);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(20);
    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("emailLineEdit"));
    m_email->setPlaceholderText(QStringLiteral("请输入邮箱名称"));
    // The limit holds for setText() too, so setEmail() puts at most kMaxLength characters here.
    m_email->setMaxLength(kMaxLength);
    keepWholeCharacters(m_email);
    m_email->setFixedHeight(38);
    m_email->setStyleSheet(kFieldStyle);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("yzmLineEdit"));
    m_code->setPlaceholderText(QStringLiteral("验证码"));
    m_code->setMaxLength(kMaxLength);
    keepWholeCharacters(m_code);
    m_code->setFixedHeight(38);
    m_code->setStyleSheet(kFieldStyle);
    m_send = new QPushButton(QStringLiteral("发送验证码"), this);
    m_send->setObjectName(QStringLiteral("btnFsyzm"));
    m_send->setFixedSize(130, 38);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setStyleSheet(kSendStyle);
    grid->addWidget(fieldLabel(QStringLiteral("邮箱名"), this), 0, 0);
    grid->addWidget(m_email, 0, 1, 1, 2);
    grid->addWidget(fieldLabel(QStringLiteral("验证码"), this), 1, 0);
    grid->addWidget(m_code, 1, 1);
    grid->addWidget(m_send, 1, 2);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addStretch();
    QPushButton *cancel = nullptr;
    // The helper fills both pointers, so the connects below must come after it.
    templateforms::addButtonRow(this, column, &cancel, &m_ok);

    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ok, &QPushButton::clicked, this, &CTjyxWidget::onOkBtnClicked);
    connect(m_send, &QPushButton::clicked, this, &CTjyxWidget::onBtnFsyzmClicked);
    connect(m_timer, &QTimer::timeout, this, &CTjyxWidget::onUpdateTimeOut);
    // A code whose mail was refused or got no answer never arrives: the
    // countdown ends and the button asks again at once.
    datarequest::onRequestEnded(
        CEmailManager::instance(), this, [this](int type, const QVariant &tag, const QString &message) {
            // All three tests are needed. The manager reports other request types as well; without
            // a running countdown there is no blocked button to release; and a late failure of an
            // earlier mail must not void the newer code, as when ticket 5 fails while m_sendTicket
            // is 6.
            if (type != MethodType_SendEmail || !m_timer->isActive() || tag.toLongLong() != m_sendTicket)
                return;
            // With no stored code, onOkBtnClicked() refuses whatever is typed until a new one is
            // sent.
            m_sentCode.clear();
            m_timer->stop();
            m_countdown = kCountdownSeconds;
            m_send->setEnabled(true);
            m_send->setText(QStringLiteral("发送验证码"));
            CTools::showTip(message.isEmpty() ? QStringLiteral("验证码发送失败，请稍后重试") : message);
        });
}

CTjyxWidget::~CTjyxWidget()
{
    // The timer was created without a parent, so nothing else frees it; deleting it also ends a
    // running countdown.
    delete m_timer;
}

void CTjyxWidget::setEmail(const QString &address)
{
    m_email->setText(address);
}

bool CTjyxWidget::isAcceptedAddress(const QString &trimmed)
{
    return trimmed.indexOf(QLatin1Char('@')) >= 1 && trimmed.indexOf(QLatin1Char('.')) >= 1;
}

// An empty result can only mean failure, since an accepted address has at least its two signs. The
// tip is already shown then, so callers just return.
QString CTjyxWidget::checkedAddress() const
{
    const QString address = m_email->text().trimmed();
    if (isAcceptedAddress(address))
        return address;
    CTools::showTip(QStringLiteral("请输入正确的邮箱"));
    return QString();
}

void CTjyxWidget::onBtnFsyzmClicked()
{
    const QString address = checkedAddress();
    if (address.isEmpty())
        return;
    QString code;
    // Draws each digit from 0 to 9 by itself and keeps the code as text, so leading zeros survive:
    // "004271" stays six characters long and is compared as such.
    for (int i = 0; i < 6; ++i)
        code.append(QChar(u'0' + int(QRandomGenerator::system()->bounded(10))));
    // A new code replaces the one before, for this address only.
    m_sentCode = code;
    // Kept beside the code so that editing the address field after the send makes the confirmation
    // fail.
    m_sentAddress = address;
    // The ticket is what the failure handler in the constructor compares with the report's tag.
    m_sendTicket = CEmailManager::instance()->SendEmail(
        {address}, QStringLiteral("邮箱绑定"), QStringLiteral("验证码：") + code);
    m_countdown = kCountdownSeconds;
    m_send->setEnabled(false);
    m_send->setText(QStringLiteral("发送成功(%1s)").arg(m_countdown));
    m_timer->start(1000);
}

// Runs once a second: the first tick shows 59 and the sixtieth reaches 0 and releases the button.
// Only the resend block ends here; the stored code still counts.
void CTjyxWidget::onUpdateTimeOut()
{
    --m_countdown;
    m_send->setText(QStringLiteral("发送成功(%1s)").arg(m_countdown));
    if (m_countdown > 0)
        return;
    // Back to the full value, so secondsLeft() reads 60 whenever no countdown runs.
    m_countdown = kCountdownSeconds;
    m_timer->stop();
    m_send->setEnabled(true);
    m_send->setText(QStringLiteral("发送验证码"));
}

void CTjyxWidget::onOkBtnClicked()
{
    const QString address = checkedAddress();
    if (address.isEmpty())
        return;
    const QString typed = m_code->text().trimmed();
    if (typed.isEmpty()) {
        CTools::showTip(QStringLiteral("请输入验证码"));
        return;
    }
    if (m_sentCode.isEmpty() || typed != m_sentCode || address != m_sentAddress) {
        CTools::showTip(QStringLiteral("验证码错误"));
        return;
    }
    // The dialog closes without waiting for the answer; CYjtzPage hears of a refusal through the
    // manager's signals.
    CEmailManager::instance()->UpdateEmail(address);
    close();
}
