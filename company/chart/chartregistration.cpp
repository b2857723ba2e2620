// The chart view joins the data statistics page when the program starts: the
// page knows it only through registerChartView (the company library does
// not link the web engine).
#include <company/chart/cwebchartwidget.h>
#include <company/statistics/cteamsjtjpage.h>

namespace {

const bool g_registered = [] {
    CTeamSJTJPage::registerChartView(
        {[](QWidget *parent) -> QWidget * { return new CWebChartWidget(parent); },
            [](QWidget *view, const QString &json) {
                if (auto *chart = qobject_cast<CWebChartWidget *>(view))
                    chart->setChartData(json);
            }});
    return true;
}();

} // namespace
