/*
 * Adds an empty state to a date edit whose base class always holds some date. CDateEditPrivate
 * keeps the flag: the setters switch it, the getters return invalid values while it is on, and
 * painting and showing wipe any text the base class has written back. setupCalendarPopup makes
 * clicks on the text open the pop-up and watches the calendar for its closing. Qt's own getters
 * and setters are not virtual, so a call through a QDateEdit pointer bypasses the empty state.
 */
#include "cdateedit.h"
#include "calendarhelpers.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

class CDateEditPrivate
{
public:
    // The line edit is found by the object name Qt gives it inside a spin box. The lookup can
    // yield null, so the pointer is checked before use.
    explicit CDateEditPrivate(CDateEdit *edit)
        : q(edit)
        , lineEdit(edit->findChild<QLineEdit *>(QStringLiteral("qt_spinbox_lineedit")))
    {
    }

    // Enters or leaves the empty state; entering it clears the shown text.
    void setNull(bool empty)
    {
        null = empty;
        if (null)
            clearText();
    }

    // The text is cleared without telling the spin box: it would read the
    // empty text as a date of its own and report it.
    void clearText()
    {
        if (!lineEdit || lineEdit->text().isEmpty())
            return;
        const QSignalBlocker blocker(lineEdit);
        lineEdit->clear();
        lineEdit->update();
    }

    // Both flags count: after setNullable(false) the getters return the base class's date again,
    // even if null is still set.
    bool isEmpty() const { return null && nullable; }

    CDateEdit *q;
    bool null = false;
    bool nullable = false;
    QLineEdit *lineEdit;
};

CDateEdit::CDateEdit(QWidget *parent)
    : QDateEdit(parent)
    , d(new CDateEditPrivate(this))
{
    // The placeholder shows only while the line edit has no text, which is why the empty state
    // works by clearing it.
    if (d->lineEdit)
        d->lineEdit->setPlaceholderText(QStringLiteral("  -- -- --"));
}

CDateEdit::~CDateEdit()
{
    delete d;
}

void CDateEdit::setupCalendarPopup()
{
    if (d->lineEdit) {
        d->lineEdit->setReadOnly(true);
        d->lineEdit->setFocusPolicy(Qt::NoFocus);
        d->lineEdit->setCursor(Qt::PointingHandCursor);
        d->lineEdit->installEventFilter(this);
    }
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);

    // Qt returns null here unless the calendar pop-up is switched on and the display format has a
    // date part, so both must be set before this call. Otherwise there is no clear button and no
    // closing signal.
    m_calendar = calendarWidget();
    if (!m_calendar)
        return;
    auto *calendarLayout = qobject_cast<QVBoxLayout *>(m_calendar->layout());
    // Testing controlWidget keeps a second call from adding a second button row.
    if (calendarLayout && !controlWidget) {
        controlWidget = new QWidget(m_calendar);
        controlWidget->setObjectName(QStringLiteral("controlWidget"));
        controlWidget->setMinimumSize(0, 30);
        controlWidget->setStyleSheet(
            QStringLiteral("QWidget#controlWidget{background-color: rgb(255, 255, 255);}"));
        auto *hLayout = new QHBoxLayout(controlWidget);
        hLayout->setObjectName(QStringLiteral("hLayout"));
        hLayout->setSpacing(6);
        hLayout->setContentsMargins(0, 0, 0, 0);
        hLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        auto *clearButton = new QPushButton(QStringLiteral("清空"), controlWidget);
        clearButton->setObjectName(QStringLiteral("clearButton"));
        clearButton->setMinimumSize(60, 25);
        clearButton->setMaximumSize(60, 25);
        clearButton->setStyleSheet(
            QStringLiteral("QPushButton{background-color: rgb(255, 255, 255);border:1px solid #d6d6d6;}\n"
                           "QPushButton:hover{background-color: #f8f8f8;border:1px solid #d6d6d6;}"));
        hLayout->addWidget(clearButton);
        connect(clearButton, &QPushButton::clicked, this, &CDateEdit::onBtnClearClicked);
        calendarLayout->addWidget(controlWidget);
        m_calendar->setFixedHeight(240);
    }
    m_calendar->installEventFilter(this);
}

void CDateEdit::setNullable(bool nullable)
{
    d->nullable = nullable;
    update();
}

bool CDateEdit::isNullable() const
{
    return d->nullable;
}

bool CDateEdit::isEmpty() const
{
    return d->isEmpty();
}

QDate CDateEdit::date() const
{
    return d->isEmpty() ? QDate() : QDateEdit::date();
}

QDateTime CDateEdit::dateTime() const
{
    return d->isEmpty() ? QDateTime() : QDateEdit::dateTime();
}

QTime CDateEdit::time() const
{
    return d->isEmpty() ? QTime() : QDateEdit::time();
}

// The three setters share one rule. In a nullable edit an invalid value means empty: the base
// class keeps its old date, hidden by the getters, and no change signal is emitted. A valid value
// drops the flag before the base call, so listeners of the base class's change signals already
// read the new value.
void CDateEdit::setDateTime(const QDateTime &dateTime)
{
    if (d->nullable && !dateTime.isValid()) {
        d->setNull(true);
        return;
    }
    d->setNull(false);
    QDateEdit::setDateTime(dateTime);
}

void CDateEdit::setDate(const QDate &date)
{
    if (d->nullable && !date.isValid()) {
        d->setNull(true);
        return;
    }
    d->setNull(false);
    QDateEdit::setDate(date);
}

void CDateEdit::setTime(const QTime &time)
{
    if (d->nullable && !time.isValid()) {
        d->setNull(true);
        return;
    }
    d->setNull(false);
    QDateEdit::setTime(time);
}

void CDateEdit::onBtnClearClicked()
{
    // Emptied first, so that the Hide event caused by the next step reports the cleared value, an
    // invalid date in a nullable edit.
    setDate(QDate());
    if (m_calendar && m_calendar->parentWidget())
        m_calendar->parentWidget()->hide();
}

bool CDateEdit::event(QEvent *event)
{
    return QWidget::event(event);
}

bool CDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_calendar && event->type() == QEvent::Hide) {
        emit signal_calendarwidgethide(date());
    } else if (d->lineEdit && watched == d->lineEdit && event->type() == QEvent::MouseButtonPress) {
        // A click on the text opens the pop-up as a click on the arrow does.
        const QPoint corner(width() - 3, height() - 3);
        // The press is aimed 3 pixels inside the bottom right corner, (117, 27) in a field of 120
        // by 30, where the drop-down arrow is expected.
        QMouseEvent press(QEvent::MouseButtonPress, corner, mapToGlobal(corner), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &press);
    }
    return QDateEdit::eventFilter(watched, event);
}

void CDateEdit::mousePressEvent(QMouseEvent *event)
{
    // Read before the base class handles the press, which may open the pop-up. If it did, an empty
    // edit takes today's date and so is no longer empty when a day is picked; a press that opens
    // nothing leaves it empty.
    const bool wasEmpty = d->null;
    QDateEdit::mousePressEvent(event);
    if (d->nullable && wasEmpty && m_calendar && m_calendar->isVisible())
        setDate(calendar::today());
}

void CDateEdit::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls the page, never the date.
    event->ignore();
}

void CDateEdit::keyPressEvent(QKeyEvent *event)
{
    // A digit typed into an empty edit first sets today, then goes on to the base class as an edit
    // of that date.
    if (d->isEmpty() && event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9)
        setDate(calendar::today());
    if (d->isEmpty() && event->key() == Qt::Key_Tab) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    if (d->nullable && event->key() == Qt::Key_Backspace) {
        setDateTime(QDateTime());
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void CDateEdit::paintEvent(QPaintEvent *event)
{
    // The base class may rewrite the text from the date it still holds, so it is wiped again
    // before painting.
    if (d->null)
        d->clearText();
    QDateEdit::paintEvent(event);
}

void CDateEdit::showEvent(QShowEvent *event)
{
    QAbstractSpinBox::showEvent(event);
    if (d->null)
        d->clearText();
}

bool CDateEdit::focusNextPrevChild(bool next)
{
    if (d->isEmpty())
        return QWidget::focusNextPrevChild(next);
    return QDateEdit::focusNextPrevChild(next);
}

QValidator::State CDateEdit::validate(QString &input, int &pos) const
{
    // Empty text would not parse as a date; accepting it keeps the spin box from correcting it.
    if (d->isEmpty())
        return QValidator::Acceptable;
    return QDateEdit::validate(input, pos);
}

QSize CDateEdit::sizeHint() const
{
    return QDateEdit::sizeHint() + QSize(3, 0);
}

QSize CDateEdit::minimumSizeHint() const
{
    return QAbstractSpinBox::minimumSizeHint() + QSize(3, 0);
}
