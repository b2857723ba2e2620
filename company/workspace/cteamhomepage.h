// The company list, first page of the company page: the companies the user
// has joined as cards (the organisation's company first, then the newest),
// each with its pending sales approvals, and "+ 创建新公司". Without a
// company it shows "您还没有加入公司". A card click emits
// signal_goteamclicked. Replies only mark the list; it is rebuilt once at
// the next paint while visible.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>

#include <QHash>
#include <QWidget>

#include <memory>

class CTeamItem;
class LazyRowWidgets;
class QListWidget;
class QListWidgetItem;

namespace Ui {
class CTeamHomePage;
}

class CTeamHomePage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kTitleRole = Qt::UserRole + 2;
    static constexpr int kManagerRole = Qt::UserRole + 3;

    explicit CTeamHomePage(QWidget *parent = nullptr);
    ~CTeamHomePage() override;

    // Reloads the companies.
    void activate() override;
    void markDirty();
    // The list did not come while nothing was shown yet: the failure and
    // a button to ask again.
    bool failureShown() const;

    QListWidget *listWidget() const;
    // The card of the row while it has one (near the view), else null.
    CTeamItem *cardOf(int row) const;

signals:
    void signal_goteamclicked(qint64 teamId);

private slots:
    void onResponseGetProjects();
    void onResponseGetProjectsFailed();
    void onResponseGetXsglDspCountList(qlonglong teamId);
    void onBtnCreateClicked();
    void onItemClicked(QListWidgetItem *item);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void refreshCounts();
    QWidget *makeCard(QListWidgetItem *item);
    // Shows the row's company in a card, new or kept from another row.
    void fillCard(CTeamItem *card, QListWidgetItem *item) const;

    std::unique_ptr<Ui::CTeamHomePage> ui;
    QListWidget *m_list;
    LazyRowWidgets *m_cards;
    QHash<qint64, QListWidgetItem *> m_items;
    qint64 m_organisationTeamId = 0;
    int m_maxListHeight = 600;
    bool m_rebuild = false;
    bool m_counts = false;
    bool m_listShown = false;
    QWidget *m_failure = nullptr;
};
