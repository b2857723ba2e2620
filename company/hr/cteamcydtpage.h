// The member dynamics page (tab 0 of the HR analysis page for company
// administrators): one card per department, in the order of the company's
// cached department list. Cards are kept in step with that list rather than
// rebuilt: cards of departments that are gone are deleted, kept cards move to
// their new place and are updated, new departments get new cards. The first
// time it is shown to a user it shows a bubble guide beside the first
// member's assign button.
//
// Replies only mark the page; the cards change once, later, while the page
// is visible. The department list is asked for at each activation only: a
// company-details answer changes nothing the page shows (the frame page
// chooses between this page and the work dynamics by the role). GUI thread
// only.
#pragma once

#include <app/guide/cbubguidwidget.h>
#include <company/teampages/iteampage.h>
#include <core/records/statisticsrecords.h>

#include <QMap>
#include <QPointer>
#include <QWidget>

class DeferredWork;
class CCydtDptWidget;
class QScrollArea;
class QVBoxLayout;

class CTeamCYDTPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CTeamCYDTPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

    // Cards in their order on the page.
    QList<CCydtDptWidget *> cards() const;
    CCydtDptWidget *card(qint64 departmentId) const { return m_cards.value(departmentId); }
    bool guidePending() const { return m_guidePending; }
    CBubGuidWidget *guide() const { return m_guide; }

public slots:
    void onResponseGetDepartmentList(qint64 id);
    void onLoadFinished(bool loaded);

private:
    void syncDepartments();
    void addDepartment(const MemberGroupBean &department, int index);
    void removeDepartment(qint64 departmentId);
    void removeAllDepartments();
    void placeDepartment(CCydtDptWidget *card, const MemberGroupBean &department, int index);
    void expandFirstDepartment();

    QMap<qint64, CCydtDptWidget *> m_cards;
    QVBoxLayout *m_cardLayout;
    QWidget *m_content;
    QPointer<CBubGuidWidget> m_guide;
    DeferredWork *m_sync;
    bool m_guidePending = false;
};
