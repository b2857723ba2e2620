// The statistics chart of the data statistics page: an HTML page, drawn with
// Chart.js, fed with the statistics reply as JSON text over the Qt web
// channel, where a CConnectObject is published as "qt_html_connecter".
//
// The widget itself is an empty placeholder in its parent's layout. The web
// view is shared by the whole process and is a child of the main window (of
// the placeholder's window when there is no main window): the placeholder
// lays the view exactly over itself while it is shown, moved or resized, and
// hides it when it is hidden or destroyed. Data and the chart height (the
// placeholder's height minus 50) go to the page only once it has reported
// "Client connected"; data handed over before is kept and sent then.
//
// The view comes from the web engine plugin (webengineloader.h), loaded the
// first time a chart shows. Where it cannot be loaded, the page does not
// load or its helper process ends, the placeholder shows the error instead
// of the chart; the next chart shown loads the page again.
//
// The page and its chart library are opened from the program's folder
// ("chart/xmtjchart.html" beside the program, copied there by the build),
// never from the working folder; the view runs no plug-ins, opens no windows
// and reaches nothing remote. The page shows texts of the reply only as text.
//
// GUI thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class CConnectObject;
class QLabel;
class QWebEngineView;

class CWebChartWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CWebChartWidget(QWidget *parent = nullptr);
    ~CWebChartWidget() override;

    // Keeps the text and sends it at once when the page is connected.
    void setChartData(const QString &text);
    QString chartData() const { return m_chartData; }

    // The bridge published to the page, made on the first show.
    CConnectObject *bridge() const { return m_bridge; }

    // The process's web view, null until a chart widget was first shown
    // (or where the engine cannot be loaded); the engine's own view is for
    // tests that reach into the page.
    static QWebEngineView *webView();
    static QWidget *viewWidget();
    // The error shown in place of the chart; empty while there is none.
    QString errorText() const;
    // True once the page in the web view reported "Client connected".
    static bool pageConnected();
    // The page file opened on a first show (default: "chart/xmtjchart.html"
    // in the program's folder).
    static QString pagePath();
    static void setPagePath(const QString &path);

public slots:
    void onBtnRefreshClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class CConnectObject;
    void onPageText(const QString &text);
    void publishBridge();
    void showPageError(const QString &text);
    void updateViewGeometry();
    void watchAncestors(bool watch);

    CConnectObject *m_bridge = nullptr;
    QLabel *m_background = nullptr;
    QString m_chartData;
    QList<QPointer<QWidget>> m_watched;
};
