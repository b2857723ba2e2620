// Frame of a list page with four looks: a loading page (the painted
// spinner), a no-data page (an icon and a text), a failure page (why the
// list did not come and 重新加载, which emits retryRequested) and a data page
// that holds the page's list (a CListWidget, or a view the page puts in its
// place).
// GUI thread only.
#pragma once

#include <QWidget>

class CSpinner;
class QPushButton;

namespace Ui {
class CLoadingBaseWidget;
}

class CLoadingBaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CLoadingBaseWidget(QWidget *parent = nullptr);
    ~CLoadingBaseWidget() override;

    void showLoadingPage();
    void showDataPage();
    void showNoDataPage();
    void showResultPage(bool hasData);
    // The list did not come: `reason` where the no-data text stands and a
    // 重新加载 button under it. The page asks again on retryRequested (the
    // loading page shows first).
    void showFailurePage(const QString &reason);
    bool failurePageShown() const;
    // The loading page stands (a failure then ends its wait).
    bool loadingPageShown() const;
    QPushButton *retryButton() const { return m_retry; }
    // `loadingMoviePath` names the loading animation; its size ("gif/loading_100.gif":
    // 100 px) is the spinner's, made at the first showLoadingPage and kept.
    void setNoDataInfo(const QString &iconStyleSheet, const QString &loadingMoviePath, const QString &text);
    void setLoadingPageStyle(const QString &styleSheet);
    void setDataWidget(QWidget *widget);
    QWidget *listWidget() const { return m_dataWidget; }
    QWidget *loadingPage() const;

    // Null until the loading page was first shown.
    CSpinner *loadingSpinner() const { return m_spinner; }

signals:
    void retryRequested();

private:
    void showEmptyPage(bool loading, bool failure);

    Ui::CLoadingBaseWidget *ui;
    CSpinner *m_spinner = nullptr;
    QString m_moviePath = QStringLiteral(":/style/blue/gif/loading_60.gif");
    QWidget *m_dataWidget = nullptr;
    QPushButton *m_retry = nullptr;
    QString m_noDataText;
};
