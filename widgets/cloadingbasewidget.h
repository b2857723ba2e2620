// Frame of a list page with three looks: a loading page (the painted
// spinner), a no-data page (an icon and a text) and a data page that holds the
// page's list (a CListWidget, or a view the page puts in its place).
// GUI thread only.
#pragma once

#include <QWidget>

class CSpinner;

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
    // `loadingMoviePath` names the loading animation; its size ("gif/loading_100.gif":
    // 100 px) is the spinner's, made at the first showLoadingPage and kept.
    void setNoDataInfo(const QString &iconStyleSheet, const QString &loadingMoviePath, const QString &text);
    void setLoadingPageStyle(const QString &styleSheet);
    void setDataWidget(QWidget *widget);
    QWidget *listWidget() const { return m_dataWidget; }
    QWidget *loadingPage() const;

    // Null until the loading page was first shown.
    CSpinner *loadingSpinner() const { return m_spinner; }

private:
    Ui::CLoadingBaseWidget *ui;
    CSpinner *m_spinner = nullptr;
    QString m_moviePath = QStringLiteral(":/style/blue/gif/loading_60.gif");
    QWidget *m_dataWidget = nullptr;
};
