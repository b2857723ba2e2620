// The search page: laid over the main window's content area under its title
// bar, with a back button, four tabs whose titles carry the number of hits
// of their kind ("项目/公司（%1）", "任务（%1）", "文件（%1）", "通讯录（%1）"),
// its own search line and the four result pages.
//
// The title-bar search box opens it with a tab and a keyword; the page asks
// the search manager for the four counts and hands the keyword to the page
// of the current tab, which runs its own search. At most one page exists;
// going back or any navigation of the main window releases it.
//
// GUI thread only.
#pragma once

#include <QMap>
#include <QVariant>
#include <QWidget>

class CSearchLineEdit;
class CSearchResPage;
class QPushButton;
class QStackedWidget;

class CSearchPageWidget : public QWidget
{
    Q_OBJECT
public:
    // The page; when none exists a new one over the main window, shown. Null
    // without a main window.
    static CSearchPageWidget *instance();
    static bool exists();
    // Closes and releases the page, when one exists.
    static void closePage();
    static void fitToMainWindow(int width, int height);

    ~CSearchPageWidget() override;

    void openTab(int tab);
    void searchFor(const QString &keyword);

    QString keyword() const { return m_keyword; }
    int currentTab() const;
    QPushButton *tabButton(int tab) const { return m_tabs.value(tab); }
    CSearchResPage *resultPage(int tab) const;
    CSearchLineEdit *lineEdit() const { return m_line; }
    QPushButton *backButton() const { return m_back; }

signals:
    void signal_close();

public slots:
    void onBtttonClicked(int tab);
    void onRebackClicked();
    void onLineEditSearch(const QString &text);
    void onResponseSearchQjPpsl(const QVariant &tag);

private:
    explicit CSearchPageWidget(QWidget *parent);
    void askCounts(const QString &keyword);

    QString m_keyword;
    QMap<int, QPushButton *> m_tabs;
    QPushButton *m_back;
    CSearchLineEdit *m_line;
    QStackedWidget *m_stack;
};
