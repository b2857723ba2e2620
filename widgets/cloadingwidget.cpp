/*
 * Shows a modal, frameless, always-on-top animation placed relative to the anchor widget. The
 * constructor builds the label and starts the movie, then fixes the size and position from them.
 * If nobody closes the dialog earlier, its timer does.
 */
#include "cloadingwidget.h"

#include <widgets/ctippopwidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>

CLoadingWidget::CLoadingWidget(QWidget *anchor)
    : QDialog(nullptr)
    , m_anchor(anchor)
{
    initUi();
    placeCentered();
}

void CLoadingWidget::initUi()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_movie = new QMovie(QStringLiteral(":/style/blue/tubiaobuchong/loading_icon32.gif"), QByteArray(), this);
    m_label->setMovie(m_movie);
    m_movie->start();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    connect(&m_timer, &QTimer::timeout, this, &CLoadingWidget::onTimeOut);
    // Two minutes, counted from construction and not from the moment the dialog is shown.
    m_timer.start(120000);
}

void CLoadingWidget::placeCentered()
{
    setModal(true);
    // The label is measured with the running movie in it, so initUi must come first; the extra
    // width is added to that measure. Equal minimum and maximum then lock the dialog's size before
    // it is positioned.
    m_label->adjustSize();
    m_label->setMinimumSize(m_label->width() + m_extraWidth, m_minHeight);
    m_label->adjustSize();
    setMinimumSize(m_label->size());
    setMaximumSize(m_label->size());
    resize(m_label->size());
    placeOnReference(this, m_anchor);
}

void CLoadingWidget::onTimeOut()
{
    // The timer repeats, so without the stop it would call close() again every two minutes.
    m_timer.stop();
    close();
}
