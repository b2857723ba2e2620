// One section of the more-menu panel: a thin grey rule followed by a column
// of the owner's buttons, each at least 28 px high and, unless the owner
// keeps its own style, drawn flat white with a light grey hover.
#pragma once

#include <QWidget>

namespace Ui {
class MoreButtonArea;
}

class MoreButtonArea : public QWidget
{
    Q_OBJECT
public:
    explicit MoreButtonArea(QWidget *parent = nullptr);
    ~MoreButtonArea() override;

    void addButton(QWidget *button, bool keepStyle);
    void addToolButton(QWidget *button);

private:
    void insertAboveBottomSpacer(QWidget *button);

    Ui::MoreButtonArea *ui;
};
