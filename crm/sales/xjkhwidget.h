// xjkhWidget: the sales customer form. One dialog creates a customer (mode
// 0), shows one (1, and 3 for a public-pool customer), edits one (2), and
// lets a company administrator approve or reject a customer awaiting
// approval (list kind 3). The opener calls setCustomer; the form asks for
// the departments with their people, the customer and its records, fills
// what each answer allows (in either order), and closes itself when the
// service accepts what it sent. A refusal keeps it open with the service's
// message and the user's input.
//
// Who may choose which responsible person follows the user's sales role in
// the company: its manager (0) picks any department, a department head (1)
// any member of the department, a member (2) only themselves.
//
// GUI thread only.
#pragma once

#include <core/records/salesrecords.h>
#include <core/records/taskbo.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QMap>
#include <QVariantMap>

class CCjxxWidget;
class CComboBoxEx;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class bgjlWidget;

class xjkhWidget : public CUserDialog
{
    Q_OBJECT
public:
    enum Mode { New = 0, View = 1, Edit = 2, PoolView = 3 };
    enum Role { NoRole = -1, CompanyManager = 0, DepartmentManager = 1, DepartmentMember = 2 };

    explicit xjkhWidget(QWidget *parent = nullptr);

    void setCustomer(bool companyAdmin, qint64 companyId, qint64 customerId, int mode, int listKind);

    void showTab(int index);
    int currentTab() const;
    int role() const { return m_role; }
    int mode() const { return m_mode; }
    int listKind() const { return m_listKind; }
    const SaleCustomerBean &currentCustomer() const { return m_customer; }
    CCjxxWidget *dealTab() const { return m_deal; }
    bgjlWidget *recordTab() const { return m_records; }
    QPushButton *tabButton(int index) const;
    QLabel *titleLabel() const { return m_title; }

    // The checks before a save; the first failing one shows its tip.
    bool checkInput();
    // The request body of a new customer and of an edited one (which starts
    // from the map the customer was read from).
    QVariantMap newCustomerMap() const;
    QVariantMap editCustomerMap() const;

public slots:
    void on_btnClose_clicked();
    void on_khButton_clicked(bool checked);
    void on_cjxxButton_clicked(bool checked);
    void on_jlButton_clicked(bool checked);
    void on_comboBox_bm_currentTextChanged(const QString &text);
    void on_comboBox_zt_currentTextChanged(const QString &text);
    void onTextChanged();
    void onResponseDepartment(qlonglong companyId);
    void onResponseCustomerInfo(qlonglong companyId, qlonglong customerId);
    void on_cancelBtn_clicked();
    void on_sendBtn_clicked();
    void onResponseError(const QString &message);
    void onResponseCreateSuccess(qlonglong companyId);
    void onResponseEditSuccess(qlonglong companyId);

private slots:
    void onApproved(qlonglong companyId);
    void onApprovalRefused(qlonglong companyId, const QString &message);

private:
    void buildForm();
    QWidget *buildCustomerPage();
    void initForm();
    void loadChangeLog();
    void loadLabels();
    void applyMode();
    void determineRole();
    void fillDepartments();
    void selectResponsible();
    void fillForEdit(const SaleCustomerBean &customer);
    void showForEdit(const SaleCustomerBean &customer);
    void fillForm(const SaleCustomerBean &customer);
    void buildCustomerMap(QVariantMap &map) const;
    void saveNew();
    void saveEdit();
    void approve(int approvalType);
    // A request is out: the buttons wait for its answer.
    void setSending(bool sending);
    // Writes a stored value whole, even when it is longer than the field
    // lets the user type.
    static void setFieldText(QLineEdit *edit, const QString &text);

    bool m_companyAdmin = false;
    qint64 m_companyId = 0;
    qint64 m_customerId = 0;
    int m_mode = New;
    int m_listKind = 1;
    int m_role = NoRole;
    bool m_sending = false;
    bool m_approving = false;
    bool m_readOnly = false; // opened for editing by a user who may not edit
    TaskBo m_company;
    SaleCustomerBean m_customer;
    SaleDepartmentBean m_userDepartment;
    PersonBean m_userMember;
    QMap<qint64, QList<PersonBean>> m_membersByDepartment;
    QList<DictionaryGroupBean> m_labels;

    QLabel *m_title;
    QWidget *m_tabBar;
    QMap<int, QPushButton *> m_tabs;
    QStackedWidget *m_stack;
    QWidget *m_customerBox;
    QWidget *m_responsibleBox;
    QWidget *m_followBox;
    QLabel *m_responsibleTitle;
    QLabel *m_responsibleCaption;
    QLineEdit *m_name;
    QLineEdit *m_phone;
    QLineEdit *m_phone2;
    QLineEdit *m_weixin;
    QLineEdit *m_email;
    CComboBoxEx *m_province;
    QLineEdit *m_address;
    QLineEdit *m_channel;
    QLineEdit *m_time;
    QPlainTextEdit *m_message;
    CComboBoxEx *m_department;
    CComboBoxEx *m_member;
    CComboBoxEx *m_labelStatus;
    CComboBoxEx *m_labelContent;
    QPlainTextEdit *m_followText;
    QWidget *m_buttonBar;
    QPushButton *m_cancel;
    QPushButton *m_send;
    CCjxxWidget *m_deal;
    bgjlWidget *m_records;
};
