// The customers behind one row of the customer statistics (kind 0 channel
// resources, 1 work statistics, 2 customer sources), a page of 30 at a
// time, narrowed by follow-up label, with the service's Excel export of the
// query. Nothing can be edited here: rows open nothing and show no check
// box. Only the answer to the window's latest request is shown.
//
// GUI thread only.
#pragma once

#include <core/records/salesrecords.h>
#include <crm/sales/lists/cxsgltablewidget.h>
#include <crm/sales/salesexport.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QVariantMap>

class CGjjlMenuWidget;
class QLabel;

// The paged customer table of the window (kind 6).
class CQdzyListWidgetTable : public CXsglTableWidget
{
    Q_OBJECT
public:
    explicit CQdzyListWidgetTable(QWidget *parent = nullptr);

    void queryChannelCustomers(
        qint64 companyId, const QString &channel, const QString &labelCode, int year, int month, int day);
    void queryWorkCustomers(qint64 companyId, qint64 memberId, const QString &channel,
        const QString &labelCode, int year, int month, int day);
    void queryCreatorCustomers(qint64 companyId, qint64 creatorId, const QString &channel,
        const QString &labelCode, int year, int month, int day);
    void currentPaging(int &start, int &pageSize) const;
    const QList<SaleCustomerBean> &customers() const { return m_page.list; }

public slots:
    void onResponseGetKhxxList(
        const QVariant &query, bool ok, const SaleCustomerPage &page, const QString &message);

protected:
    CSalesRowWidget *createRow(QWidget *parent) override;
    QString sortText(const SaleCustomerBean &customer) const override;
    QDateTime sortDate(const SaleCustomerBean &customer) const override;
    void prepareRow(CSalesRowWidget *row) override;
    void prepareHeader(CSalesRowWidget *header) override;
    bool opensForm() const override { return false; }

private:
    void expect(qint64 companyId, const char *identityKey, qint64 identity, const QString &channel,
        const QString &labelCode, int year, int month, int day);

    QVariantMap m_expected;
};

class CQdzyListWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CQdzyListWidget(QWidget *parent = nullptr);

    static QString titleOf(int kind);
    void setParams(
        int kind, qint64 companyId, qint64 memberId, const QString &channel, int year, int month, int day);
    void reload();
    // What an export of the query sends (no path yet).
    salesexport::StatisticsExport exportRequest() const;

    CGjjlMenuWidget *labelMenu() const { return m_labels; }
    CQdzyListWidgetTable *table() const { return m_table; }
    QString title() const { return m_title; }
    int kind() const { return m_kind; }

public slots:
    void on_btnClose_clicked();
    void onBtnExportExcelClicked();
    void onGjjlActionClicked(int action);
    void onCurrentPageChanged(int page);

private:
    int m_kind = 0;
    qint64 m_companyId = 0;
    qint64 m_memberId = 0;
    QString m_channel;
    QString m_title;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    QLabel *m_titleLabel;
    CGjjlMenuWidget *m_labels;
    CQdzyListWidgetTable *m_table;
};
