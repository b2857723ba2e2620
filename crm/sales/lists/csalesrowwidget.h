// The rows of the paged sales tables. Every sales list shows customers in
// one row class; the classes differ only in their columns (caption, field,
// width, elided or plain, masked), the table kind whose checked customers
// they keep and the click type they report. CSalesRowWidget draws a row from
// such a column table; each list's row class is a small subclass that names
// its columns. A row without a customer (id 0) is its table's header: it
// shows the captions and its check box is the table's check-all box.
//
// GUI thread only.
#pragma once

#include <core/records/salesrecords.h>
#include <crm/sales/lists/ccolumnrowwidget.h>
#include <widgets/lists/iselectableitem.h>

#include <QList>
#include <QString>

class QCheckBox;
class QLabel;

// One column of a sales row.
using SalesColumn = RecordColumn<SaleCustomerBean>;

namespace salescolumns {
// The fields the sales rows show, as texts.
QString name(const SaleCustomerBean &c);
QString phone(const SaleCustomerBean &c);
QString weChat(const SaleCustomerBean &c);
QString email(const SaleCustomerBean &c);
QString channel(const SaleCustomerBean &c);
QString leavingDate(const SaleCustomerBean &c);
QString leavingMes(const SaleCustomerBean &c);
QString province(const SaleCustomerBean &c);
QString address(const SaleCustomerBean &c);
QString responsible(const SaleCustomerBean &c);
QString requester(const SaleCustomerBean &c);
QString label(const SaleCustomerBean &c);
QString created(const SaleCustomerBean &c);
QString updated(const SaleCustomerBean &c);
QString distributed(const SaleCustomerBean &c);
QString ordered(const SaleCustomerBean &c);
QString orderAmount(const SaleCustomerBean &c);
QString orderRemark(const SaleCustomerBean &c);
} // namespace salescolumns

class CSalesRowWidget : public CColumnRowWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    static const QString kMask; // "****"

    int tableKind() const { return m_kind; }
    int clickType() const { return m_clickType; }
    const QList<SalesColumn> &columns() const { return m_columns; }

    // showContacts: masked columns show their value (else "****"); rows
    // without masked columns ignore it.
    void setCustomer(bool showContacts, const SaleCustomerBean &customer);
    const SaleCustomerBean &customer() const { return m_customer; }
    qint64 customerId() const { return m_customer.id; }
    bool isHeader() const { return m_customer.id == 0; }

    virtual void setCheckable(bool checkable);

    // ISelectAbleItem: the check box; a customer row also enters or leaves
    // the checked customers of its kind. Emits nothing.
    void setSelected(bool selected, bool notify) override;
    bool isSelected() override;

    QCheckBox *checkBox() const { return m_checkBox; }

signals:
    void signal_checkstatechanged(bool checked);
    void signal_khzyclicked(qint64 customerId, int type);

public slots:
    // A user click on the check box.
    void onCheckStateChanged(bool checked);

protected:
    CSalesRowWidget(int kind, int clickType, const QList<SalesColumn> &columns, QWidget *parent);

    void pressed() override;
    // Writes the columns from the customer (the captions in a header row).
    virtual void refreshLabels();
    QWidget *checkCell() const { return m_checkCell; }
    // A row of another person: grey, its check box disabled.
    void setLocked(bool locked);
    void storeChecked(bool checked);

private:
    const int m_kind;
    const int m_clickType;
    const QList<SalesColumn> m_columns;
    SaleCustomerBean m_customer;
    bool m_showContacts = true;
    QWidget *m_checkCell;
    QCheckBox *m_checkBox;
};

// Public pool and the take-out dialog (kind -1, click 3): contacts masked
// unless the flag allows them.
class CGplbItemWidget : public CSalesRowWidget
{
    Q_OBJECT
public:
    explicit CGplbItemWidget(QWidget *parent = nullptr);
};

// Pending approvals (kind 3, click 1).
class CDsplbItemWidget : public CSalesRowWidget
{
    Q_OBJECT
public:
    explicit CDsplbItemWidget(QWidget *parent = nullptr);
};

// Customer pool (kind 0, click 2).
class CKhzyItemWidget : public CSalesRowWidget
{
    Q_OBJECT
public:
    explicit CKhzyItemWidget(QWidget *parent = nullptr);
};

// Closed customers (kind 2, click 1).
class CYcjkhItemWidget : public CSalesRowWidget
{
    Q_OBJECT
public:
    explicit CYcjkhItemWidget(QWidget *parent = nullptr);
};

// The customers behind a statistics row (kind 6): no check box, opens
// nothing.
class CQdxqItemWidget : public CSalesRowWidget
{
    Q_OBJECT
public:
    static constexpr int kRowWidth = 1710;
    explicit CQdxqItemWidget(QWidget *parent = nullptr);
};

// Not-closed customers (kind 1, click 2), with the follow-up mark cell
// before the check box and rows of other salespeople locked.
class CWcjkhItemWidget : public CSalesRowWidget
{
    Q_OBJECT
public:
    explicit CWcjkhItemWidget(QWidget *parent = nullptr);

    void setCheckLocked(bool locked);
    bool isCheckLocked() const;
    // The mark column: "取消\n标记" in the header, the follow-up state in a row.
    void setMarkVisible(bool visible);
    QWidget *markCell() const { return m_markCell; }
    QLabel *markLabel() const { return m_markLabel; }

    void setSelected(bool selected, bool notify) override;
    bool isSelected() override;
    int selectMode() override;
    bool isSelectLocked() override;

signals:
    void signal_qxkhbj_clicked(qint64 customerId, int type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_markCell;
    QLabel *m_markLabel;
};
