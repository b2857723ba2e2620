// The decision column of an approver's row: the pass/refuse box while the
// record waits for a decision, the decision ("已通过", "已驳回") in its colour
// once taken. The row wires the box's choice itself.
//
// GUI thread only.
#pragma once

#include <QWidget>

class CPushButtonBox;
class QLabel;

class DecisionBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 114;

    explicit DecisionBox(QWidget *parent = nullptr);

    CPushButtonBox *box() const { return m_box; }
    QLabel *stateLabel() const { return m_state; }
    // A waiting state (0 or 1) offers the box again, enabled; 2 or 3 shows
    // the decision; any other state changes nothing.
    void showState(int state);

private:
    CPushButtonBox *m_box;
    QLabel *m_state;
};
