// CGSSPage: the company page of the work hours the user submitted for
// approval, one week at a time, by day (days in date order), filtered by
// approval state. It asks on activation, on a change of the week or the
// state and after any filing was saved; requests go one at a time
// (RequestGuard), the last filter winning. The list is rebuilt from the
// manager's cache once per burst of answers, while the page is shown.
// Days are the service's days (+0800), wherever the client runs.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>

#include <QMap>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class CDateSelectWidget;
class CGSSWidget;
class DeferredWork;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class RequestGuard;

class CGSSPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CGSSPage(QWidget *parent = nullptr);

    void activate() override;

    // The parts tests look at.
    CDateSelectWidget *dateSelector() const { return m_date; }
    QComboBox *stateFilter() const { return m_state; }
    QListWidget *listWidget() const { return m_list; }
    RequestGuard *guard() const { return m_guard; }
    // The day groups from top to bottom.
    QList<CGSSWidget *> groups() const;
    bool emptyPageShown() const;
    int rebuildCount() const { return m_rebuilds; }

public slots:
    void onResponseFindMyInitiateApproval(qint64 companyId);
    void on_comboBox_currentIndexChanged(int index);
    void onResponseEditTdxmRgsList();
    void onDateChanged();
    void onAddHeight();

private:
    void requestRecords();
    void sendRequest();
    void rebuildList();
    int groupHeight(int rowsHeight) const;

    CDateSelectWidget *m_date;
    QComboBox *m_state;
    QStackedWidget *m_stack;
    QListWidget *m_list;
    RequestGuard *m_guard;
    DeferredWork *m_rebuild;
    QMap<QString, QListWidgetItem *> m_groups;
    int m_rebuilds = 0;
};
