// The frame shared by the three sales pages of the workbench (customer
// management, the public pool, customer statistics) and the approval pages
// (orv_company_teamframe, below both libraries): a title bar with the
// company's name and manager (and, when asked for, a search box), a row of
// checkable tab buttons routed through one QSignalMapper to onBtttonClicked,
// and a stack that holds one ITeamPage per tab. The pages differ in what the
// tabs are, who sees them and when a tab's page is activated; the frame does
// the rest.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>

#include <QMap>
#include <QWidget>

class CSearchLineEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

class CSalesFramePage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    // The stacked page of a tab; null for an index without a tab.
    QWidget *tabPage(int index) const;
    QPushButton *tabButton(int index) const { return m_tabs.value(index); }
    int currentTab() const;
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *managerLabel() const { return m_managerLabel; }
    CSearchLineEdit *searchBox() const { return m_search; }
    QWidget *tabBar() const { return m_tabBar; }

public slots:
    virtual void onBtttonClicked(int index) = 0;
    void onResponseGetProjectDetial(qlonglong id);

protected:
    // withSearch: a search box on the right of the title bar.
    CSalesFramePage(bool withSearch, QWidget *parent);

    // Adds a tab with its page (owned by the stack); the first tab starts checked.
    QPushButton *addTab(const QString &title, QWidget *page);
    // Room in the title bar after the search box (the sales settings button).
    QHBoxLayout *titleLayout() const { return m_titleLayout; }
    // Room in the tab bar (the badge holder); call before the tabs are added.
    QHBoxLayout *tabLayout() const { return m_tabLayout; }

    // Stores a cached company (false, nothing changed, for the same id or an
    // unknown company) and hands it to every tab page.
    bool storeTeam(qint64 id);
    // Name and manager from the cached company; false when it is not cached.
    bool showTeamHeader();
    // Header update of the page; by default the name and manager only.
    virtual void updateTeamInfo();
    // Checks only the button of index and, when it is not current, switches
    // the stack to it and deactivates every other tab's page. True when the
    // tab changed.
    bool switchToTab(int index);
    static ITeamPage *pageOf(QWidget *widget);

    // The header follows company detail answers also while the page is hidden.
    bool m_headerWhileHidden = false;

private:
    QMap<int, QPushButton *> m_tabs;
    QStackedWidget *m_stack;
    QLabel *m_nameLabel;
    QLabel *m_managerLabel;
    CSearchLineEdit *m_search = nullptr;
    QWidget *m_tabBar;
    QHBoxLayout *m_titleLayout;
    QHBoxLayout *m_tabLayout;
};
