/*
 * Shows a text centred over the main window and hides it two seconds later. The constructor and
 * later calls share showMessage(), which sets text, size, position and timer but does not make the
 * widget visible; the caller does that.
 */
#include "ctipmessage.h"
#include "ui_ctipmessage.h"

#include <platform/windowlooks/translucency.h>
#include <widgets/cwidgetmanager.h>

CTipMessage::CTipMessage(const QString &text, QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CTipMessage)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    translucency::makeTranslucent(this);
    setModal(true);
    connect(&m_timer, &QTimer::timeout, this, &CTipMessage::onTimeOut);
    showMessage(text);
}

CTipMessage::~CTipMessage()
{
    delete ui;
}

void CTipMessage::showMessage(const QString &text)
{
    // Sized to the text first, so that it is centred as it will be shown.
    ui->label_2->setText(text);
    adjustSize();
    if (QWidget *mainWindow = CWidgetManager::instance()->mainWindow()) {
        move(mainWindow->pos()
            + QPoint((mainWindow->width() - width()) / 2, (mainWindow->height() - height()) / 2));
    }
    // Starting a running timer restarts it, so a message set 1.5 seconds after another still gets
    // its full two seconds.
    m_timer.start(2000);
}

QString CTipMessage::text() const
{
    return ui->label_2->text();
}

void CTipMessage::onTimeOut()
{
    m_timer.stop();
    // Hidden rather than closed, so that showMessage() can fill the same object again.
    hide();
}

void CTipMessage::paintEvent(QPaintEvent *event)
{
    paintShadowFrame(this, Qt::white);
    QWidget::paintEvent(event);
}
