// "客户分配": hands the ticked customers of a list to one member of the
// company's sales departments. The departments come with their members as a
// tree (each head first, marked "(部门负责人)"); exactly one member can be
// picked. The assignment is sent only with at least one customer and a pick
// that is a sales member; the dialog waits for the answer, closes on success
// and shows the service's message on a refusal.
//
// GUI thread only.
#pragma once

#include <core/records/salepagerecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QList>
#include <QSet>
#include <QVariantList>

class CSelectListWidget;
class CSalesMemberTree;
class QLabel;
class QPushButton;

class khfpWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit khfpWidget(QWidget *parent = nullptr);

    virtual void setCompanyId(qint64 companyId);
    void setCustomers(const QList<SaleCustomerBean> &customers);

    // The tree's group maps of departments: members in order, each head
    // (spareVal equal to the department's memberId) first.
    static QVariantList treeItems(const QList<SaleDepartmentBean> &departments);
    // The member id (spareVal) of a picked person; 0 when no department lists them.
    static qint64 memberIdOf(const QList<SaleDepartmentBean> &departments, qint64 personId);
    // The allotments for the customers; customers with id 0 are left out.
    static QList<SaleAssignItem> allotments(const QList<SaleCustomerBean> &customers, qint64 memberId);

    CSalesMemberTree *tree() const { return m_tree; }
    CSelectListWidget *picked() const { return m_picked; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *sendButton() const { return m_send; }
    QLabel *errorLabel() const { return m_error; }
    bool isWaiting() const { return m_waiting; }

public slots:
    void onAddItems(const QSet<qint64> &ids);
    void onAddItem(qint64 personId);
    void onDeleteItem(qint64 id);
    void onBtnClearClicked();
    void onResponseDepartment(qlonglong companyId);
    void on_sendBtn_clicked();

private:
    void updateCountLabel();
    void syncTreeChecks();
    void showError(const QString &text);

    qint64 m_companyId = 0;
    QList<SaleCustomerBean> m_customers;
    QList<SaleDepartmentBean> m_departments;
    bool m_waiting = false;
    CSalesMemberTree *m_tree;
    CSelectListWidget *m_picked;
    QLabel *m_count;
    QPushButton *m_send;
    QLabel *m_error;
};
