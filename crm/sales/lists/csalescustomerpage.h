// The frame every customer list of the sales containers shares: a filter bar
// (date range, person box, buttons) over a paged sales table, with the
// bookkeeping of the last query so that an unchanged filter sends nothing.
// A page re-queries with its own filters when the user changes one of them
// (and makes its container drop the search text), searches with the
// container's text when asked, and pages the search while a text is set.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>
#include <crm/sales/isearchxsglpage.h>

#include <QDate>
#include <QWidget>

class CComboBox;
class CDateEdit;
class CPeriodSelectWidget;
class CXsglTableWidget;
class DeferredRefresh;
class QHBoxLayout;
class QLabel;
class QPushButton;

class CSalesCustomerPage : public QWidget, public ITeamPage, public ISearchXsglPage
{
    Q_OBJECT
public:
    CXsglTableWidget *table() const { return m_table; }
    CDateEdit *startEdit() const { return m_startEdit; }
    CDateEdit *endEdit() const { return m_endEdit; }
    CComboBox *memberBox() const { return m_memberBox; }
    QWidget *filterBar() const { return m_filterBar; }

    void setTeamId(qint64 id) override;
    void searchList() override;
    // Queries with the page's filters; unless forced, only while visible and
    // only when a filter differs from the last query.
    void reloadList(bool force);
    // The list again as the person last asked for it, after an action on
    // its customers: with the container's search while its box holds one
    // (the box would otherwise show a search the list no longer follows),
    // else with the filters.
    void reloadKeepingSearch();

signals:
    void signal_resetsearch();

public slots:
    void onCurrentPageChanged(int page);
    void onStartDateChanged(const QDate &date);
    void onEndDateChanged(const QDate &date);
    void currentBmChanged(int index);

protected:
    // publicPool: the page reads the public pool's search text, otherwise
    // customer management's.
    CSalesCustomerPage(const QString &objectName, CXsglTableWidget *table, bool publicPool, QWidget *parent);

    // Filter bar parts, left to right in the order added.
    void addDateFilter(const QString &caption);
    void addMemberFilter(const QString &allText);
    void addFilterWidget(QWidget *widget);
    void addFilterStretch();
    QPushButton *addButton(const QString &objectName, const QString &text, const char *look = "primary");
    QHBoxLayout *filterLayout() const { return m_filterLayout; }

    QString searchText() const;
    // The member sent with a query; by default the box's choice (0 for all).
    virtual qint64 memberFilter() const;
    virtual QString labelFilter() const { return QString(); }
    // One of the page's own filters changed.
    void filterChanged();
    // Clears the stored query and the person box (company change).
    virtual void resetLastQuery();
    // The responsible-person list arrived: the box is refilled at the next
    // turn of the event loop while the page is on screen.
    void scheduleMemberFill();
    virtual void fillMemberBox();
    // Answers for this page: visible and of its company.
    bool isMine(qint64 id) const { return isVisible() && id == teamId; }
    // A refused action: its tip, for this page's company.
    void showRefusal(qint64 id, const QString &message);

    static qint64 boxMember(const CComboBox *box);

private:
    CXsglTableWidget *m_table;
    const bool m_publicPool;
    QWidget *m_filterBar;
    QHBoxLayout *m_filterLayout;
    CPeriodSelectWidget *m_period = nullptr;
    CDateEdit *m_startEdit = nullptr;
    CDateEdit *m_endEdit = nullptr;
    CComboBox *m_memberBox = nullptr;
    QString m_allMembersText;
    DeferredRefresh *m_memberFill;
    bool m_queried = false;
    qint64 m_lastMember = 0;
    QDate m_lastStart;
    QDate m_lastEnd;
    QString m_lastLabel;
};
