/*
 * Hands each page text to the owning chart widget first, so the widget reacts before the text is
 * logged.
 */
#include <company/chart/cconnectobject.h>

#include <company/chart/cwebchartwidget.h>
#include <company/chart/logcategories.h>

CConnectObject::CConnectObject(CWebChartWidget *chartWidget)
    : QObject(chartWidget)
    , m_chartWidget(chartWidget)
{
}

void CConnectObject::recvStringFromHtmlSlot(const QString &text)
{
    m_chartWidget->onPageText(text);
    qCDebug(lcChart).noquote() << text << "\n";
}
