// Frame of a list page with three looks: a loading page (an animated
// movie), a no-data page (an icon and a text) and a data page that holds the
// page's list (a CListWidget, or a view the page puts in its place).
// GUI thread only.
#pragma once

#include <QWidget>

class QMovie;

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
    void setNoDataInfo(const QString &iconStyleSheet, const QString &loadingMoviePath, const QString &text);
    void setLoadingPageStyle(const QString &styleSheet);
    void setDataWidget(QWidget *widget);
    QWidget *listWidget() const { return m_dataWidget; }
    QWidget *loadingPage() const;

    QMovie *loadingMovie() const { return m_movie; }

private:
    Ui::CLoadingBaseWidget *ui;
    QMovie *m_movie = nullptr;
    QString m_moviePath = QStringLiteral(":/style/blue/gif/loading_60.gif");
    QWidget *m_dataWidget = nullptr;
};
