// The header row of a member dynamics card: the department's name and member
// count with an expand toggle, a refresh button, and for administrators a
// batch mode with a select-all box and an assign button for the selection.
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>
#include <widgets/lists/iselectableitem.h>

#include <QWidget>

class CStateButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

class CCydtDptItemWidget : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    explicit CCydtDptItemWidget(QWidget *parent = nullptr);

    void setDepartment(const MemberGroupBean &department);
    // The assign button shows while something is selected.
    void setSelectedCount(int n);

    void setSelected(bool selected, bool notify) override;
    bool isSelected() override;

    bool isExpanded() const { return m_expanded; }
    QLabel *nameLabel() const { return m_name; }
    QCheckBox *checkBox() const { return m_check; }
    QPushButton *assignButton() const { return m_assign; }
    QPushButton *refreshButton() const { return m_refresh; }
    CStateButton *selectButton() const { return m_select; }
    QStackedWidget *stack() const { return m_stack; }

signals:
    void signal_checkstatechanged(bool checked);
    void signal_expand(int open);
    void signal_selectclicked(int on);
    void signal_zpxmclicked();

public slots:
    void onExpandClicked();
    void onRefreshClicked();
    void onSelectClicked();
    void onCheckStateChanged(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qint64 m_id = 0;
    QString m_departmentName;
    bool m_expanded = false;
    QStackedWidget *m_stack;
    QPushButton *m_expand;
    QLabel *m_name;
    QCheckBox *m_check;
    QPushButton *m_assign;
    QPushButton *m_refresh;
    CStateButton *m_select;
};
