/*
 * Turns key presses into synthetic left clicks for widgets that have only mouse handlers. One
 * event filter sits on a single widget and answers Space; the other, MenuRowKeys, watches a menu
 * with its child widgets and keeps an index into the rows. Both end in click(), which sends a
 * press and a release straight to the widget. The mark of the current row is a dynamic property,
 * so a change of it needs the row polished again.
 */
#include "keyclicks.h"

#include "focusring.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QWidget>

namespace {

const char kCurrent[] = "current";

// Space on a pressable widget.
class SpacePress : public QObject
{
    Q_OBJECT
public:
    explicit SpacePress(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier)
            return false;
        // A held key repeats: the repeats are swallowed below without a click, so one long press
        // of Space clicks once.
        if (!key->isAutoRepeat())
            keyclicks::click(static_cast<QWidget *>(watched));
        return true;
    }
};

} // namespace

namespace keyclicks {

void markCurrent(QWidget *row, bool current)
{
    // An unset property reads as false, so taking the mark off a row that never had it costs no
    // new polish.
    if (!row || row->property(kCurrent).toBool() == current)
        return;
    row->setProperty(kCurrent, current);
    // The style sheet reads the property when the row is polished.
    row->style()->unpolish(row);
    row->style()->polish(row);
    row->update();
}

void click(QWidget *widget)
{
    if (!widget)
        return;
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local.toPoint());
    // sendEvent() runs the handlers before it returns, so the widget can be gone by the next line;
    // the QPointer turns null then.
    const QPointer<QWidget> target(widget);
    QMouseEvent press(
        QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    // The press may have ended the widget (a row that closed its menu).
    if (!target)
        return;
    // The button is already up in a release: button() names the left one while buttons() is empty.
    QMouseEvent release(
        QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

void makePressable(QWidget *widget)
{
    // The filter, a direct child, doubles as the sign that the widget was prepared before. Finding
    // it by type needs the Q_OBJECT in SpacePress.
    if (!widget || widget->findChild<SpacePress *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    widget->setFocusPolicy(Qt::StrongFocus);
    new SpacePress(widget);
    focusring::follow(widget);
}

} // namespace keyclicks

MenuRowKeys::MenuRowKeys(QWidget *menu, const QList<QWidget *> &rows)
    : QObject(menu)
    , m_menu(menu)
{
    for (QWidget *row : rows)
        m_rows.append(row);
    // The children are listed once, here, so the menu has to be filled before this object is made.
    menu->installEventFilter(this);
    // A button of the menu that holds the keyboard takes the arrows for
    // itself (its focus moves): the menu's keys are read there first.
    for (QWidget *child : menu->findChildren<QWidget *>())
        child->installEventFilter(this);
}

QWidget *MenuRowKeys::currentRow() const
{
    return m_current >= 0 && m_current < m_rows.size() ? m_rows.at(m_current).data() : nullptr;
}

int MenuRowKeys::shownRow(int from, int step) const
{
    // A start outside the rows gives -1 at once, which is how a step past either end is told.
    for (int row = from; row >= 0 && row < m_rows.size(); row += step) {
        if (m_rows.at(row) && m_rows.at(row)->isVisible())
            return row;
    }
    return -1;
}

void MenuRowKeys::setCurrent(int row)
{
    // With -1 the current row stays, so Down on the last shown row does not wrap or clear the
    // mark.
    if (row < 0)
        return;
    keyclicks::markCurrent(currentRow(), false);
    m_current = row;
    keyclicks::markCurrent(currentRow(), true);
}

bool MenuRowKeys::eventFilter(QObject *watched, QEvent *event)
{
    // The children share this filter, so only the menu's own showing and hiding may reset the row.
    if (watched == m_menu && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        keyclicks::markCurrent(currentRow(), false);
        m_current = -1;
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int last = m_rows.size() - 1;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Down:
        // With row 1 hidden and row 0 current, the search starts at 1, passes it and stops at 2.
        setCurrent(m_current < 0 ? shownRow(0, 1) : shownRow(m_current + 1, 1));
        return true;
    case Qt::Key_Up:
        setCurrent(m_current < 0 ? shownRow(last, -1) : shownRow(m_current - 1, -1));
        return true;
    case Qt::Key_Home:
        setCurrent(shownRow(0, 1));
        return true;
    case Qt::Key_End:
        setCurrent(shownRow(last, -1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Without a row walked to, the key is the focused button's.
        if (!currentRow())
            return false;
        keyclicks::click(currentRow());
        return true;
    default:
        return false;
    }
}

#include "keyclicks.moc"
