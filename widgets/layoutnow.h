// Lays a widget out now: its own layout and then those of the widgets
// inside it, each after its parent's, as the event loop would do later.
// For a row or card made before it is filled: what it sizes by width (a
// name cut to fit) then finds the widths it keeps. GUI thread only.
#pragma once

#include <QLayout>
#include <QWidget>

inline void layOutNow(QWidget *widget)
{
    if (QLayout *layout = widget->layout())
        layout->activate();
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        if (QLayout *layout = child->layout())
            layout->activate();
    }
}
