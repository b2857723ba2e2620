// The "甘特图" tab of the project statistics page: the company's Gantt chart
// over the whole page. The chart comes from the Gantt library, which
// registers it here when the program starts (this library does not link
// it); until then the tab shows the empty state. The tab rescopes the chart
// only when the company changes and reloads it on every activation.
//
// GUI thread only.
#pragma once

#include <company/workspace/iteampage.h>

#include <QWidget>

#include <functional>

class CTeamXMLBPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    // What the tab needs of the chart: making it (a child of `parent`),
    // scoping it to a company, reloading its data.
    struct Chart
    {
        std::function<QWidget *(QWidget *parent)> create;
        std::function<void(QWidget *chart, qint64 companyId)> setScope;
        std::function<void(QWidget *chart)> reloadData;
    };

    // The chart of every tab made from now on; a Chart without `create`
    // brings the empty state back.
    static void registerChart(const Chart &chart);

    explicit CTeamXMLBPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

    // The chart (object name "tGantt"), null while none is registered.
    QWidget *chart() const { return m_chart; }

private:
    Chart m_hooks;
    QWidget *m_chart = nullptr;
};
