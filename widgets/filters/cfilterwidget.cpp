/*
 * Links a clickable field to its drop-down list. The widget filters the events of four form
 * widgets, and a mouse release on one of them toggles the drop-down. A choice comes back through
 * onResponseCurrentChanged, which stores the id, refreshes the text and may pass it on.
 */
#include "cfilterwidget.h"
#include "ui_cfilterwidget.h"

#include <widgets/filters/cfliterselectwidget.h>

#include <QEvent>

CFilterWidget::CFilterWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CFilterWidget)
{
    ui->setupUi(this);
    ui->fliterwidget->installEventFilter(this);
    ui->labelText->installEventFilter(this);
    ui->labelIcon->installEventFilter(this);
    ui->page_2->installEventFilter(this);
    ui->stackedWidget->setCurrentIndex(0);
}

CFilterWidget::~CFilterWidget()
{
    // The drop-down has no parent to delete it; the QPointer is null if it is already gone, and
    // deleting null does nothing.
    delete m_selectWidget.data();
    delete ui;
}

void CFilterWidget::setSelectWidget(CFliterSelectWidget *dropDown)
{
    if (!dropDown)
        return;
    m_selectWidget = dropDown;
    m_filterType = dropDown->filterType();
    m_currentId = dropDown->currentId();
    ui->labelText->setElidedText(dropDown->displayText());
    connect(dropDown, &CFliterSelectWidget::signal_currentselectedchanged, this,
        &CFilterWidget::onResponseCurrentChanged);
}

void CFilterWidget::refreshSelectWidget()
{
    if (m_selectWidget)
        m_selectWidget->selectFirstItem();
}

void CFilterWidget::setCurrentPage(int index)
{
    if (index == 0 || index == 1)
        ui->stackedWidget->setCurrentIndex(index);
}

QString CFilterWidget::currentText() const
{
    return ui->labelText->toolTip();
}

// With `send` false the field follows the drop-down silently, without telling its listeners.
void CFilterWidget::onResponseCurrentChanged(qint64 id, bool send)
{
    if (!m_selectWidget)
        return;
    m_currentId = id;
    ui->labelText->setElidedText(m_selectWidget->displayText());
    if (send)
        emit signal_currentselectedchanged(m_filterType, id);
}

bool CFilterWidget::eventFilter(QObject *watched, QEvent *event)
{
    const bool ours = watched == ui->fliterwidget || watched == ui->labelText || watched == ui->labelIcon
        || watched == ui->page_2;
    if (!ours || event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    if (m_selectWidget) {
        if (m_selectWidget->isVisible()) {
            m_selectWidget->Hide();
        } else {
            // The drop-down is a top-level window and needs screen coordinates: under a 30 px high
            // field it opens 33 px below the field's top and 5 px to its left.
            m_selectWidget->move(mapToGlobal(QPoint(-5, height() + 3)));
            m_selectWidget->Show();
        }
    }
    // The release that opened or closed the drop-down goes no further.
    event->accept();
    return true;
}
