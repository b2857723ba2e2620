/*
 * Joins a graphics view, a scene and one graphics widget into a scroll area for ordinary widgets.
 * Cards pass through to the graphics widget's layout, which deletes them on removal. Each resize
 * sets a new content size, which wraps the cards anew, and the scroll bar's value tells when the
 * end is reached.
 */
#include "cscrollwidget.h"
#include "ui_cscrollwidget.h"

#include <widgets/cards/cgraphicswidget.h>

#include <QGraphicsScene>
#include <QScrollBar>

CScrollWidget::CScrollWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CScrollWidget)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CScrollWidget"));
    ui->setupUi(this);
    // Made without a parent, so the destructor has to delete it.
    m_scene = new QGraphicsScene;
    ui->graphicsView->setScene(m_scene);
    m_graphicsWidget = new CGraphicsWidget;
    m_scene->addItem(m_graphicsWidget);
    m_graphicsWidget->setScene(m_scene);

    ui->graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBar = ui->graphicsView->verticalScrollBar();
    m_scrollBar->setStyleSheet(QStringLiteral(
        "QScrollBar{background:transparent; width: 10px;}QScrollBar::handle{ background:lightgray; "
        "border:2px solid "
        "transparent; border-radius:5px; }QScrollBar::handle:hover{ background:gray; }QScrollBar::sub-line{ "
        "background:transparent; }QScrollBar::add-line{ background:transparent; }"));
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &CScrollWidget::onSliderChanged);
}

CScrollWidget::~CScrollWidget()
{
    // Deletes the graphics widget, its proxies and the cards first.
    ui->graphicsView->setScene(nullptr);
    m_scene->clear();
    delete m_scene;
    delete ui;
}

void CScrollWidget::addItemWidget(QWidget *widget, int index)
{
    m_graphicsWidget->addWidget(widget, index);
}

void CScrollWidget::clearItems()
{
    m_graphicsWidget->clearItems();
}

void CScrollWidget::removeItemWidget(QWidget *widget)
{
    // Deletes the card at once, not later, so the pointer must not be used afterwards; a widget
    // that is not held here is ignored.
    m_graphicsWidget->removeWidget(widget);
}

int CScrollWidget::itemCount() const
{
    return m_graphicsWidget->count();
}

void CScrollWidget::setSpacing(Qt::Orientations which, qreal value)
{
    m_graphicsWidget->setSpacing(which, value);
}

void CScrollWidget::setContentStyleSheet(const QString &styleSheet)
{
    ui->scrollAreaWidgetContents->setStyleSheet(styleSheet);
}

void CScrollWidget::onSliderChanged(int value)
{
    // With nothing to scroll the maximum is 0, and value 0 must not count as the end.
    if (value == m_scrollBar->maximum() && value > 0)
        emit reachedBottom();
}

void CScrollWidget::resizeEvent(QResizeEvent *event)
{
    // The content is 20 px smaller each way than this widget: 800 by 600 gives 780 by 580.
    m_graphicsWidget->setContentSize(QSizeF(width() - 20, height() - 20));
    QWidget::resizeEvent(event);
}
