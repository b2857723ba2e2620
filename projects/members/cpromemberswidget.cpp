/*
 * Shows the project's members as cards in a scroll area, with a title that counts them and two
 * buttons for managing them. An answer from CProjectManager raises m_render, and the next paint
 * runs showMembers, which brings m_members and m_order up to date; buildVisibleCards then gives
 * cards to the part of m_order in and near view. Scrolling runs just that last step, resizing runs
 * placeCanvas before it. A card is in m_cards or in m_spareCards, not in both, and clearCards
 * deletes from both.
 */
#include <projects/members/cpromemberswidget.h>

#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/currentproject.h>
#include <projects/members/cmemberitem.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The member card's own size.
const QSize kCard(288, 170);
constexpr int kSpacing = 16;
// The margin around the cards.
constexpr int kPadding = 20;
// Rows of cards kept built above and below the rows in view.
constexpr int kSpareRows = 2;

QPushButton *roundedButton(QWidget *parent, const char *name, const QString &text, bool filled)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(90, 34);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(filled
            ? QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:0px;border-radius:3px;"
                             "font:14px \"微软雅黑\";}QPushButton:hover{background:#73bbff;}")
            : QStringLiteral("QPushButton{background:#ffffff;color:#409cf2;border:1px solid #409cf2;"
                             "border-radius:3px;font:14px \"微软雅黑\";}"
                             "QPushButton:hover{color:#73bbff;border-color:#73bbff;}"));
    return button;
}

} // namespace

CProMembersWidget::CProMembersWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    // Both stay hidden until showMembers has a project record that tells what the user may do.
    m_btnMembers->hide();
    m_btnManagers->hide();
    connect(m_btnManagers, &QPushButton::clicked, this, &CProMembersWidget::onBtnSzglyClicked);
    connect(m_btnMembers, &QPushButton::clicked, this, &CProMembersWidget::on_BtnMembers_clicked);
    CProjectManager *projects = CProjectManager::instance();
    connect(projects, &CProjectManager::signal_response_getprojectdetail, this,
        &CProMembersWidget::onResponseGetProjectDetial);
    connect(projects, &CProjectManager::signal_response_getprojectmember, this,
        &CProMembersWidget::onResponseGetProjectDetial);
    connect(
        m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, &CProMembersWidget::buildVisibleCards);
    // The viewport has no signal for a change of its size, so its events are watched.
    m_area->viewport()->installEventFilter(this);
}

void CProMembersWidget::buildForm()
{
    setObjectName(QStringLiteral("CProMembersWidget"));
    resize(668, 470);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *base = new QWidget(this);
    base->setObjectName(QStringLiteral("basewidget"));
    base->setMinimumHeight(200);
    base->setAttribute(Qt::WA_StyledBackground);
    base->setStyleSheet(QStringLiteral(
        "QWidget#basewidget{border:0px;border-top:1px solid #dbdbdb;background:rgb(237, 239, 245);}"));
    auto *baseLayout = new QVBoxLayout(base);
    baseLayout->setSpacing(15);
    baseLayout->setContentsMargins(0, 20, 0, 20);
    layout->addWidget(base);

    auto *bar = new QWidget(base);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setFixedHeight(60);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(20, 0, 20, 0);
    auto *white = new QWidget(bar);
    white->setObjectName(QStringLiteral("widget_2"));
    white->setMinimumWidth(200);
    white->setAttribute(Qt::WA_StyledBackground);
    white->setStyleSheet(QStringLiteral("QWidget#widget_2{background:#ffffff;}"));
    auto *whiteLayout = new QHBoxLayout(white);
    whiteLayout->setSpacing(20);
    whiteLayout->setContentsMargins(20, 0, 30, 0);
    m_title = new QLabel(QStringLiteral("项目成员（共4人）"), white);
    m_title->setObjectName(QStringLiteral("label"));
    m_title->setStyleSheet(QStringLiteral("font: 16px \"微软雅黑\";\ncolor: rgb(102, 102, 102);"));
    whiteLayout->addWidget(m_title);
    whiteLayout->addStretch();
    m_btnManagers = roundedButton(white, "szglyBtn", QStringLiteral("设置管理员"), false);
    m_btnMembers = roundedButton(white, "BtnMembers", QStringLiteral("成员管理"), true);
    whiteLayout->addWidget(m_btnManagers);
    whiteLayout->addWidget(m_btnMembers);
    barLayout->addWidget(white);
    baseLayout->addWidget(bar);

    auto *listHolder = new QWidget(base);
    listHolder->setObjectName(QStringLiteral("widgetList"));
    auto *listLayout = new QVBoxLayout(listHolder);
    listLayout->setSpacing(0);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_area = new QScrollArea(listHolder);
    m_area->setObjectName(QStringLiteral("itemswidget"));
    // The canvas gets its size from placeCanvas; with a resizable widget the scroll area would
    // size it instead.
    m_area->setWidgetResizable(false);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setFocusPolicy(Qt::NoFocus);
    m_area->verticalScrollBar()->setSingleStep(24);
    m_area->setStyleSheet(
        QStringLiteral("QScrollArea{background:rgb(237, 239, 245);border:0px;border-top:1px solid #dbdbdb;}"
                       "QWidget#itemscanvas{background:rgb(237, 239, 245);}"));
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("itemscanvas"));
    m_canvas->setAttribute(Qt::WA_StyledBackground);
    m_area->setWidget(m_canvas);
    listLayout->addWidget(m_area);
    baseLayout->addWidget(listHolder, 1);
}

// Empties the tab but requests nothing: showEvent does that, and answers count only when they
// carry the id set here.
void CProMembersWidget::setProjectId(qint64 projectId)
{
    if (projectId == m_projectId)
        return;
    m_projectId = projectId;
    clearCards();
    m_order.clear();
    m_members.clear();
    placeCanvas();
}

void CProMembersWidget::clearCards()
{
    qDeleteAll(m_cards);
    m_cards.clear();
    qDeleteAll(m_spareCards);
    m_spareCards.clear();
}

void CProMembersWidget::showEvent(QShowEvent *event)
{
    const qint64 id = currentProjectId();
    if (id != 0) {
        CProjectManager::instance()->GetProjectMember(id);
        CProjectManager::instance()->GetProjectDetail(id);
    }
    QWidget::showEvent(event);
}

// Both requests of showEvent end here; answers that come before the next paint share one render.
void CProMembersWidget::onResponseGetProjectDetial(qlonglong projectId)
{
    if (projectId != m_projectId)
        return;
    m_render = true;
    update();
}

void CProMembersWidget::onBtnSzglyClicked()
{
    if (m_admin)
        emit signal_editmanagers(m_projectId);
}

void CProMembersWidget::on_BtnMembers_clicked()
{
    if (m_admin)
        emit signal_editmembers(m_projectId);
}

void CProMembersWidget::paintEvent(QPaintEvent *event)
{
    if (m_render && isVisible()) {
        m_render = false;
        showMembers();
    }
    QWidget::paintEvent(event);
}

bool CProMembersWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport's size decides which rows are in view.
    if (watched == m_area->viewport() && event->type() == QEvent::Resize) {
        // The canvas comes first: its size decides the scroll bar's range, and with it the value
        // that buildVisibleCards reads.
        placeCanvas();
        buildVisibleCards();
    }
    return QWidget::eventFilter(watched, event);
}

// Brings the stored members in line with the project's list, then refreshes the cards already
// built and builds those now in view. If the cache does not have the project, the record of the
// last render is used again.
void CProMembersWidget::showMembers()
{
    TaskBo record;
    if (CProjectManager::instance()->projectById(record, m_projectId, false)) {
        m_project = record;
        m_admin = m_project.isAdmin(CUserManager::instance()->currentUserId());
        m_btnManagers->setVisible(m_project.isCurrentUserManager());
        m_btnMembers->setVisible(m_admin);
    }
    // Points into m_project.memberBeans, which must not change before the loop that reads these
    // pointers is done.
    QList<const TaskMemberBean *> ordered;
    QSet<qint64> ids;
    for (const TaskMemberBean &member : qAsConst(m_project.memberBeans)) {
        if (ids.contains(member.resourceId))
            continue;
        ids.insert(member.resourceId);
        ordered.append(&member);
    }
    // Counts persons, not entries: a list of A, B, A, C gives 3.
    m_title->setText(QStringLiteral("成员（共有%1人）").arg(ids.size()));

    // Members gone leave; the others keep their order, new ones come in at
    // their place in the project's list.
    QList<qint64> staying;
    staying.reserve(m_order.size());
    for (const qint64 id : qAsConst(m_order)) {
        if (ids.contains(id)) {
            staying.append(id);
            continue;
        }
        // Null when the member's row was out of view and had no card.
        if (CMemberItem *card = m_cards.take(id)) {
            card->hide();
            m_spareCards.append(card);
        }
        m_members.remove(id);
    }
    m_order = staying;
    // The order shown and the project's can differ: with 3, 1 shown and 1, 2, 3 in the project,
    // the new member 2 goes in at index 1 and the result is 3, 2, 1.
    for (int position = 0; position < ordered.size(); ++position) {
        const TaskMemberBean &member = *ordered.at(position);
        const bool known = m_members.contains(member.resourceId);
        m_members.insert(member.resourceId, member);
        if (!known)
            m_order.insert(std::min(position, int(m_order.size())), member.resourceId);
    }
    placeCanvas();
    for (auto it = m_cards.constBegin(); it != m_cards.constEnd(); ++it) {
        it.value()->setProject(m_project);
        it.value()->setMember(m_members.value(it.key()));
    }
    buildVisibleCards();
}

// A row of n cards has n - 1 gaps, so one gap is added to the width before dividing: a viewport of
// 668 leaves 668 - 40 + 16 = 644, and 644 / 304 gives 2. The result is at least 1, so callers can
// divide by it.
int CProMembersWidget::columns() const
{
    const int width = m_area->viewport()->width() - 2 * kPadding + kSpacing;
    return std::max(1, width / (kCard.width() + kSpacing));
}

void CProMembersWidget::placeCanvas()
{
    // Rounds up: 5 members in 2 columns need 3 rows, which makes 40 + 3 * 186 - 16 = 582 pixels,
    // as the last row has no gap below it.
    const int rows = (int(m_order.size()) + columns() - 1) / columns();
    const int height = rows == 0 ? 0 : 2 * kPadding + rows * (kCard.height() + kSpacing) - kSpacing;
    m_canvas->resize(m_area->viewport()->width(), std::max(height, m_area->viewport()->height()));
}

void CProMembersWidget::buildVisibleCards()
{
    const int count = int(m_order.size());
    const int perRow = columns();
    const int rowHeight = kCard.height() + kSpacing;
    // With 100 members in 2 columns, a scroll value of 1000 and a viewport 400 high, top is 980,
    // the rows in view are 5 to 7 and the rows kept 3 to 9, so first is 6 and last is 19. Scrolled
    // to the start, top is -20 and std::max holds the first row at 0. Without members last is -1
    // and the loops do not run.
    const int top = m_area->verticalScrollBar()->value() - kPadding;
    const int firstRow = std::max(0, top / rowHeight - kSpareRows);
    const int lastRow = (top + m_area->viewport()->height()) / rowHeight + kSpareRows;
    const int first = std::min(count, firstRow * perRow);
    const int last = std::min(count - 1, (lastRow + 1) * perRow - 1);

    QSet<qint64> wanted;
    for (int i = first; i <= last; ++i)
        wanted.insert(m_order.at(i));
    // Cards of members that left the rows kept show the members coming into
    // view: a jump refills a screen of cards instead of making them anew.
    QList<CMemberItem *> spare;
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        spare.append(it.value());
        it = m_cards.erase(it);
    }
    // The cards already hidden go to the end, where takeLast finds them first; the ones that just
    // left the view are used after them.
    spare += m_spareCards;
    m_spareCards.clear();
    for (int i = first; i <= last; ++i) {
        const qint64 id = m_order.at(i);
        CMemberItem *card = m_cards.value(id);
        if (!card) {
            card = spare.isEmpty() ? new CMemberItem(m_canvas) : spare.takeLast();
            card->setProject(m_project);
            card->setMember(m_members.value(id));
            m_cards.insert(id, card);
        }
        // Done for kept cards too, as a new column count or a member added or gone can move them.
        // Index 5 in 2 columns is column 1, row 2: x = 20 + 304 = 324, y = 20 + 372 = 392.
        card->move(kPadding + (i % perRow) * (kCard.width() + kSpacing), kPadding + (i / perRow) * rowHeight);
        if (card->isHidden())
            card->show();
    }
    for (CMemberItem *card : qAsConst(spare)) {
        if (!card->isHidden())
            card->hide();
    }
    // Kept, not deleted: a new card is made only when no spare is left, so their total does not
    // pass the largest number wanted at one time.
    m_spareCards = spare;
}

QString CProMembersWidget::titleText() const
{
    return m_title->text();
}

int CProMembersWidget::memberCount() const
{
    return int(m_order.size());
}

QList<qint64> CProMembersWidget::memberIds() const
{
    return m_order;
}
