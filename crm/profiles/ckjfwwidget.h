// The visibility scope of one customer profile ("可见范围"): the company's
// departments with a check box each; unchecking one hides the customer from
// its members. "确认" sends the unchecked departments in row order; it stays
// disabled until the department list has arrived, so a failed list never
// sends the empty list that would show the customer to everyone. The dialog
// closes when the service accepts, and keeps the choice on a refusal.
//
// GUI thread only.
#pragma once

#include <core/records/customerrecords.h>
#include <core/records/statisticsrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QList>
#include <QVariant>
#include <QVariantMap>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class CKJFWItem : public QWidget
{
    Q_OBJECT
public:
    explicit CKJFWItem(QWidget *parent = nullptr);

    void setDepartment(const MemberGroupBean &department);
    qint64 departmentId() const { return m_department.id; }
    bool isChecked() const;
    QCheckBox *checkBox() const { return m_check; }
    QLabel *nameLabel() const { return m_name; }

private:
    MemberGroupBean m_department;
    QCheckBox *m_check;
    QLabel *m_name;
};

class CKJFWWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CKJFWWidget(QWidget *parent = nullptr);

    void setCustomer(const TaskCustomerBean &customer);
    // Higher defaultType first, then by name in the user's locale.
    static bool departmentVisibilityLess(const MemberGroupBean &a, const MemberGroupBean &b);

    QList<CKJFWItem *> rows() const { return m_rows; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void onResponseGetDepartmentKjxList(
        qint64 customerId, bool ok, const QList<MemberGroupBean> &departments);
    void on_sendBtn_clicked();

private:
    TaskCustomerBean m_customer;
    QList<CKJFWItem *> m_rows;
    QVBoxLayout *m_rowLayout;
    QPushButton *m_send;
    QPushButton *m_cancel;
    bool m_sending = false;
};
