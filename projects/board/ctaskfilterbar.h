// CTaskFilterBar: the filter strip above the task board and the task tree:
// three filter fields (member, task status, due time) and the two-state
// switch that flips the tasks tab between its two views. The pages read
// the filters as one SummaryListFilter.
//
// GUI thread only.
#pragma once

#include <core/records/schedulerecords.h>

#include <QWidget>

class CFilterWidget;
class CFliterCySelectWidget;
class QLabel;

class CTaskFilterBar : public QWidget
{
    Q_OBJECT
public:
    // knobX: where the switch's knob rests (0 on the tree, 28 on the board).
    CTaskFilterBar(int knobX, QWidget *parent = nullptr);

    // The filter of the current choices: ascending; the member relation is
    // asked for only with a member.
    SummaryListFilter filter() const;
    // The member field lists the members of that project or company.
    void setMemberSource(qint64 ownerId, int resourceType);
    // Slides the knob from the other side to its resting place.
    void playSwitchAnimation();

    QWidget *switchTrack() const { return m_switch; }
    QLabel *switchKnob() const { return m_knob; }
    // The name of the other view, on the free half of the switch.
    QLabel *switchLabel() const { return m_label; }
    CFilterWidget *memberField() const { return m_member; }
    CFilterWidget *statusField() const { return m_status; }
    CFilterWidget *timeField() const { return m_time; }

signals:
    void filterChanged();
    void switchClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CFilterWidget *addField(QWidget *row, const char *name, int minWidth);

    int m_knobX;
    CFilterWidget *m_member;
    CFilterWidget *m_status;
    CFilterWidget *m_time;
    CFliterCySelectWidget *m_memberDropDown;
    QWidget *m_switch;
    QLabel *m_knob;
    QLabel *m_label;
};
