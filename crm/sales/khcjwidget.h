// "客户成交": records the closed deal of one customer (received and contract
// amounts, quantity, level, remark). After a confirmation the deal is sent
// once; the dialog waits for the answer, closes on success and, on a
// refusal, keeps what was entered and shows the service's message.
//
// GUI thread only.
#pragma once

#include <core/records/salepagerecords.h>
#include <widgets/dialogs/cuserdialog.h>

class CLimitTextEdit;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

class khcjWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit khcjWidget(QWidget *parent = nullptr);

    // Stores both ids and asks for the customer's record (its responsible person).
    void setCustomer(qint64 taskId, qint64 customerId);

    // The deal as the controls hold it now.
    SaleOrderBean order() const;
    // "收款金额：%1，合同金额：%2，成交数量：%3" of a deal.
    static QString detailText(const SaleOrderBean &order);
    bool isWaiting() const { return m_waiting; }

    QLabel *personLabel() const { return m_person; }
    QDoubleSpinBox *amountBox() const { return m_amount; }
    QDoubleSpinBox *contractBox() const { return m_contract; }
    QDoubleSpinBox *numBox() const { return m_num; }
    QComboBox *levelBox() const { return m_level; }
    CLimitTextEdit *remarkEdit() const { return m_remark; }
    QPushButton *okButton() const { return m_ok; }
    QLabel *errorLabel() const { return m_error; }

public slots:
    void on_btnClose_clicked();
    void on_cancelBtn_clicked();
    void on_okBtn_clicked();
    void onResponseCustomerInfo(qlonglong taskId, qlonglong customerId);

private:
    void send(const SaleOrderBean &order);

    qint64 m_taskId = 0;
    qint64 m_customerId = 0;
    SaleCustomerBean m_customer;
    bool m_waiting = false;
    QLabel *m_person;
    QDoubleSpinBox *m_amount;
    QDoubleSpinBox *m_contract;
    QDoubleSpinBox *m_num;
    QComboBox *m_level;
    CLimitTextEdit *m_remark;
    QPushButton *m_ok;
    QLabel *m_error;
};
