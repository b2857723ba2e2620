// CTBGSWidget ("填报工时"): the modal dialog in which a member files the
// hours worked on each project on one day and submits them for approval.
// A date selector chooses the day and marks the filed days of the month; a
// list shows one filing row per project; the bottom line shows the day's
// total and the overtime. Data comes from and goes to CApprovalManager.
//
// Each request for a day carries that day in its tag: a page that answers
// another day (asked by another page or before the user moved on) is not
// shown as the day on screen. A submission closes the dialog once the
// service accepted it; a refusal shows the service's message and keeps it.
// The rows are rebuilt at the next paint after a day's page arrived.
//
// Opened by class name (ShowWidgetByName("CTBGSWidget")), then setDate or
// setDateAndMode. GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QDate>
#include <QMap>

namespace Ui {
class CTBGSWidget;
}
class CTbgsItemWidget;
class QListWidgetItem;

class CTBGSWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kFiledRowHeight = 147;
    static constexpr int kRowHeight = 107;

    explicit CTBGSWidget(QWidget *parent = nullptr);
    ~CTBGSWidget() override;

    // The company whose hours are filed and the day (null: today).
    void setDate(qint64 ownerId, const QDate &date);
    void setDateAndMode(qint64 ownerId, bool onlyFiled, const QDate &date);

    QDate filingDate() const { return m_date; }
    // The rows by project id, after the last rebuild.
    QMap<qint64, CTbgsItemWidget *> rows() const;
    QString totalText() const;
    bool isSubmitting() const { return m_submitting; }

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onDateChanged();
    void onMonthChanged(const QDate &month);
    void onResponseGetMonthApproval(qint64 id);
    void onResponseGetTdxmRgsList(qint64 ownerId, const QString &day, bool ok, const WorkHourPage &page);
    void onResponseEditTdxmRgsList(qint64 ownerId, bool ok, const QString &message);
    void onRequestFailed(int type, const QVariant &tag, int code);
    void onXmrgsUpdated();
    void on_btnTj_clicked();
    void on_btnCancel_clicked();
    void on_btnClose_clicked();

private:
    void loadDay();
    void rebuildRows();
    void refreshTotal();
    void finishSubmitting();

    Ui::CTBGSWidget *ui;
    qint64 m_ownerId = 0;
    QDate m_date;
    bool m_onlyFiled = false;
    bool m_rebuildPending = false;
    bool m_submitting = false;
    WorkHourPage m_page;
    QMap<qint64, QListWidgetItem *> m_rows;
};
