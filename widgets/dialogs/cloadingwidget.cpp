/*
 * Shows a frameless modal spinner and closes itself when its timer fires. initUi() has to run
 * before placeCentered(), which reads the spinner's diameter.
 */
#include "cloadingwidget.h"

#include <platform/windowlooks/translucency.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/lists/cspinner.h>

#include <QHBoxLayout>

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
    translucency::makeTranslucent(this);
    m_spinner = new CSpinner(32, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(&m_timer, &QTimer::timeout, this, &CLoadingWidget::onTimeOut);
    m_timer.start(120000);
}

void CLoadingWidget::placeCentered()
{
    setModal(true);
    // A diameter of 32 gives 32 + 32 = 64 in width and max(32, 32) = 32 in height.
    const QSize size(m_spinner->diameter() + m_extraWidth, qMax(m_spinner->diameter(), m_minHeight));
    setFixedSize(size);
    placeOnReference(this, m_anchor);
}

void CLoadingWidget::onTimeOut()
{
    // A QTimer repeats by default, so it is stopped before closing.
    m_timer.stop();
    close();
}
