// The import check dialog: the customer rows an import answer reports
// (duplicates or faulty fields) under a heading, a question below them, and
// the decision: the main button (1 overwrite the duplicates, 2 go on with
// the valid rows), or 0 by "取消", the title bar's close button or Esc, so
// the import dialog always learns the outcome. "导出Excel" exports the rows
// exactly as the service returned them. The rows are painted in the row
// widget's look (ColumnRowDelegate), not made of widgets, and a row is read
// from the answer only as it is painted, so a long answer opens at once.
//
// GUI thread only.
#pragma once

#include <core/records/salesrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QList>
#include <QVariantMap>

class CKhcfsjItemWidget;
class ColumnRowDelegate;
class QLabel;
class QListWidget;
class QPushButton;

class CKhsjcfWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CKhsjcfWidget(QWidget *parent = nullptr);

    // Reads the reply's "data" as the customer rows.
    void setData(qint64 taskId, const QVariantMap &reply);
    void setTexts(
        const QString &title, const QString &heading, const QString &question, const QString &buttonText);
    // 0: duplicates, the main button answers 1 (overwrite); any other
    // value: field errors, it answers 2 (continue).
    void setFieldErrorMode(int mode);
    int fieldErrorMode() const { return m_mode; }
    const QVariantList &rawRows() const { return m_rawRows; }

    // The rows read as customers. A row is read only when it is asked for
    // (painted, or here): a long answer opens without reading every row.
    int customerCount() const { return m_rawRows.size(); }
    SaleCustomerBean customer(int row) const;
    QList<SaleCustomerBean> customers() const;
    QListWidget *list() const { return m_list; }
    CKhcfsjItemWidget *header() const { return m_header; }
    QPushButton *mainButton() const { return m_main; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *exportButton() const { return m_export; }
    QLabel *headingLabel() const { return m_heading; }
    QLabel *questionLabel() const { return m_question; }
    ColumnRowDelegate *rowDelegate() const { return m_delegate; }

signals:
    void signal_khsjcfcl_selected(int choice);

public slots:
    void onBtnCloseClicked();
    void onBtnFgClicked();
    void onBtnDcClicked();
    // Esc and a closed window: no decision is a refusal.
    void reject() override;

private:
    void answer(int choice);

    qint64 m_taskId = 0;
    int m_mode = 0;
    bool m_answered = false;
    QVariantList m_rawRows;
    QLabel *m_title;
    QLabel *m_heading;
    QLabel *m_question;
    CKhcfsjItemWidget *m_header;
    QListWidget *m_list;
    ColumnRowDelegate *m_delegate;
    QPushButton *m_main;
    QPushButton *m_cancel;
    QPushButton *m_export;
};
