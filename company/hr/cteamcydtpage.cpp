/*
 * Shows one card per department inside a scroll area and matches the cards to the cached
 * department list. activate requests the list, the reply schedules m_sync, and syncDepartments
 * then removes, moves, updates or adds cards. m_cards finds a card by department id, while
 * m_cardLayout holds the order on the page; both have to be changed together. As long as the guide
 * is pending, each sync also opens the first card, and onLoadFinished builds the bubble guide from
 * that card's steps.
 */
#include <company/hr/cteamcydtpage.h>

#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <company/hr/ccydtdptwidget.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/deferredwork.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

CTeamCYDTPage::CTeamCYDTPage(QWidget *parent)
    : QWidget(parent)
    , m_sync(new DeferredWork(this, [this] { syncDepartments(); }))
{
    setObjectName(QStringLiteral("cydtpage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setStyleSheet(QStringLiteral("border:none;"));
    scroll->setWidgetResizable(true);
    scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar{background:transparent; width: 10px;}QScrollBar::handle{ background:lightgray; "
        "border:2px solid transparent; border-radius:5px; }QScrollBar::handle:hover{ "
        "background:gray; }QScrollBar::sub-line{ background:transparent; "
        "}QScrollBar::add-line{ background:transparent; }"));
    outer->addWidget(scroll);
    m_content = new QWidget(scroll);
    m_content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_content->setStyleSheet(QStringLiteral(
        "QWidget#scrollAreaWidgetContents\n{\n\tbackground-color: rgb(237, 239, 245);\n\tborder:none;\n}"));
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(30, 20, 30, 0);
    contentLayout->setSpacing(20);
    auto *holder = new QWidget(m_content);
    holder->setObjectName(QStringLiteral("widget_2"));
    m_cardLayout = new QVBoxLayout(holder);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(20);
    // The stretch stays the last layout item because cards are inserted in front of it. That makes
    // layout index and department index the same number.
    m_cardLayout->addStretch(1);
    contentLayout->addWidget(holder);
    scroll->setWidget(m_content);

    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_response_getdepartmentlist, this,
        &CTeamCYDTPage::onResponseGetDepartmentList);
    m_guidePending = CBubGuidManager::instance()->needsTeamZpxmGuide();
}

// The old company's cards go at once; the new ones come with the reply to the next activate. A
// sync still scheduled from before reads the new teamId, so it cannot bring the old cards back.
void CTeamCYDTPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    teamId = id;
    removeAllDepartments();
}

void CTeamCYDTPage::activate()
{
    if (teamId != 0)
        CDepartmentManager::instance()->GetDepartmentList(teamId);
}

void CTeamCYDTPage::onResponseGetDepartmentList(qint64 id)
{
    if (id == teamId)
        m_sync->schedule();
}

// Works in two passes: first cards whose department has gone are deleted, then the list is walked
// and each department gets its place. With cards A, B, C and the list C, A, D, B is deleted, C
// moves to 0, A is then already at 1, and D is inserted at 2. Without a cached list the cards stay
// untouched.
void CTeamCYDTPage::syncDepartments()
{
    QList<MemberGroupBean> departments;
    if (!CDepartmentManager::instance()->departmentList(teamId, departments))
        return;
    QSet<qint64> listed;
    for (const MemberGroupBean &department : qAsConst(departments))
        listed.insert(department.id);
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        // Has to run before the erase, because removeDepartment looks the card up in m_cards.
        removeDepartment(it.key());
        it = m_cards.erase(it);
    }
    int index = 0;
    for (const MemberGroupBean &department : qAsConst(departments)) {
        if (CCydtDptWidget *card = m_cards.value(department.id))
            placeDepartment(card, department, index);
        else
            addDepartment(department, index);
        ++index;
    }
    if (m_guidePending)
        expandFirstDepartment();
}

// The card's parent is the layout's holder widget, which owns it. The guide takes its steps from
// the first card, so the loading signal is connected for a card added at the top.
void CTeamCYDTPage::addDepartment(const MemberGroupBean &department, int index)
{
    auto *card = new CCydtDptWidget(m_cardLayout->parentWidget());
    card->setDepartment(department);
    m_cardLayout->insertWidget(index, card);
    m_cards.insert(department.id, card);
    if (index == 0)
        connect(card, &CCydtDptWidget::signal_loading, this, &CTeamCYDTPage::onLoadFinished);
}

// Leaves the entry in m_cards, which then points to a deleted card; the caller has to erase it or
// clear the map. This also keeps the iterators of both calling loops valid.
void CTeamCYDTPage::removeDepartment(qint64 departmentId)
{
    CCydtDptWidget *card = m_cards.value(departmentId);
    if (!card)
        return;
    m_cardLayout->removeWidget(card);
    delete card;
}

void CTeamCYDTPage::removeAllDepartments()
{
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        removeDepartment(it.key());
    m_cards.clear();
}

// Positions before index are already settled in this sync, so a misplaced card can only sit
// further down. Taking it out therefore does not shift the target position.
void CTeamCYDTPage::placeDepartment(CCydtDptWidget *card, const MemberGroupBean &department, int index)
{
    if (m_cardLayout->indexOf(card) != index) {
        m_cardLayout->removeWidget(card);
        m_cardLayout->insertWidget(index, card);
    }
    card->updateDepartment(department);
}

// Reads the layout because m_cards is sorted by department id. The closing stretch has no widget
// and drops out through the cast.
QList<CCydtDptWidget *> CTeamCYDTPage::cards() const
{
    QList<CCydtDptWidget *> ordered;
    for (int i = 0; i < m_cardLayout->count(); ++i) {
        if (auto *card = qobject_cast<CCydtDptWidget *>(m_cardLayout->itemAt(i)->widget()))
            ordered << card;
    }
    return ordered;
}

// With no cards, item 0 is the stretch, whose widget is null, so nothing is opened.
void CTeamCYDTPage::expandFirstDepartment()
{
    QLayoutItem *first = m_cardLayout->itemAt(0);
    if (auto *card = first ? qobject_cast<CCydtDptWidget *>(first->widget()) : nullptr)
        card->setExpanded(true);
}

void CTeamCYDTPage::onLoadFinished(bool loaded)
{
    // A hidden page keeps the guide pending: its rows report again when
    // they are shown.
    if (!loaded || !m_guidePending || !isVisible())
        return;
    QLayoutItem *first = m_cardLayout->itemAt(0);
    auto *card = first ? qobject_cast<CCydtDptWidget *>(first->widget()) : nullptr;
    if (!card)
        return;
    // The controller needs at least one step: a first card without member
    // rows shows no guide and leaves it pending for a later list.
    const QList<BubGuidStep> steps = card->guideSteps();
    if (steps.isEmpty())
        return;
    // The guide ends when the user leaves the page.
    m_guide = new CBubGuidWidget(this);
    connect(m_guide, &CBubGuidWidget::signal_close, this, [this] {
        // The guide is still emitting its signal here, hence deleteLater instead of delete.
        // Clearing the pointer makes a second close signal harmless.
        if (m_guide) {
            m_guide->deleteLater();
            m_guide = nullptr;
        }
    });
    // Cleared before the steps are set, so that a later load report does not create a second
    // guide.
    m_guidePending = false;
    CBubGuidManager::instance()->setTeamZpxmGuide(false);
    m_guide->setGuideSteps(steps);
}
