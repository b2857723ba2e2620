// The sales customer form as far as the closed customers need it: the
// customer's details, its deal information (opened with state 2) and its
// sales-process records, one tab each. It asks for the customer's record and
// records itself; the tabs fill as the answers arrive.
//
// GUI thread only.
#pragma once

#include <widgets/cuserdialog.h>

#include <QMap>

class CCjxxWidget;
class QLabel;
class QPushButton;
class QStackedWidget;
class bgjlWidget;

class xjkhWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit xjkhWidget(QWidget *parent = nullptr);

    // state 2: a closed customer, with the deal tab.
    void openCustomer(qint64 taskId, qint64 customerId, int state);
    void setCustomer(bool companyAdmin, qint64 taskId, qint64 customerId, int mode, int listKind);
    void showTab(int index);

    CCjxxWidget *dealTab() const { return m_deal; }
    bgjlWidget *recordTab() const { return m_records; }
    QPushButton *tabButton(int index) const { return m_tabs.value(index); }
    int currentTab() const;
    // The value label of a detail ("name", "phone"...).
    QLabel *detail(const QString &key) const { return m_details.value(key); }

private slots:
    void onResponseCustomerInfo(qlonglong taskId, qlonglong customerId);

private:
    qint64 m_taskId = 0;
    qint64 m_customerId = 0;
    QMap<int, QPushButton *> m_tabs;
    QMap<QString, QLabel *> m_details;
    QStackedWidget *m_stack;
    CCjxxWidget *m_deal;
    bgjlWidget *m_records;
};
