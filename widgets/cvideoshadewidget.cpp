/*
 * Switches one frameless window between a loading animation, an error text and a play button by
 * showing, hiding and restyling the same two labels. The caller picks the state; a press on the
 * picture label comes back as signal_play through the event filter.
 */
#include "cvideoshadewidget.h"
#include "ui_cvideoshadewidget.h"

#include <QEvent>
#include <QMovie>

CVideoShadeWidget::CVideoShadeWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CVideoShadeWidget)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowOpacity(1.0);
    setAttribute(Qt::WA_TranslucentBackground);
    m_movie = new QMovie(QStringLiteral(":/style/blue/videoloading.gif"), QByteArray(), this);
    ui->gifLabel->installEventFilter(this);
    ui->stackedWidget->setCurrentIndex(0);
}

CVideoShadeWidget::~CVideoShadeWidget()
{
    delete ui;
}

// Leaves the widget's own visibility to the caller, unlike showError().
void CVideoShadeWidget::showLoading()
{
    ui->gifLabel->show();
    ui->msgLabel->show();
    ui->msgLabel->setText(QStringLiteral("正在加载，请稍后..."));
    // Removes the play image that showPlayButton() leaves in the style sheet.
    ui->gifLabel->setStyleSheet(QStringLiteral("QLabel{image: none;}QLabel:hover{image: none;}"));
    ui->gifLabel->setMovie(m_movie);
    m_movie->start();
}

void CVideoShadeWidget::showError(const QString &text)
{
    show();
    ui->gifLabel->hide();
    ui->msgLabel->show();
    ui->msgLabel->setText(text);
}

void CVideoShadeWidget::hideLoading()
{
    hide();
    m_movie->stop();
}

void CVideoShadeWidget::showPlayButton()
{
    // Detaches the movie from the label without deleting it: this widget owns it, so showLoading()
    // can set it again.
    ui->gifLabel->clear();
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
