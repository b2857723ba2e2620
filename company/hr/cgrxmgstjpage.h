// The second page of the member work-hour dialog: the member's hours per
// project for all time, a year or a month, one bar row per project, largest
// first. Rows are kept by project id and reconciled with each accepted reply
// once, later, while the page is visible; row widgets are made only for the
// rows in view.
//
// Only the reply to the page's latest request is taken (its tag, the
// request's parameters, names company, member and period).
//
// GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>
#include <widgets/filters/cperiodfilter.h>

#include <QHash>
#include <QList>
#include <QVariantMap>
#include <QWidget>

class CListWidget;
class DeferredWork;
class LazyRowWidgets;
class QComboBox;
class QListWidgetItem;

class CGrXmGstjPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kTitleRole = Qt::UserRole + 9;

    explicit CGrXmGstjPage(QWidget *parent = nullptr);

    void setMember(qint64 teamId, qint64 personId);

    QComboBox *filterBox() const { return m_period->kindBox(); }
    QComboBox *yearBox() const { return m_period->yearBox(); }
    QComboBox *monthBox() const { return m_period->monthBox(); }
    CListWidget *list() const { return m_list; }
    // The row widget of a row, made on demand.
    QWidget *rowWidget(int row) const;

public slots:
    void onResponseGetTdcyxmGstj(const QVariantMap &asked, bool ok, const QList<WorkHourRecord> &records);

private:
    void requestRecords();
    void syncRows();
    void arrangeRows();
    QWidget *makeRow(QListWidgetItem *item);

    qint64 m_companyId = 0;
    qint64 m_personId = 0;
    QVariantMap m_asked;
    QList<WorkHourRecord> m_records;
    QHash<qint64, WorkHourRecord> m_byId;
    QHash<qint64, QListWidgetItem *> m_rows;
    float m_maximum = -1;
    DeferredWork *m_sync;
    CPeriodFilter *m_period;
    CListWidget *m_list;
    LazyRowWidgets *m_lazy;
};
