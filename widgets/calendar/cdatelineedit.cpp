/*
 * Pairs a line edit with one calendar that is shown and hidden rather than created anew. A click
 * shows nothing until setupCalendar has run; a picked day goes through onSelectDate into m_date
 * and the text. Leaving the field or the calendar runs the same pointer test, which decides
 * whether the calendar closes. setDateText, setMinimumDate and onSetStartDate change the text
 * without touching m_date.
 */
#include "cdatelineedit.h"

#include <core/formathelpers.h>

#include <QCalendarWidget>
#include <QCursor>
#include <QMouseEvent>

CDateLineEdit::CDateLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setMouseTracking(true);
}

void CDateLineEdit::setupCalendar(QWidget *popupParent)
{
    m_popupParent = popupParent;
    const QDate today = serviceToday();
    setDate(today);
    m_calendar = new QCalendarWidget(popupParent);
    m_calendar->setGeometry(pos().x(), pos().y(), 200, 200);
    m_calendar->setMinimumDate(today);
    m_calendar->setMaximumDate(QDate(3000, 1, 1));
    m_calendar->setGridVisible(true);
    m_calendar->setNavigationBarVisible(true);
    m_calendar->setStyleSheet(QStringLiteral("QWidget{background-color: rgb(76, 175, 240);}"));
    m_calendar->hide();
    connect(m_calendar, &QCalendarWidget::clicked, this, &CDateLineEdit::onSelectDate);
    m_calendar->installEventFilter(this);
}

void CDateLineEdit::setDate(const QDate &date)
{
    m_date = date;
    setText(QString::asprintf("%4d-%02d-%02d", date.year(), date.month(), date.day()));
}

void CDateLineEdit::setDateText(const QString &text)
{
    setText(text);
}

void CDateLineEdit::setGridVisible(bool visible)
{
    if (m_calendar)
        m_calendar->setGridVisible(visible);
}

void CDateLineEdit::setMaximumDate(const QDate &date)
{
    if (m_calendar)
        m_calendar->setMaximumDate(date);
}

void CDateLineEdit::setMinimumDate(const QDate &date)
{
    if (m_calendar)
        m_calendar->setMinimumDate(date);
    setText(QString());
}

void CDateLineEdit::onSetStartDate(const QDate &startDate)
{
    // The start day itself is excluded: a start of 31 January makes 1 February the first day that
    // can be picked.
    const QDate first = startDate.addDays(1);
    if (m_calendar)
        m_calendar->setMinimumDate(first);
    setText(first.toString(Qt::TextDate));
}

void CDateLineEdit::onSelectDate()
{
    const QDate picked = m_calendar->selectedDate();
    setDate(picked);
    m_calendar->hide();
    emit clicked(picked);
}

void CDateLineEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_calendar) {
        // pos() is relative to the field's own parent, so the calendar lands under the field only
        // if popupParent has the same origin.
        m_calendar->move(pos().x(), pos().y() + height());
        m_calendar->show();
    }
    QLineEdit::mousePressEvent(event);
}

// Needs m_calendar to be set. With a calendar of 200 by 200, a pointer at (50, 100) from the
// field's corner keeps it open and one at (50, -5) hides it.
void CDateLineEdit::hideCalendarUnlessPointerOver()
{
    // The box tested has the calendar's size but is anchored at the field's
    // top-left corner.
    const QPoint p = mapFromGlobal(QCursor::pos());
    const bool inside = p.x() > 0 && p.x() < m_calendar->width() && p.y() > 0 && p.y() < m_calendar->height();
    if (!inside)
        m_calendar->hide();
}

void CDateLineEdit::leaveEvent(QEvent *event)
{
    if (m_calendar)
        hideCalendarUnlessPointerOver();
    QLineEdit::leaveEvent(event);
}

bool CDateLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_calendar && event->type() == QEvent::Leave) {
        hideCalendarUnlessPointerOver();
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

void CDateLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
}
