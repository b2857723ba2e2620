// Records the transient tips (CTools::showTip and its kin) as they are
// shown, in order, while it lives: each tip is a window of its own, so two
// tips in a row are two entries even when the first is gone by the time the
// test looks. For the tests of the pages that link the common widgets.
#pragma once

#include <widgets/dialogs/ctippopwidget.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

namespace orvtest {

class ShownTips : public QObject
{
public:
    ShownTips() { QCoreApplication::instance()->installEventFilter(this); }
    ~ShownTips() override { QCoreApplication::instance()->removeEventFilter(this); }

    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *tip = qobject_cast<CTipPopWidget *>(watched))
                texts << tip->text();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace orvtest
