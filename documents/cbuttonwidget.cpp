/*
 * Turns a press on the inner widget into the column's next sort state, shows it on the two arrows
 * and then reports it by signal.
 */
#include "cbuttonwidget.h"
#include "ui_cbuttonwidget.h"

#include <QEvent>
#include <QStyle>

namespace {

void showStatus(QWidget *arrow, bool active)
{
    arrow->setProperty("status", active ? QStringLiteral("active") : QStringLiteral("normal"));
    // A changed property doesn't restyle a widget by itself; polishing it again makes the style
    // sheet's property selectors apply.
    arrow->style()->unpolish(arrow);
    arrow->style()->polish(arrow);
}

} // namespace

CButtonWidget::CButtonWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CButtonWidget)
{
    ui->setupUi(this);
    setSortState(-1);
    ui->widget->installEventFilter(this);
}

CButtonWidget::~CButtonWidget() = default;

void CButtonWidget::setTitle(const QString &title)
{
    // The trailing spaces widen the caption; title() trims them off again.
    ui->label->setText(title + QStringLiteral("    "));
    // A caption set while hidden must not stay at the width of the last one.
    ui->label->ensurePolished();
    const int textWidth = ui->label->fontMetrics().horizontalAdvance(ui->label->text());
    ui->label->setMinimumWidth(textWidth);
    // The arrows add 10 to the width unless hidden, so hideSortArrows() should come before
    // setTitle().
    ui->widget->setMinimumWidth(textWidth + (ui->widget_px->isHidden() ? 0 : 10));
}

QString CButtonWidget::title() const
{
    return ui->label->text().trimmed();
}

void CButtonWidget::setKey(int key)
{
    m_key = key;
}

void CButtonWidget::setSortState(int state)
{
    m_sortState = state;
    if (state != -1)
        m_lastState = state;
    showStatus(ui->label_sx, state == 0);
    showStatus(ui->label_jx, state != -1 && state != 0);
    update();
}

void CButtonWidget::hideSortArrows()
{
    ui->widget_px->hide();
}

bool CButtonWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->widget && event->type() == QEvent::MouseButtonPress) {
        // From state 0 a press gives 1 and reports 0. An unsorted column returns to its last
        // state, or to 0 if it never had one.
        int next = 0;
        if (m_sortState == -1)
            next = m_lastState != -1 ? m_lastState : 0;
        else
            next = m_sortState == 0 ? 1 : 0;
        setSortState(next);
        emit signal_statechanged(m_key, next == 0 ? 1 : 0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
