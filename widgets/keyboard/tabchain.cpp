/*
 * Builds the list of Tab stops by walking the form's layouts and then the children no layout
 * holds, and moves the focus along it. Walk gathers stops in m_stops, while m_seen keeps a widget
 * reached by both ways from being counted twice. A last pass thins each set of radio buttons to
 * one. Nothing is kept between calls, so move() sees the form as it is at that moment.
 */
#include "tabchain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace {

bool takesTab(const QWidget *widget)
{
    // TabFocus is one bit of the policy, also set in StrongFocus but not in ClickFocus. A widget
    // with a proxy is no stop itself; visit() goes on into its children.
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

class Walk
{
public:
    explicit Walk(QWidget *form)
        : m_form(form)
    {
    }

    QList<QWidget *> run()
    {
        if (QLayout *layout = m_form->layout())
            walkLayout(layout);
        walkFreeChildren(m_form);
        return keepOneRadioPerSet(m_stops);
    }

private:
    void walkLayout(QLayout *layout)
    {
        // A spacer has neither widget nor layout and is passed over.
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (QWidget *widget = item->widget())
                visit(widget);
            else if (QLayout *inner = item->layout())
                walkLayout(inner);
        }
    }

    // Children that no layout places (drawn where the form put them) come
    // after the laid-out ones, top to bottom, left to right.
    void walkFreeChildren(QWidget *parent)
    {
        QList<QWidget *> free;
        for (QObject *object : parent->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !m_seen.contains(child))
                free.append(child);
        }
        std::stable_sort(free.begin(), free.end(), [](const QWidget *a, const QWidget *b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        for (QWidget *child : qAsConst(free))
            visit(child);
    }

    void visit(QWidget *widget)
    {
        if (m_seen.contains(widget))
            return;
        // Noted before the test below, so a hidden or disabled widget met in a layout is not taken
        // up again as a free child. Its whole subtree is left out with it.
        m_seen.insert(widget);
        if (widget->isWindow() || !widget->isVisible() || !widget->isEnabled())
            return;
        if (auto *area = qobject_cast<QScrollArea *>(widget)) {
            if (area->widget())
                visit(area->widget());
            return;
        }
        // A stop is not entered, so an editor inside it makes no second stop; move() allows for
        // that with isAncestorOf().
        if (takesTab(widget)) {
            m_stops.append(widget);
            return;
        }
        if (QLayout *layout = widget->layout())
            walkLayout(layout);
        walkFreeChildren(widget);
    }

    static QObject *radioSet(QWidget *widget)
    {
        auto *radio = qobject_cast<QRadioButton *>(widget);
        if (!radio)
            return nullptr;
        // The returned object is only a key for the set: the button group, or the parent widget
        // where Qt itself makes siblings exclusive.
        if (radio->group() && radio->group()->exclusive())
            return radio->group();
        return radio->autoExclusive() ? radio->parentWidget() : nullptr;
    }

    static QList<QWidget *> keepOneRadioPerSet(const QList<QWidget *> &stops)
    {
        QWidget *keyboard = QApplication::focusWidget();
        QHash<QObject *, QWidget *> chosen;
        for (QWidget *stop : stops) {
            QObject *set = radioSet(stop);
            if (!set)
                continue;
            QWidget *&kept = chosen[set];
            const bool checked = static_cast<QAbstractButton *>(stop)->isChecked();
            // The focused button wins over the checked one, and that over the first. With A first,
            // B checked and C focused, kept goes from A to B to C; with A focused, B cannot
            // replace it.
            if (!kept || stop == keyboard
                || (checked && kept != keyboard && !static_cast<QAbstractButton *>(kept)->isChecked()))
                kept = stop;
        }
        QList<QWidget *> out;
        for (QWidget *stop : stops) {
            QObject *set = radioSet(stop);
            if (!set || chosen.value(set) == stop)
                out.append(stop);
        }
        return out;
    }

    QWidget *m_form;
    QList<QWidget *> m_stops;
    QSet<QWidget *> m_seen;
};

} // namespace

namespace tabchain {

QList<QWidget *> stops(QWidget *form)
{
    return Walk(form).run();
}

bool move(QWidget *form, bool next)
{
    const QList<QWidget *> chain = stops(form);
    if (chain.isEmpty())
        return false;
    QWidget *keyboard = QApplication::focusWidget();
    // Stays -1 when nothing has the focus or the focus is outside the stops; the walk then begins
    // at the first or last one.
    int at = -1;
    for (int i = 0; i < chain.size() && keyboard; ++i) {
        if (chain.at(i) == keyboard || chain.at(i)->isAncestorOf(keyboard)) {
            at = i;
            break;
        }
    }
    const int count = chain.size();
    // Adding count - 1 steps back without a negative remainder: of 4 stops, back from 0 gives 3 %
    // 4 = 3, and on from 3 gives 4 % 4 = 0.
    const int target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace tabchain
