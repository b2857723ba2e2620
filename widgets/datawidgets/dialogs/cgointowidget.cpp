/*
 * Runs a modal notice whose close timer starts in the constructor and is stopped once a person in
 * charge is named. The button's caption decides what a click does: with the contact caption it
 * first navigates to the chat, and in either case it emits signal_clicked and closes. The
 * navigation goes through one replaceable function shared by all notices.
 */
#include "cgointowidget.h"
#include "ui_cgointowidget.h"

#include <core/cnavigatemanager.h>
#include <data/organisation/cusermanager.h>
#include <platform/windowlooks/translucency.h>

#include <QTimer>

namespace {

CGoIntoWidget::Navigator &navigator()
{
    static CGoIntoWidget::Navigator function = [](const NavigateParam &param) { navigate::to(param); };
    return function;
}

} // namespace

const QString &CGoIntoWidget::contactButtonText()
{
    static const QString text = QStringLiteral("联系负责人");
    return text;
}

void CGoIntoWidget::setNavigator(Navigator function)
{
    // An empty function restores the default, so the button handler never calls an empty
    // std::function.
    navigator() = function ? std::move(function) : [](const NavigateParam &param) { navigate::to(param); };
}

CGoIntoWidget::CGoIntoWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CGoIntoWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    translucency::makeTranslucent(this);
    setModal(true);
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &CGoIntoWidget::onClose);
    // Runs from construction, 3 * 1000 = 3000 ms, not from the moment the notice is shown.
    m_closeTimer->start(kCloseDelaySeconds * 1000);
}

CGoIntoWidget::~CGoIntoWidget()
{
    delete ui;
}

void CGoIntoWidget::setMessage(const QString &text, const QString &style)
{
    ui->label_3->setText(text);
    // Without a style the icon and the button stay as they are, including a contact caption set by
    // an earlier call.
    if (style.isEmpty())
        return;
    ui->label_2->setStyleSheet(style);
    ui->Btn_Create->setText(contactButtonText());
}

void CGoIntoWidget::setOwnerId(qint64 personId)
{
    m_ownerId = personId;
    m_closeTimer->stop();
    PersonBean person;
    // The record found is not used here; the lookup only decides whether the person has to be
    // requested, so that the data is on its way before the chat opens.
    if (!CUserManager::instance()->personById(personId, person, true))
        CUserManager::instance()->GetPersonInfo(personId);
}

void CGoIntoWidget::setAutoClose(bool on)
{
    // Starting a running timer restarts it with the full delay.
    if (on)
        m_closeTimer->start(kCloseDelaySeconds * 1000);
    else
        m_closeTimer->stop();
}

QString CGoIntoWidget::message() const
{
    return ui->label_3->text();
}

QString CGoIntoWidget::buttonText() const
{
    return ui->Btn_Create->text();
}

void CGoIntoWidget::on_Btn_Create_clicked()
{
    // The caption is the only mark of a contact notice, so setMessage and this test must use the
    // same text.
    if (ui->Btn_Create->text() == contactButtonText()) {
        // The conversation with the person on the contacts page.
        navigator()(navigate::chatWith(m_ownerId));
    }
    emit signal_clicked();
    close();
}

void CGoIntoWidget::on_btnClose_clicked()
{
    emit signal_close();
    close();
}

// Closing by the timer emits neither signal_clicked nor signal_close.
void CGoIntoWidget::onClose()
{
    close();
}

void CGoIntoWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    paintShadowFrame(this, Qt::black);
}
