// The dialog "移动成员" of one department: check members (or all) and remove
// them from the company or move them to another department of it. The
// logged-in user is never listed; administrators are listed only to the
// person in charge. Rows are list items that keep their check state; their
// widgets exist only for the rows in view and a few around them, so a
// department of any size opens at once.
//
// While a dialog is open (openInstance), the organisation chart leaves the
// answer to a move to it: a refusal for a sales-resource department head
// (411) offers to move the others.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QList>

class CSelectPersonItemWidget;
class LazyRowWidgets;
class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

class CTeamMembersWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kCheckedRole = Qt::UserRole + 2;
    static constexpr int kRowHeight = 50;
    static constexpr int kCloseDelayMs = 100;

    static CTeamMembersWidget *openInstance;

    explicit CTeamMembersWidget(QWidget *parent = nullptr);
    ~CTeamMembersWidget() override;

    void setDepartmentId(qint64 teamId, qint64 departmentId);

    QList<qint64> checkedIds() const;
    QListWidget *listWidget() const { return m_list; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *moveToButton() const { return m_moveToButton; }
    QTimer *closeTimer() const { return m_closeTimer; }
    // Checks or unchecks one row as a click on its box would.
    void setRowChecked(int row, bool checked);

public slots:
    void onCheckAllStateChanged(bool state);
    void onDeleteClicked();
    void onMoveToClicked();
    void onDeleteMembers();
    void onMoveToMembers(qint64 target);
    void onResponseXgbmcy(int type, qlonglong companyId, int code);
    void onContinueSelected();

private:
    QWidget *makeRowWidget(QListWidgetItem *item);
    // Shows the row's member in a row widget, new or kept from another row.
    void fillRowWidget(CSelectPersonItemWidget *row, QListWidgetItem *item);
    void updateSelectionState();

    qint64 m_teamId = 0;
    qint64 m_departmentId = 0;
    int m_departmentCount = 0;
    qint64 m_moveTarget = 0;
    QTimer *m_closeTimer;
    QListWidget *m_list;
    LazyRowWidgets *m_lazyRows;
    QCheckBox *m_selectAll;
    QPushButton *m_deleteButton;
    QPushButton *m_moveToButton;
};
