// "销售设置": the heads of the company's sales departments. Page 0 lists the
// departments (xsszBMitem) with their heads, page 1 the members of one
// department (xsszMemberItem, single choice) to pick a new head from. The
// choices live in the department rows until "确认" on page 0 sends one
// entry per department row, in list order; the dialog closes when the
// service accepts them and shows the service's message when it refuses.
// Cancelling either page drops what was chosen there.
//
// GUI thread only.
#pragma once

#include <core/records/organisationrecords.h>
#include <core/records/salesrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QMap>
#include <QWidget>

class CLabel;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// A department row of page 0.
class xsszBMitem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNameWidth = 200;
    static constexpr int kManagerWidth = 140;

    explicit xsszBMitem(qint64 departmentId, QWidget *parent = nullptr);
    void setDepartmentName(const QString &name);
    void setManager(const PersonBean &person);
    void clearManager();
    qint64 managerId() const;
    qint64 departmentId() const { return m_departmentId; }

    QLabel *nameLabel() const { return m_name; }
    QLabel *managerLabel() const { return m_manager; }
    QPushButton *setManagerButton() const { return m_button; }

signals:
    void signal_changeManager(qint64 departmentId, qint64 managerId);

public slots:
    void on_btn_setManager_clicked();

private:
    const qint64 m_departmentId;
    PersonBean m_person;
    QLabel *m_name;
    QLabel *m_manager;
    QPushButton *m_button;
};

// A member row of page 1.
class xsszMemberItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNameWidth = 400;

    explicit xsszMemberItem(QWidget *parent = nullptr);
    void setPerson(const PersonBean &person);
    const PersonBean &person() const { return m_person; }
    void setChecked(bool checked);
    bool isChecked() const;
    QLabel *nameLabel() const { return m_name; }

signals:
    void signal_clicked();

public slots:
    void on_btn_select_clicked(bool checked);

private:
    PersonBean m_person;
    QRadioButton *m_select;
    CLabel *m_icon;
    QLabel *m_name;
};

class xsszWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int DepartmentRole = 257;
    static constexpr int MemberRole = 281;

    explicit xsszWidget(QWidget *parent = nullptr);

    void setCompanyId(qint64 companyId);

    QStackedWidget *pages() const { return m_pages; }
    QListWidget *departmentList() const { return m_departmentList; }
    QListWidget *personList() const { return m_personList; }
    xsszBMitem *departmentRow(int row) const;
    xsszMemberItem *memberRow(int row) const;
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *selectButton() const { return m_select; }
    bool isSending() const { return m_sending; }

public slots:
    void on_btnClose_clicked();
    void on_cancelBtn_clicked();
    void on_cancelBtn_2_clicked();
    void on_okBtn_clicked();
    void on_selectBtn_clicked();
    void on_ryListWidget_itemClicked(QListWidgetItem *item);
    void onResponseDepartment(qlonglong companyId);
    void onChangeManager(qint64 departmentId, qint64 managerId);
    void onPersionClicked();

private slots:
    void onEdited(qlonglong companyId);
    void onEditRefused(qlonglong companyId, const QString &message);

private:
    void fillDepartments();
    const SaleDepartmentBean *department(qint64 departmentId) const;

    qint64 m_companyId = 0;
    qint64 m_editing = 0;
    bool m_sending = false;
    QList<SaleDepartmentBean> m_departments;
    QMap<qint64, QListWidgetItem *> m_items; // department id -> row of page 0
    QStackedWidget *m_pages;
    QListWidget *m_departmentList;
    QListWidget *m_personList;
    QPushButton *m_cancel;
    QPushButton *m_ok;
    QPushButton *m_cancel2;
    QPushButton *m_select;
};
