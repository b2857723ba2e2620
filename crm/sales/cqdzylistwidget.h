// The customers behind one cell of the customer statistics (kind 0 channel
// resources, 1 work statistics, 2 customer sources), a page at a time,
// filtered by follow-up label, with the export of the page shown to Excel.
//
// GUI thread only.
#pragma once

#include <core/records/salesrecords.h>
#include <crm/sales/salesexport.h>
#include <widgets/cuserdialog.h>

#include <QWidget>

class CGjjlMenuWidget;
class CSalesCustomerModel;
class QLabel;
class QPushButton;
class QTableView;

// The paged customer table of the window.
class CQdzyListWidgetTable : public QWidget
{
    Q_OBJECT
public:
    explicit CQdzyListWidgetTable(QWidget *parent = nullptr);

    void setPageSize(int size) { m_pageSize = qMax(1, size); }
    int pageSize() const { return m_pageSize; }
    int currentPage() const { return m_page; }
    // Shows a page without asking for it (the owner asks).
    void setCurrentPage(int page);
    void pageRange(int &start, int &pageSize) const;
    void setCustomers(const QList<SaleCustomerBean> &customers, int total);
    CSalesCustomerModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }

signals:
    void signal_currentPageChanged(int page);

private:
    void updatePager();

    int m_page = 1;
    int m_pageSize = 20;
    int m_total = 0;
    CSalesCustomerModel *m_model;
    QTableView *m_view;
    QLabel *m_pageLabel;
    QPushButton *m_prev;
    QPushButton *m_next;
};

class CQdzyListWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CQdzyListWidget(QWidget *parent = nullptr);

    static QString titleOf(int kind);
    void setParams(
        int kind, qint64 companyId, qint64 memberId, const QString &channel, int year, int month, int day);
    void loadList();
    // What an export of the page shown sends (no path yet).
    salesexport::StatisticsExport exportRequest() const;

    CGjjlMenuWidget *labelMenu() const { return m_labels; }
    CQdzyListWidgetTable *table() const { return m_table; }
    QString title() const { return m_title; }

public slots:
    void on_btnClose_clicked();
    void onBtnExportExcelClicked();
    void onGjjlActionClicked(int action);
    void onCurrentPageChanged(int page);

private slots:
    void onResponseList(const QVariant &tag, const QVariantMap &dataMap);

private:
    int m_kind = 0;
    qint64 m_companyId = 0;
    qint64 m_memberId = 0;
    QString m_channel;
    QString m_title;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    bool m_waiting = false;
    QLabel *m_titleLabel;
    CGjjlMenuWidget *m_labels;
    CQdzyListWidgetTable *m_table;
};
