/*
 * Lays out a title bar, a tab bar and a page stack, and keeps the three in step for its
 * subclasses. addTab() gives a button, its page and its click route the same index. A click
 * arrives in the subclass's onBtttonClicked(), and switchToTab() then does the shared part of the
 * change. The header texts come from CTeamManager's cached company under teamId, and a detail
 * answer for that company refreshes them through updateTeamInfo().
 */
#include <company/teamframe/csalesframepage.h>

#include <data/organisation/cteammanager.h>
#include <widgets/inputs/csearchlineedit.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalMapper>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const char kFrameStyle[] = R"(
QWidget#salesTitleBar, QWidget#salesTabBar { background: white; border-bottom: 1px solid #dbdbdb; }
QLabel#teamNameLabel { font: 16px "微软雅黑"; color: rgb(102, 102, 102); }
QLabel#teamManagerLabel { font: 12px "微软雅黑"; color: #999999; }
QLabel#teamIconLabel { border-image: url(:/style/blue/team/team_head_n.png); }
QPushButton[salesTab="true"] { border: none; background: transparent; color: #666666; font: 14px "微软雅黑"; }
QPushButton[salesTab="true"]:hover, QPushButton[salesTab="true"]:checked {
    color: #4caff0; border-bottom: 2px solid #4caff0; }
CSearchLineEdit { border: 1px solid #dbdbdb; border-radius: 17px; padding-left: 12px; font: 12px "微软雅黑"; }
CSearchLineEdit:hover { border-color: #73bbff; }
QScrollBar:vertical { width: 10px; background: transparent; }
QScrollBar::handle:vertical { background: #e0e0e0; border-radius: 5px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: #c0c0c0; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
)";

} // namespace

CSalesFramePage::CSalesFramePage(bool withSearch, QWidget *parent)
    : QWidget(parent)
{
    setStyleSheet(QString::fromUtf8(kFrameStyle));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("salesTitleBar"));
    title->setAttribute(Qt::WA_StyledBackground);
    title->setFixedHeight(68);
    m_titleLayout = new QHBoxLayout(title);
    m_titleLayout->setContentsMargins(30, 0, 30, 0);
    m_titleLayout->setSpacing(16);
    auto *icon = new QLabel(title);
    icon->setObjectName(QStringLiteral("teamIconLabel"));
    icon->setFixedSize(36, 36);
    m_titleLayout->addWidget(icon);
    auto *names = new QVBoxLayout;
    names->setContentsMargins(0, 10, 0, 10);
    m_nameLabel = new QLabel(QStringLiteral("公司名称"), title);
    m_nameLabel->setObjectName(QStringLiteral("teamNameLabel"));
    // Plain text keeps a company title that contains markup characters from being rendered as rich
    // text.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_managerLabel = new QLabel(QStringLiteral("负责人：账号"), title);
    m_managerLabel->setObjectName(QStringLiteral("teamManagerLabel"));
    m_managerLabel->setTextFormat(Qt::PlainText);
    names->addWidget(m_nameLabel);
    names->addWidget(m_managerLabel);
    m_titleLayout->addLayout(names);
    m_titleLayout->addStretch();
    if (withSearch) {
        m_search = new CSearchLineEdit(title);
        m_search->setObjectName(QStringLiteral("searchLineEdit"));
        m_search->setMinimumWidth(200);
        m_search->setMaximumWidth(250);
        m_search->setFixedHeight(34);
        m_search->setPlaceholderText(QStringLiteral("请输入客户名称、电话、来源搜索"));
        m_search->setSearchCursor(true);
        m_titleLayout->addWidget(m_search);
    }
    layout->addWidget(title);

    m_tabBar = new QWidget(this);
    m_tabBar->setObjectName(QStringLiteral("salesTabBar"));
    m_tabBar->setAttribute(Qt::WA_StyledBackground);
    m_tabBar->setFixedHeight(58);
    m_tabLayout = new QHBoxLayout(m_tabBar);
    m_tabLayout->setContentsMargins(0, 0, 0, 0);
    m_tabLayout->setSpacing(0);
    // This stretch stays the last item: addTab() inserts in front of it, which keeps the buttons
    // packed to the left.
    m_tabLayout->addStretch();
    layout->addWidget(m_tabBar);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack, 1);

    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CSalesFramePage::onResponseGetProjectDetial);
}

QPushButton *CSalesFramePage::addTab(const QString &title, QWidget *page)
{
    // The number of tabs so far serves as map key, stack position and mapper id at once. This
    // holds because pages enter the stack only here and in the same order, so the third tab is 2
    // in all three.
    const int index = m_tabs.size();
    auto *button = new QPushButton(title, m_tabBar);
    button->setObjectName(QStringLiteral("tabButton%1").arg(index));
    // The style sheet selects tab buttons by this property, not by object name, since the names
    // differ per tab.
    button->setProperty("salesTab", true);
    button->setCheckable(true);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedWidth(120);
    button->setMaximumHeight(57);
    button->setMinimumHeight(57);
    // Before the stretch that closes the bar.
    m_tabLayout->insertWidget(m_tabLayout->count() - 1, button);
    m_tabs.insert(index, button);
    m_stack->addWidget(page);
    // The first tab makes the mapper and later tabs find it again, so onBtttonClicked is connected
    // once and runs once per click. A QSignalMapper that is a direct child of the page is taken to
    // be this one.
    auto *mapper = findChild<QSignalMapper *>(QString(), Qt::FindDirectChildrenOnly);
    if (!mapper) {
        mapper = new QSignalMapper(this);
        connect(mapper, &QSignalMapper::mappedInt, this, &CSalesFramePage::onBtttonClicked);
    }
    mapper->setMapping(button, index);
    connect(button, &QPushButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
    // setChecked() does not emit clicked, so the first tab is shown without onBtttonClicked()
    // running and without its page being activated.
    if (index == 0) {
        button->setChecked(true);
        m_stack->setCurrentIndex(0);
    }
    return button;
}

QWidget *CSalesFramePage::tabPage(int index) const
{
    return m_tabs.contains(index) ? m_stack->widget(index) : nullptr;
}

int CSalesFramePage::currentTab() const
{
    return m_stack->currentIndex();
}

// QWidget and ITeamPage are unrelated bases, so this cast goes across at run time. It gives null
// for a null widget or one that is no ITeamPage, and callers must test for that.
ITeamPage *CSalesFramePage::pageOf(QWidget *widget)
{
    return dynamic_cast<ITeamPage *>(widget);
}

bool CSalesFramePage::storeTeam(qint64 id)
{
    if (id == teamId)
        return false;
    TaskBo company;
    // The lookup comes before the assignment, so an id that is not cached leaves the current
    // teamId in place.
    if (!CTeamManager::instance()->teamById(company, id))
        return false;
    teamId = id;
    return true;
}

bool CSalesFramePage::showTeamHeader()
{
    TaskBo company;
    // On a miss the labels keep their earlier texts.
    if (!CTeamManager::instance()->teamById(company, teamId))
        return false;
    m_nameLabel->setText(company.summaryBean.title);
    m_managerLabel->setText(QStringLiteral("负责人：") + company.managerName());
    return true;
}

void CSalesFramePage::updateTeamInfo()
{
    showTeamHeader();
}

bool CSalesFramePage::switchToTab(int index)
{
    // A click on a checkable button toggles it, so clicking the current tab has just unchecked it.
    // Checking it again before the early return keeps one tab marked. The index must belong to a
    // tab, because value() gives null for others.
    m_tabs.value(index)->setChecked(true);
    if (index == m_stack->currentIndex())
        return false;
    m_stack->setCurrentIndex(index);
    for (auto it = m_tabs.constBegin(); it != m_tabs.constEnd(); ++it) {
        if (it.key() == index)
            continue;
        it.value()->setChecked(false);
        // Each other page is told, not just the one being left: going from tab 0 to 2 of three
        // also deactivates page 1, so deactivate() must cope with a page that was not active.
        // Activating the new page is left to the caller.
        if (ITeamPage *page = pageOf(m_stack->widget(it.key())))
            page->deactivate();
    }
    return true;
}

void CSalesFramePage::onResponseGetProjectDetial(qlonglong id)
{
    // The manager's signal also reports other companies. A teamId of 0 means that no company has
    // been set yet.
    if (id != teamId || teamId == 0)
        return;
    // The public pool keeps its header current while hidden; the other
    // pages catch up at their next activation.
    if (isVisible() || m_headerWhileHidden)
        updateTeamInfo();
}
