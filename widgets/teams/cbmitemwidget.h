// A department row of the organisation pages: the department icon, its name
// (elided) and its member count in brackets. A press reports the department
// id and still reaches the list. The selected look comes from the dynamic
// property "status" ("normal", "selected") of the inner widget. GUI thread
// only.
#pragma once

#include <core/records/departmentinfo.h>
#include <widgets/lists/iselectableitem.h>

#include <QWidget>

namespace Ui {
class CBmItemWidget;
}

class CBmItemWidget : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    explicit CBmItemWidget(QWidget *parent = nullptr);
    ~CBmItemWidget() override;

    void setDepartmentInfo(const DepartmentInfo &info);
    DepartmentInfo departmentInfo() const { return m_info; }
    qint64 departmentId() const { return m_departmentId; }

    void setSelected(bool selected, bool notify) override;
    // Answers true whatever the flag: the organisation lists treat every
    // department row as selectable-and-selected when they walk their rows.
    bool isSelected() override { return true; }

signals:
    void signal_bmclicked(qint64 departmentId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyStatus();

    Ui::CBmItemWidget *ui;
    DepartmentInfo m_info;
    bool m_selected = false;
    qint64 m_departmentId = 0;
};
