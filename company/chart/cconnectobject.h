// The bridge of a statistics chart widget, published to its page over the
// web channel under the name "qt_html_connecter". The widget emits the
// chart's data and height through its signals; the page calls
// recvStringFromHtmlSlot, first with "Client connected" once it is ready.
// Child of its chart widget; GUI thread only.
#pragma once

#include <QObject>
#include <QString>

class CWebChartWidget;

class CConnectObject : public QObject
{
    Q_OBJECT
public:
    explicit CConnectObject(CWebChartWidget *chartWidget);

public slots:
    // A text from the page: "Client connected" makes the page ready for
    // data; any other text is only logged.
    void recvStringFromHtmlSlot(const QString &text);

signals:
    // The complete data of the chart (the statistics reply as JSON text).
    void sendStringToHtmlSignal(const QString &text);
    // The height in pixels the chart may use.
    void sendHeightToHtmlSignal(int height);

private:
    CWebChartWidget *m_chartWidget;
};
