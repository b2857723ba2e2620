// The work-type list of the workbench's left column: fixed section headers
// and work types. Choosing a work type emits signal_worktypeitemclicked with
// its code; a header cannot stay selected. The list keeps three things of
// the current company up to date: the number of people on the organisation
// row, the role-dependent names of rows 11, 12 and 16, and the badge of
// sales items awaiting approval on row 15.
//
// GUI thread only.
#pragma once

#include <widgets/lists/clistwidget.h>

#include <QMap>

class CTeamWorkItem;

class CTeamWorkItemListWidget : public CListWidget
{
    Q_OBJECT
public:
    static constexpr int kTypeRole = Qt::UserRole + 1;
    static constexpr int kKindRole = Qt::UserRole + 6;

    explicit CTeamWorkItemListWidget(QWidget *parent = nullptr);

    void selectType(int type);
    int selectedType() const { return m_lastType; }
    void refreshPendingCount();
    CTeamWorkItem *workItem(int type) const { return m_widgets.value(type); }

signals:
    void signal_worktypeitemclicked(int type);

private slots:
    void onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void onResponseGetDepartmentList(qlonglong teamId);
    void onResponseGetProjectDetial(qlonglong teamId);
    void onResponseGetXsglDspCountList(qlonglong teamId);

private:
    void addWorkItem(int kind, int type, const QString &text, const QString &icon);

    QMap<int, CTeamWorkItem *> m_widgets;
    QMap<int, QListWidgetItem *> m_items;
    int m_lastType = -1;
};
