// tcgpWidget: the confirmation before customers are taken out of the public
// pool. It names the approver (the company's manager), lists exactly the
// customers the request will carry, contacts masked, and sends the request
// on "确认". It closes when the service accepts; a refusal keeps it open
// with the service's message.
//
// GUI thread only.
#pragma once

#include <core/records/salesrecords.h>
#include <widgets/dialogs/cuserdialog.h>

class CLabel;
class CXsglTcgpTable;
class QLabel;
class QPushButton;

class tcgpWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit tcgpWidget(QWidget *parent = nullptr);

    void setCompanyId(qint64 id);
    // The customers to take out (the checked customers of every page).
    void setCustomers(const QList<SaleCustomerBean> &customers);
    QList<qint64> customerIds() const { return m_ids; }
    const PersonBean &approver() const { return m_approver; }

    CXsglTcgpTable *table() const { return m_table; }
    QLabel *nameLabel() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void on_okBtn_clicked();

private slots:
    void onPutDiscs(qlonglong id);
    void onPutDiscsFailed(qlonglong id, const QString &message);

private:
    qint64 m_companyId = 0;
    QList<qint64> m_ids;
    PersonBean m_approver;
    CXsglTcgpTable *m_table;
    CLabel *m_head;
    QLabel *m_name;
    QPushButton *m_ok;
    bool m_sending = false;
};
