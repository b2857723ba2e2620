/*
 * Switches one frameless window between its looks by showing, hiding and restyling two labels and
 * a spinner. showError also shows the window itself and hideLoading hides it, while showLoading
 * and showPlayButton change the contents alone, so for those two the window has to be shown
 * separately. A press on the middle label comes in through the event filter and goes out as
 * signal_play.
 */
#include "cvideoshadewidget.h"
#include "ui_cvideoshadewidget.h"

#include <platform/windowlooks/translucency.h>
#include <widgets/lists/cspinner.h>

#include <QEvent>
#include <QHBoxLayout>

CVideoShadeWidget::CVideoShadeWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CVideoShadeWidget)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowOpacity(1.0);
    translucency::makeTranslucent(this, Qt::black);
    // The spinner stands in the middle label, which the play button uses too.
    m_spinner = new CSpinner(40, ui->gifLabel);
    m_spinner->setColor(Qt::white);
    m_spinner->hide();
    auto *layout = new QHBoxLayout(ui->gifLabel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    ui->gifLabel->installEventFilter(this);
    ui->stackedWidget->setCurrentIndex(0);
}

CVideoShadeWidget::~CVideoShadeWidget()
{
    delete ui;
}

void CVideoShadeWidget::showLoading()
{
    ui->gifLabel->show();
    ui->msgLabel->show();
    ui->msgLabel->setText(QStringLiteral("正在加载，请稍后..."));
    // Takes off the play image that showPlayButton puts on this same label; otherwise it would
    // stand behind the spinner.
    ui->gifLabel->setStyleSheet(QStringLiteral("QLabel{image: none;}QLabel:hover{image: none;}"));
    m_spinner->show();
}

void CVideoShadeWidget::showError(const QString &text)
{
    show();
    // The spinner is a child of this label, so it disappears from the screen with it.
    ui->gifLabel->hide();
    ui->msgLabel->show();
    ui->msgLabel->setText(text);
}

void CVideoShadeWidget::hideLoading()
{
    hide();
    m_spinner->hide();
}

void CVideoShadeWidget::showPlayButton()
{
    ui->gifLabel->clear();
    m_spinner->hide();
    ui->gifLabel->show();
    ui->msgLabel->hide();
    ui->gifLabel->setStyleSheet(
        QStringLiteral("QLabel{image:url(:/style/blue/video/bofang.png);}"
                       "QLabel:hover{image:url(:/style/blue/video/bofang_active.png);}"));
}

bool CVideoShadeWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->gifLabel && event->type() == QEvent::MouseButtonPress) {
        emit signal_play();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
