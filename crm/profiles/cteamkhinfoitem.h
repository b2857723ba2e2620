// One row of the customer table: check box, enterprise name, first contact
// with phone, group, our own contact person and the operations "删除",
// "变更记录" and "可见范围". A press on the enterprise name opens the profile
// dialog for editing; the operations open the change log and the visibility
// scope; "删除" asks first and then hands the id to the table, which sends
// the request. The same class in header mode is the table's header row,
// whose check box checks every row.
//
// GUI thread only.
#pragma once

#include <core/records/customerrecords.h>
#include <widgets/lists/iselectableitem.h>

#include <QWidget>

class CElidedLabel;
class QCheckBox;
class QLabel;
class QPushButton;

class CTeamKHInfoItem : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kHeaderHeight = 54;
    static constexpr int kOperationWidth = 214;

    explicit CTeamKHInfoItem(QWidget *parent = nullptr);

    void setData(const TaskCustomerBean &customer);
    const TaskCustomerBean &customer() const { return m_customer; }
    // "删除" and "可见范围" together; "变更记录" is always offered.
    void setManageButtonsVisible(bool visible);
    // Turns the row into the header row for good.
    void setHeaderMode();
    bool isHeader() const { return m_header; }

    void setSelected(bool selected, bool notify) override;
    bool isSelected() override;

    QCheckBox *checkBox() const { return m_check; }
    CElidedLabel *nameLabel() const { return m_name; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *recordButton() const { return m_record; }
    QPushButton *scopeButton() const { return m_scope; }
    // The looks of every row; set once on the widget that holds the rows.
    static QString rowStyleSheet();
    // The width every text column gets at a row width; 0 keeps them.
    static int columnWidth(int rowWidth);

signals:
    void signal_checkstatechanged(int state);
    void signal_delKHInfoItem(qint64 customerId);

public slots:
    void onCheckStateChanged(bool checked);
    void on_btnDelete_clicked();
    void on_btnRecord_clicked();
    void on_btnScope_clicked();
    void onDelKHInfoItem();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyCheckState(bool checked, bool notify);

    TaskCustomerBean m_customer;
    bool m_header = false;
    QWidget *m_frame;
    QCheckBox *m_check;
    CElidedLabel *m_name;
    CElidedLabel *m_contact;
    QLabel *m_phone;
    CElidedLabel *m_group;
    CElidedLabel *m_own;
    QWidget *m_operations;
    QPushButton *m_delete;
    QPushButton *m_record;
    QPushButton *m_scope;
    QLabel *m_operationTitle;
    QList<QWidget *> m_columns;
};
