// The customers of one page of a sales list as a table model: one row per
// customer in answer order, a tick box in the first column when the list
// lets the user pick customers. Views draw the rows themselves, so a page of
// any length costs no widget per row.
//
// GUI thread only.
#pragma once

#include <core/records/salesrecords.h>

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

class CSalesCustomerModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Name, Phone, Channel, Province, Responsible, Created, Extra, ColumnCount };
    enum { CustomerIdRole = Qt::UserRole + 1 };

    // extraTitle: the title of the last column (deal amount, state...);
    // empty hides it.
    explicit CSalesCustomerModel(bool checkable, const QString &extraTitle, QObject *parent = nullptr);

    // Replaces the rows; ticks of customers still listed stay.
    void setCustomers(const QList<SaleCustomerBean> &customers);
    const QList<SaleCustomerBean> &customers() const { return m_customers; }
    SaleCustomerBean customerAt(int row) const { return m_customers.value(row); }

    // The ticked customers in row order.
    QList<SaleCustomerBean> checkedCustomers() const;
    void setChecked(int row, bool checked);
    void clearChecks();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of the last column for a customer; the closed list shows the
    // deal amount, the others the follow-up label.
    static QString extraText(const SaleCustomerBean &customer, bool dealAmount);

private:
    const bool m_checkable;
    const QString m_extraTitle;
    QList<SaleCustomerBean> m_customers;
    QSet<qint64> m_checked;
};
