/*
 * Lets the user narrow the project list by name, order, level, state and member, with at most one
 * option chosen in each list. The current item of a list is the choice, and getFilter turns the
 * four choices and the name into a ProjectFilter. The fixed options are added once in the
 * constructor, while the member rows follow the department data: a request, its reply, a short
 * delay, then onTimer. m_members maps a user id to its item in the member list and has to change
 * together with that list. The panel hides itself when a press lands elsewhere or its window is
 * deactivated.
 */
#include <company/projectlist/cteamxmfilterwidget.h>

#include <company/hr/hrforms.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/lists/clistwidget.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kOptionHeight = 40;
// Holds the number behind an option, which getFilter reads back; the item's text is for display
// and sorting.
constexpr int kValueRole = Qt::UserRole + 1;

// The optionRow rules select on the dynamic property "status", so the values "normal" and
// "selected" must match those passed to setStatus.
const char kPanelStyle[]
    = "#widget_bk{background:white;border-left:5px solid qlineargradient(x1:0,y1:0,x2:1,y2:0,"
      "stop:0 transparent,stop:1 rgba(0, 0, 0, 20));}"
      "#widget_sx_title{background:white;border-bottom:1px solid #dbdbdb;}"
      "QLabel#filterTitle{font:16px \"微软雅黑\";color:#333333;}"
      "QPushButton#filterClose{border:none;background:transparent;"
      "border-image:url(:/style/blue/index/index_header_close.png);}"
      "QPushButton#filterClose:hover{border-image:url(:/style/blue/index/"
      "index_header_close_hover.png);}"
      "#filterBody{background:white;}"
      "QLineEdit#filterName{border:1px solid #dbdbdb;border-radius:3px;"
      "font:14px \"微软雅黑\";color:#666666;padding-left:6px;}"
      "QLabel#sectionTitle{font:14px \"微软雅黑\";color:#333333;}"
      "QListWidget{border:none;background:white;}"
      "QListWidget::item{background:transparent;}"
      "QScrollArea{border:none;background:white;}"
      "QScrollBar:vertical{background:transparent;width:10px;margin:0;}"
      "QScrollBar::handle:vertical{background:#d9d9d9;border-radius:5px;min-height:20px;}"
      "QScrollBar::handle:vertical:hover{background:#bfbfbf;}"
      "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
      "QPushButton#filterClear{background:white;color:#409cf2;border:1px solid #409cf2;"
      "border-radius:3px;font:14px \"微软雅黑\";}"
      "QPushButton#filterClear:hover{color:#73bbff;border-color:#73bbff;}"
      "QPushButton#filterOk{background:#409cf2;color:white;border:none;border-radius:3px;"
      "font:14px \"微软雅黑\";}"
      "QPushButton#filterOk:hover{background:#73bbff;}"
      "QPushButton:disabled{background:rgb(199, 199, 199);color:white;border:none;}"
      "#optionRow[status=\"normal\"]{background:white;}"
      "#optionRow[status=\"normal\"]:hover{background:#f9f9f9;}"
      "#optionRow[status=\"selected\"]{background:#f9f9f9;}"
      "QLabel#optionName{font:14px \"微软雅黑\";color:#666666;}"
      "QLabel#optionCheck{image:url(:/style/blue/common/select.png);}";

void setStatus(QWidget *widget, const char *status)
{
    // Qt does not reapply a style sheet when a dynamic property changes, so the widget is
    // unpolished and polished to make the matching rule take effect.
    widget->setProperty("status", QLatin1String(status));
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

// ------------------------------------------------------------------ the row

CGsxmSxItem::CGsxmSxItem(QWidget *parent)
    : QWidget(parent)
{
    setMaximumSize(300, 60);
    setFocusPolicy(Qt::NoFocus);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("optionRow"));
    m_container->setAttribute(Qt::WA_StyledBackground);
    // Makes Qt repaint the row when the mouse enters or leaves, which the :hover rule needs to
    // show.
    m_container->setAttribute(Qt::WA_Hover);
    m_container->setMinimumWidth(50);
    outer->addWidget(m_container);
    auto *row = new QHBoxLayout(m_container);
    row->setContentsMargins(36, 5, 12, 5);
    row->setSpacing(6);
    m_avatar = new CLabel(m_container);
    m_avatar->setFixedSize(16, 16);
    // A hidden widget takes no room in the layout, so the text of a plain option starts right at
    // the 36 px margin. With the avatar shown it starts 16 + 6 = 22 px further right.
    m_avatar->hide();
    row->addWidget(m_avatar);
    m_name = new CElidedLabel(m_container);
    m_name->setObjectName(QStringLiteral("optionName"));
    m_name->setTextFormat(Qt::PlainText);
    row->addWidget(m_name, 1);
    m_check = new QLabel(m_container);
    m_check->setObjectName(QStringLiteral("optionCheck"));
    m_check->setFixedWidth(24);
    m_check->hide();
    row->addWidget(m_check);
    // Without a first status neither background rule for the row would match.
    setStatus(m_container, "normal");
}

QLabel *CGsxmSxItem::nameLabel() const
{
    return m_name;
}

// A userId of 0 means a plain option without an avatar; member rows pass the person's id.
void CGsxmSxItem::setInfo(const QString &text, qint64 userId)
{
    m_userId = userId;
    hrforms::setElided(m_name, text);
    if (userId != 0) {
        m_avatar->show();
        m_avatar->setUserId(userId);
    }
}

// Besides the look, this resets m_firstQuery, so the next isSelected() after a selection counts as
// the first again. The notify argument has no effect.
void CGsxmSxItem::setSelected(bool selected, bool notify)
{
    Q_UNUSED(notify)
    m_firstQuery = 0;
    m_selected = selected;
    setStatus(m_container, selected ? "selected" : "normal");
    m_check->setVisible(selected);
}

// Not a plain getter: after setSelected(true) the first call answers false and sets m_firstQuery
// to 1, and later calls answer true. onItemClicked depends on this to tell the click that chose a
// row from a second click that releases it. An extra call from elsewhere would use up the first
// answer, and the choosing click would then release the row at once.
bool CGsxmSxItem::isSelected()
{
    if (m_selected && m_firstQuery == 0) {
        m_firstQuery = 1;
        return false;
    }
    return m_selected;
}

// ---------------------------------------------------------------- the panel

CTeamXmFilterWidget::CTeamXmFilterWidget(QWidget *parent)
    : QWidget(parent)
{
    setMaximumWidth(278);
    setFixedWidth(260);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(kPanelStyle));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget_bk"));
    panel->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(panel);
    auto *column = new QVBoxLayout(panel);
    // The left margin keeps the contents clear of the 5 px shadow border of widget_bk.
    column->setContentsMargins(5, 0, 0, 0);
    column->setSpacing(0);

    auto *titleBar = new QWidget(panel);
    titleBar->setObjectName(QStringLiteral("widget_sx_title"));
    titleBar->setAttribute(Qt::WA_StyledBackground);
    titleBar->setFixedHeight(50);
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(20, 0, 16, 0);
    auto *title = new QLabel(QStringLiteral("项目筛选"), titleBar);
    title->setObjectName(QStringLiteral("filterTitle"));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    m_close = new QPushButton(titleBar);
    m_close->setObjectName(QStringLiteral("filterClose"));
    m_close->setFixedSize(24, 24);
    m_close->setCursor(Qt::PointingHandCursor);
    titleRow->addWidget(m_close);
    column->addWidget(titleBar);

    auto *body = new QWidget(panel);
    body->setObjectName(QStringLiteral("filterBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 20, 0, 0);
    bodyColumn->setSpacing(20);
    m_name = new QLineEdit(body);
    m_name->setObjectName(QStringLiteral("filterName"));
    m_name->setFixedHeight(32);
    m_name->setMaximumWidth(220);
    m_name->setPlaceholderText(QStringLiteral("输入项目名称"));
    bodyColumn->addWidget(m_name, 0, Qt::AlignHCenter);

    auto *scroll = new QScrollArea(body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the content grow with the panel; the member section, the one added with a stretch,
    // takes the spare height.
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("filterBody"));
    // Must exist before the addSection calls, which add to the layout of their parent.
    auto *sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 0, 30);
    sections->setSpacing(0);
    // A fixed height is the 40 px title plus 40 px for each option: 40 + 2 * 40 = 120 for the two
    // orders, and 40 + 3 * 40 = 160 for three levels or states. Another option would need a larger
    // height to show without scrolling.
    m_timeList = addSection(content, QStringLiteral("     按时间筛选"), 120, true);
    m_levelList = addSection(content, QStringLiteral("     按项目级别筛选"), 160, true);
    m_stateList = addSection(content, QStringLiteral("     按项目状态筛选"), 160, true);
    m_memberList = addSection(content, QStringLiteral("     按成员筛选"), 160, false);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    m_clear = new QPushButton(QStringLiteral("清除"), content);
    m_clear->setObjectName(QStringLiteral("filterClear"));
    m_clear->setFixedSize(90, 34);
    m_ok = new QPushButton(QStringLiteral("确认"), content);
    m_ok->setObjectName(QStringLiteral("filterOk"));
    m_ok->setFixedSize(90, 34);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_ok);
    buttons->addStretch(1);
    sections->addSpacing(10);
    sections->addLayout(buttons);
    scroll->setWidget(content);
    bodyColumn->addWidget(scroll, 1);
    column->addWidget(body, 1);

    // These rows keep the order in which they are added, because onTimer sorts the member list
    // alone. The numbers are copied into the ProjectFilter as they are, so they must agree with
    // what its users expect.
    addOption(m_timeList, QStringLiteral("按创建时间倒序"), 1);
    addOption(m_timeList, QStringLiteral("按创建时间顺序"), 0);
    addOption(m_levelList, QStringLiteral("非常重要"), 2);
    addOption(m_levelList, QStringLiteral("重要"), 1);
    addOption(m_levelList, QStringLiteral("普通"), 0);
    addOption(m_stateList, QStringLiteral("进行中"), 2);
    addOption(m_stateList, QStringLiteral("已完成"), 3);
    addOption(m_stateList, QStringLiteral("已中止"), 4);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // Paired with removeHandler in the destructor; while registered, the panel can be told about
    // presses outside it.
    CCapturerManager::instance()->addHandler(this);
    for (CListWidget *list : lists())
        connect(list, &QListWidget::itemClicked, this, &CTeamXmFilterWidget::onItemClicked);
    connect(m_timer, &QTimer::timeout, this, &CTeamXmFilterWidget::onTimer);
    connect(m_close, &QPushButton::clicked, this, &CTeamXmFilterWidget::onBtnCloseClicked);
    connect(m_clear, &QPushButton::clicked, this, &CTeamXmFilterWidget::onBtnClearClicked);
    connect(m_ok, &QPushButton::clicked, this, &CTeamXmFilterWidget::onBtnOkClicked);
    CDepartmentManager *departments = CDepartmentManager::instance();
    connect(departments, &CDepartmentManager::signal_response_getdepartmentlist, this,
        &CTeamXmFilterWidget::onResponseGetDepartmentList);
    connect(departments, &CDepartmentManager::signal_response_getbmcylist, this,
        &CTeamXmFilterWidget::onResponseGetBmcyList);
}

CTeamXmFilterWidget::~CTeamXmFilterWidget()
{
    // Keeps the manager from holding a pointer to a destroyed panel.
    CCapturerManager::instance()->removeHandler(this);
}

// The constructor connects clicks and onBtnClearClicked resets choices through this list, so a new
// section must be added here to get both.
QList<CListWidget *> CTeamXmFilterWidget::lists() const
{
    return {m_timeList, m_levelList, m_stateList, m_memberList};
}

// A fixed section keeps its height and gets no stretch; the other takes height as a minimum and
// shares in the spare room.
CListWidget *CTeamXmFilterWidget::addSection(QWidget *parent, const QString &title, int height, bool fixed)
{
    auto *section = new QWidget(parent);
    if (fixed)
        section->setFixedHeight(height);
    else
        section->setMinimumHeight(height);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *label = new QLabel(title, section);
    label->setObjectName(QStringLiteral("sectionTitle"));
    label->setFixedHeight(40);
    column->addWidget(label);
    auto *list = new CListWidget(section);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!fixed)
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(list, 1);
    // The cast is unchecked: the caller must have given parent a QVBoxLayout.
    static_cast<QVBoxLayout *>(parent->layout())->addWidget(section, fixed ? 0 : 1);
    return list;
}

// Appends at the end of the list, which onTimer relies on to find the new item. The value is
// stored in the item and, for the member list, also serves as the user id of the avatar, so
// m_memberList must be set before the first call.
void CTeamXmFilterWidget::addOption(CListWidget *list, const QString &text, qint64 value)
{
    auto *row = new CGsxmSxItem;
    auto *item = new QListWidgetItem(text);
    item->setSizeHint(QSize(0, kOptionHeight));
    item->setData(kValueRole, value);
    list->addItem(item);
    list->setItemWidget(item, row);
    row->setInfo(text, list == m_memberList ? value : 0);
}

void CTeamXmFilterWidget::setTeamAndDepartment(qint64 teamId, qint64 departmentId)
{
    // A choice made for one department may not fit another, for instance a member who is not in
    // it, so a change of either id drops the name and all choices.
    if (teamId != m_teamId || departmentId != m_departmentId)
        onBtnClearClicked();
    m_teamId = teamId;
    m_departmentId = departmentId;
    // Nothing is requested while hidden. When visible, a call with unchanged ids still requests
    // the data, which refreshes the members each time the page opens the filter.
    if (!isVisible())
        return;
    // Department 0 stands for the whole company, whose members are gathered from its department
    // list.
    if (departmentId != 0)
        CDepartmentManager::instance()->GetBmcyList(teamId, departmentId);
    else
        CDepartmentManager::instance()->GetDepartmentList(teamId);
}

// A list with no current item leaves its field untouched, so the caller's defaults in filter stand
// for "no choice". The name is always overwritten, with an empty string if only blanks were typed.
void CTeamXmFilterWidget::getFilter(ProjectFilter &filter) const
{
    filter.name = m_name->text().trimmed();
    auto chosen = [](const CListWidget *list, auto &field) {
        // The sum with 0 yields a plain value type, where decltype(field) would be a reference and
        // could not be built from the number. An int field gets an int and a qint64 field keeps
        // all its bits. Choosing the second state row, for example, stores 3 in filter.state.
        if (const QListWidgetItem *item = list->currentItem())
            field = decltype(field + 0)(item->data(kValueRole).toLongLong());
    };
    chosen(m_timeList, filter.sortDesc);
    chosen(m_levelList, filter.important);
    chosen(m_stateList, filter.state);
    chosen(m_memberList, filter.memberId);
}

void CTeamXmFilterWidget::onBtnOkClicked()
{
    // The signal carries no values; they stay in the widgets, where getFilter reads them. The
    // panel is left open.
    emit signal_okclicked();
}

void CTeamXmFilterWidget::onBtnClearClicked()
{
    // Clearing does not emit signal_okclicked, so it announces no new filter until the user
    // confirms.
    m_name->clear();
    for (CListWidget *list : lists()) {
        if (QListWidgetItem *current = list->currentItem()) {
            // The row's look and the list's current item are separate states. Resetting only the
            // look would leave the option in force, as getFilter reads the current item.
            if (auto *row = qobject_cast<CGsxmSxItem *>(list->itemWidget(current)))
                row->setSelected(false, false);
            list->setCurrentItem(nullptr);
        }
    }
}

void CTeamXmFilterWidget::onBtnCloseClicked()
{
    // The choices survive closing; they are dropped by the clear button or a change of team or
    // department.
    hide();
}

void CTeamXmFilterWidget::onResponseGetDepartmentList(qint64 teamId)
{
    // The department is not compared here: collectMemberIds reads m_departmentId when the timer
    // fires, so the rows fit the current department whichever reply started it.
    if (teamId == m_teamId && isVisible())
        m_timer->start(kMemberDelayMs);
}

void CTeamXmFilterWidget::onResponseGetBmcyList(qint64 teamId, qint64 departmentId)
{
    // A late reply for a department the user has since left is dropped. Both reply handlers share
    // one single-shot timer, so replies close together cause one update.
    if (teamId == m_teamId && departmentId == m_departmentId && isVisible())
        m_timer->start(kMemberDelayMs);
}

// Returns an empty set when the manager has no data for the team or department, and onTimer then
// removes all member rows.
QSet<qint64> CTeamXmFilterWidget::collectMemberIds() const
{
    QSet<qint64> ids;
    CDepartmentManager *departments = CDepartmentManager::instance();
    if (m_departmentId != 0) {
        MemberGroupBean department;
        if (departments->departmentMembers(m_teamId, m_departmentId, department))
            ids = QSet<qint64>(department.memberList.begin(), department.memberList.end());
        return ids;
    }
    // A person may belong to several departments; the set keeps one entry, so member lists {1, 2}
    // and {2, 3} give three ids.
    QList<MemberGroupBean> all;
    if (departments->departmentList(m_teamId, all)) {
        for (const MemberGroupBean &department : qAsConst(all))
            for (qint64 id : department.memberList)
                ids.insert(id);
    }
    return ids;
}

void CTeamXmFilterWidget::onTimer()
{
    const QSet<qint64> ids = collectMemberIds();
    // Removes the rows of people who have left before adding any, and leaves the other items in
    // place. The item is removed from the list while the iterator is still valid, and erase then
    // returns the next entry.
    for (auto it = m_members.begin(); it != m_members.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        m_memberList->removeItemAndWidget(it.value());
        it = m_members.erase(it);
    }
    // No events are processed while rows are added: a reply handled in the
    // middle would rebuild the same map underneath this loop.
    for (qint64 id : ids) {
        PersonBean person;
        // Without a person record no row is added, and a row that already exists keeps its old
        // name until a later update finds the record.
        if (!CUserManager::instance()->personById(id, person, true))
            continue;
        const QString name = person.displayName();
        if (QListWidgetItem *item = m_members.value(id)) {
            item->setText(name);
            if (auto *row = qobject_cast<CGsxmSxItem *>(m_memberList->itemWidget(item)))
                row->setInfo(name, id);
            continue;
        }
        addOption(m_memberList, name, id);
        // The new item is the last one only because addOption appends and the list is sorted after
        // the loop; a list that sorted itself on insertion would break this lookup.
        m_members.insert(id, m_memberList->item(m_memberList->count() - 1));
    }
    // A QSet has no defined order, so sorting by the item text, the display name, gives the rows a
    // steady order.
    m_memberList->sortItems(Qt::AscendingOrder);
}

void CTeamXmFilterWidget::onItemClicked(QListWidgetItem *item)
{
    // All four lists share this slot, so the list is taken from the item itself.
    QListWidget *list = item ? item->listWidget() : nullptr;
    if (!list)
        return;
    auto *row = qobject_cast<CGsxmSxItem *>(list->itemWidget(item));
    // On the click that chose the row isSelected() answers false and nothing happens; on the next
    // click it answers true, and the option is released, leaving the list without a choice.
    if (row && row->isSelected()) {
        row->setSelected(false, false);
        list->setCurrentItem(nullptr);
    }
}

void CTeamXmFilterWidget::handleCapturedWindow(QWidget *target)
{
    // The widget pressed tells whether the press was ours; a null target
    // means another program took the focus.
    if (isVisible() && !(target && (target == this || isAncestorOf(target))))
        hide();
}

bool CTeamXmFilterWidget::event(QEvent *event)
{
    // Covers the user switching to another window, where no press inside this one would report it.
    // The event still goes on to QWidget.
    if (event->type() == QEvent::WindowDeactivate)
        hide();
    return QWidget::event(event);
}

void CTeamXmFilterWidget::focusOutEvent(QFocusEvent *event)
{
    // Qt sends this event to the widget that loses the focus and not to its parents, so leaving
    // the name field for another control of the panel does not close it here.
    if (isVisible())
        hide();
    QWidget::focusOutEvent(event);
}
