// The dark shade laid over the main window while dialogs are open on it.
//
// A frameless, translucent window as large as the main window whose only
// child paints black at alpha 100. Where windows cannot be translucent
// (translucency.h) it is a child of the main window instead, covering it. A
// shade over a dialog that another dialog stands on is always such a child of
// the dialog it dims. It has no behaviour of its own: the window registry
// (CWidgetManager) creates it, watches its presses and removes it.
#pragma once

#include <QWidget>

namespace Ui {
class CShadeWidget;
}

class CShadeWidget : public QWidget
{
    Q_OBJECT
public:
    enum class Placement {
        OwnWindowWhereTranslucent, // a translucent window where those show, else a child
        InsideParent, // always a child of its parent, painted over it
    };

    explicit CShadeWidget(
        QWidget *parent = nullptr, Placement placement = Placement::OwnWindowWhereTranslucent);
    ~CShadeWidget() override;

    // Lays the shade over `window`, the one it was made for.
    void cover(QWidget *window);

private:
    Ui::CShadeWidget *ui;
};
