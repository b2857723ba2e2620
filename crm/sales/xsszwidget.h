// "销售设置": the heads of the company's sales departments. Page 0 lists the
// departments with their heads, page 1 the people of one department to pick
// a new head from; "确认" on page 0 sends the heads and closes. Cancelling
// either page drops what was chosen there.
//
// GUI thread only.
#pragma once

#include <core/records/salepagerecords.h>
#include <widgets/cuserdialog.h>

#include <QMap>

class QListWidget;
class QPushButton;
class QStackedWidget;

class xsszWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit xsszWidget(QWidget *parent = nullptr);

    void setTeamId(qint64 teamId);
    // Opens the person page for the department at a row of page 0.
    void editDepartment(int row);
    // The chosen head (member id) of each department id, as it would be sent.
    QMap<qint64, qint64> heads() const { return m_heads; }

    QStackedWidget *pages() const { return m_pages; }
    QListWidget *departmentList() const { return m_departmentList; }
    QListWidget *personList() const { return m_personList; }

public slots:
    void on_btnClose_clicked();
    void on_cancelBtn_clicked();
    void on_cancelBtn_2_clicked();
    void on_okBtn_clicked();
    void on_selectBtn_clicked();
    void onResponseDepartments(qlonglong teamId);

private:
    void fillDepartments();
    QString headName(const SaleDepartmentBean &department) const;

    qint64 m_teamId = 0;
    QList<SaleDepartmentBean> m_departments;
    QMap<qint64, qint64> m_heads; // department id -> member id
    int m_editing = -1;
    QStackedWidget *m_pages;
    QListWidget *m_departmentList;
    QListWidget *m_personList;
};
