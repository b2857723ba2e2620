// The read-only deal information of a closed customer: the deal person,
// received and contract amounts, quantity, level and remark. It holds one
// entry per level: a level other than the five fixed ones is added once,
// however often a customer is shown.
//
// GUI thread only.
#pragma once

#include <core/records/salesrecords.h>

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QTextEdit;

class CCjxxWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CCjxxWidget(QWidget *parent = nullptr);

    void setCustomerId(qint64 customerId) { m_customerId = customerId; }
    qint64 customerId() const { return m_customerId; }
    void setCustomerInfo(const SaleCustomerBean &customer);

    QLabel *personLabel() const { return m_person; }
    QDoubleSpinBox *amountBox() const { return m_amount; }
    QDoubleSpinBox *contractBox() const { return m_contract; }
    QDoubleSpinBox *numBox() const { return m_num; }
    QComboBox *levelBox() const { return m_level; }
    QTextEdit *remarkEdit() const { return m_remark; }

private:
    qint64 m_customerId = 0;
    QLabel *m_person;
    QDoubleSpinBox *m_amount;
    QDoubleSpinBox *m_contract;
    QDoubleSpinBox *m_num;
    QComboBox *m_level;
    QTextEdit *m_remark;
};
