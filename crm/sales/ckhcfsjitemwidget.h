// One row of the customers that an import reports as duplicates or faulty:
// ten columns of 120 px (name, phone, other number, WeChat, e-mail, region,
// address, source, message time, message). A row that never receives a
// customer shows the column titles: that is the list's header row. The check
// dialog paints its data rows in this look (ColumnRowDelegate) from the
// statics below.
//
// GUI thread only.
#pragma once

#include <core/records/salesrecords.h>

#include <QWidget>

class CElidedLabel;
class QLabel;

class CKhcfsjItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 120;
    static constexpr int kRowHeight = 50;
    static constexpr int kColumnCount = 10;

    explicit CKhcfsjItemWidget(QWidget *parent = nullptr);

    // The look of data rows; the list that holds many rows sets it once on
    // itself (a style sheet per row would be parsed for every row made).
    static QString rowStyle();

    // A customer's texts, one per column.
    static QStringList texts(const SaleCustomerBean &customer);
    // An eliding column cuts its text with "…" and shows it whole as tool
    // tip; the others clip it.
    static bool isElided(int column);

    void setCustomer(const SaleCustomerBean &customer);
    const SaleCustomerBean &customer() const { return m_customer; }
    // true: the header look; false changes nothing.
    void setHeaderStyle(bool header);
    // The label of a column (0 to 9).
    QLabel *cell(int column) const { return m_cells.value(column); }

signals:
    // Declared for the owner; the row does not emit it.
    void signal_khzyclicked(qint64 customerId, int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    SaleCustomerBean m_customer;
    QWidget *m_panel;
    QList<QLabel *> m_cells;
};
