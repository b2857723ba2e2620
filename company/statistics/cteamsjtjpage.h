// The "项目统计" tab of the project statistics page: the company's project
// counts of one week or one month ("项目总数", "进行中", "已完成", "已中止")
// over a chart of the same figures. Week or month is chosen with two toggle
// buttons, the date with the date selector, and "查看" asks the statistics
// service; a company change clears the figures, goes back to the week view
// and asks at once.
//
// The chart view comes from the chart library, which registers it when the
// program starts (this library does not link the web engine); until then the
// chart panel stays empty. The view receives the whole reply as JSON text.
//
// Only the reply tagged with the page's company is taken; it is shown while
// the page is visible (a reply for a hidden page waits for its next show).
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>
#include <core/records/statisticsrecords.h>
#include <data/organisation/cdepartmentmanager.h>

#include <QVariantMap>
#include <QWidget>

#include <functional>

class CDateSelectWidget;
class DeferredWork;
class QLabel;
class QPushButton;

class CTeamSJTJPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    // What the page needs of the chart view: making it and handing it the data.
    struct ChartView
    {
        std::function<QWidget *(QWidget *parent)> create;
        std::function<void(QWidget *view, const QString &json)> setChartData;
    };
    // The chart view of every page made from now on.
    static void registerChartView(const ChartView &view);

    explicit CTeamSJTJPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

    // The request parameters of the current view and date.
    DateListQuery requestParameters() const;

    QPushButton *monthButton() const { return m_month; }
    QPushButton *weekButton() const { return m_week; }
    QPushButton *viewButton() const { return m_view; }
    CDateSelectWidget *dateSelector() const { return m_date; }
    // The counters: 0 total, 1 in progress, 2 completed, 3 stopped.
    QLabel *counter(int index) const { return m_counters[index]; }
    QWidget *chartView() const { return m_chart; }
    QString chartText() const { return m_chartText; }

public slots:
    void onBtnMonthClicked();
    void onBtnWeekClicked();
    void onBtnCkClicked();
    void onResponseGetZdzqTdxmtjList(
        qint64 companyId, bool ok, const TaskOutlineBO &figures, const QByteArray &answerJson);

private:
    void selectWeek();
    void showFigures();

    ChartView m_hooks;
    TaskOutlineBO m_figures;
    QString m_chartText;
    QLabel *m_counters[4] = {};
    QPushButton *m_month;
    QPushButton *m_week;
    QPushButton *m_view;
    CDateSelectWidget *m_date;
    QWidget *m_chart = nullptr;
    DeferredWork *m_show;
};
