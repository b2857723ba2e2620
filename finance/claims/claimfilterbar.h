// The filter bar of the two claim lists: the approval state ("所有审批",
// "审批中", "已通过", "已驳回", index = the state sent), "报销时间" with a start
// and an end date, and "查看". Also the empty page both lists show.
//
// GUI thread only.
#pragma once

#include <QString>

class CDateEdit;
class CListWidget;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace claimfilterbar {

struct Parts
{
    QComboBox *state = nullptr;
    CDateEdit *start = nullptr;
    CDateEdit *end = nullptr;
    QPushButton *view = nullptr;
};

// Fills `row` (the bar's layout; its widget is the parent).
Parts build(QHBoxLayout *row, const QString &stateName, int stateMinWidth);
// The narrowest a date box of the bar shows any date whole: the widest date
// in its font and format, with what its frame, padding and calendar arrow
// take beside the text.
int readableDateWidth(const CDateEdit *edit);
// The borderless white list of claims, scrolling only up and down.
CListWidget *claimList(QWidget *parent);
// The picture over the text, centred; `top` px above the picture.
QWidget *emptyPage(QWidget *parent, const QString &text, int top);

} // namespace claimfilterbar
