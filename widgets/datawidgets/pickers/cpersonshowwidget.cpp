/*
 * Lays people out as chips in a table, row by row: an optional add tile, the owner, then the
 * others. showCurrentUser(), setOwner() and setOwnerByImTeamId() start a fresh grid, while picks,
 * removals and late names redraw it from m_owner and m_selection. m_selection holds the other
 * people's ids as decimal strings, and m_names remembers names for ids the user manager cannot
 * name. m_row and m_column mark the next free cell, so the order of the add calls decides the
 * layout.
 */
#include "cpersonshowwidget.h"
#include "ui_cpersonshowwidget.h"

#include <core/records/taskbo.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/datawidgets/avatars/cpersoninfowidget.h>
#include <widgets/datawidgets/pickers/cpersonlistwidget.h>
#include <widgets/lists/nofocusdelegate.h>
#include <widgets/showwidgetbyname.h>
#include <widgets/teams/caddmemberitem.h>

#include <QScrollBar>

namespace {
constexpr int kColumns = 5;
constexpr int kRowHeight = 82;
constexpr int kColumnWidth = 72;
} // namespace

CPersonShowWidget::CPersonShowWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CPersonShowWidget)
{
    ui->setupUi(this);
    ui->tableWidget->setShowGrid(false);
    ui->tableWidget->setItemDelegate(new NoFocusDelegate(ui->tableWidget));
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableWidget->setStyleSheet(QStringLiteral("selection-background-color: #ffffff;"));
    m_selection = QVariantList();
    // This signal also reports answers to other callers' requests; the slot picks out its own by
    // m_askedNames.
    connect(CUserManager::instance(), &CUserManager::signal_response_getpersoninfo, this,
        &CPersonShowWidget::onResponseGetPersonInfo);
}

CPersonShowWidget::~CPersonShowWidget()
{
    delete ui;
}

int CPersonShowWidget::keepRoomForScrollBar()
{
    QTableWidget *table = ui->tableWidget;
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The caller gets the width to reserve beside the columns, so that a vertical scroll bar does
    // not cover the last one.
    return table->verticalScrollBar()->sizeHint().width();
}

// Has to run before any tile or chip is added: they rely on row 0 existing and on the position
// starting at 0 / 0. m_hasAddTile is left alone, because the redraws read it afterwards to decide
// whether the tile comes back.
void CPersonShowWidget::resetGrid()
{
    ui->tableWidget->clearContents();
    ui->tableWidget->setRowCount(1);
    ui->tableWidget->setRowHeight(0, kRowHeight);
    ui->tableWidget->setColumnCount(kColumns);
    for (int column = 0; column < kColumns; ++column)
        ui->tableWidget->setColumnWidth(column, kColumnWidth);
    m_column = 0;
    m_row = 0;
}

void CPersonShowWidget::addAddTile()
{
    m_hasAddTile = true;
    auto *tile = new CAddMemberItem;
    connect(tile, &CAddMemberItem::signal_clickAdd, this, &CPersonShowWidget::on_addBtn_clicked);
    // Goes into row 0 whatever m_row says, so the tile has to be added straight after resetGrid().
    ui->tableWidget->setCellWidget(0, m_column, tile);
    ++m_column;
}

void CPersonShowWidget::addPersonChip(const SelectInfo &info)
{
    auto *chip = new CPersonInfoWidget;
    // Only the copy gets the id as its name. The caller's record stays nameless, which is how
    // onResponseGetPersonInfo() sees that m_owner still needs a name.
    SelectInfo shown = info;
    if (shown.name.isEmpty()) {
        // A nameless chip would be invisible: show the id until the users
        // manager knows the person.
        shown.name = QString::number(info.id);
        askForName(info.id);
    }
    chip->setInfo(shown);
    chip->setEditable(m_editable);
    // Position alone decides who is marked: column 1 of the first row if there is an add tile,
    // else column 0. The owner therefore has to be the first chip added.
    if (m_row == 0 && m_column == (m_hasAddTile ? 1 : 0))
        chip->markAsOwner();
    connect(chip, &CPersonInfoWidget::signal_delPerson, this, &CPersonShowWidget::onDelPerson);
    // m_column may equal kColumns, meaning the row is full. With the add tile in column 0, four
    // chips fill columns 1 to 4; the fifth opens row 1, takes its column 0 and leaves m_column at
    // 1.
    if (m_column < kColumns) {
        ui->tableWidget->setCellWidget(m_row, m_column, chip);
        ++m_column;
        return;
    }
    ++m_row;
    ui->tableWidget->setRowCount(m_row + 1);
    ui->tableWidget->setRowHeight(m_row, kRowHeight);
    ui->tableWidget->setCellWidget(m_row, 0, chip);
    m_column = 1;
}

void CPersonShowWidget::askForName(qint64 id)
{
    if (id == 0 || m_askedNames.contains(id))
        return;
    // Noted before the request goes out, so that the answer is recognised however soon it comes.
    // Until then, redraws of the same nameless chip send no second request.
    m_askedNames.insert(id);
    CUserManager::instance()->GetPersonInfo(id);
}

void CPersonShowWidget::showCurrentUser()
{
    resetGrid();
    m_editable = true;
    addAddTile();
    const PersonBean self = CUserManager::instance()->currentUserInfo().curUser;
    m_owner = SelectInfo {self.id, 0, self.pname};
    addPersonChip(m_owner);
}

void CPersonShowWidget::setOwner(qint64 id, int type)
{
    resetGrid();
    // Kept for the add button, which asks the picker for the people of this id.
    m_objectId = id;
    TaskBo record;
    bool found = false;
    switch (type) {
    case 4:
        found = CChatGroupManager::instance()->chatGroupById(id, record);
        break;
    case 0:
        found = CProjectManager::instance()->projectById(record, id, false);
        break;
    case 5:
        found = CTeamManager::instance()->teamById(record, id);
        break;
    default:
        // Any other type is treated as a record without members, which puts the current user in
        // the grid as owner.
        loadMembers(TaskBo());
        return;
    }
    // A known type whose record is not found leaves the grid empty.
    if (found)
        loadMembers(record);
}

void CPersonShowWidget::setOwnerByImTeamId(qint64 imTeamId)
{
    resetGrid();
    TaskBo record;
    if (!CChatGroupManager::instance()->groupByImTeamId(imTeamId, record))
        return;
    // The record's own id is stored, not the team id passed in, to match what setOwner() keeps for
    // the picker.
    m_objectId = record.summaryBean.id;
    loadMembers(record);
}

void CPersonShowWidget::loadMembers(const TaskBo &record)
{
    m_editable = false;
    if (record.isCurrentUserManager()) {
        m_editable = true;
        addAddTile();
    }
    if (record.memberBeans.isEmpty()) {
        const PersonBean self = CUserManager::instance()->currentUserInfo().curUser;
        m_owner = SelectInfo {self.id, 0, self.displayName()};
        addPersonChip(m_owner);
        return;
    }
    QList<SelectInfo> chips;
    QVariantList ids;
    for (const TaskMemberBean &member : record.memberBeans) {
        if (member.relationType == 0)
            continue;
        const SelectInfo info {member.resourceId, 0, member.personName};
        // The owner moves to the front wherever the record lists them, and stays out of the ids
        // because redraws add m_owner separately. Members 7 (type 2), 3 (type 1) and 9 (type 0)
        // give the chips 3, 7 and the selection "7".
        if (member.relationType == 1) {
            chips.prepend(info);
            m_owner = info;
        } else {
            chips.append(info);
            ids.append(QString::number(member.resourceId));
        }
        m_names.insert(member.resourceId, member.personName);
    }
    m_selection = ids;
    for (const SelectInfo &info : qAsConst(chips))
        addPersonChip(info);
}

void CPersonShowWidget::on_addBtn_clicked()
{
    auto *picker = static_cast<CPersonListWidget *>(
        ShowWidgetByName<CPersonListWidget>(QStringLiteral("CPersonListWidget"), QStringLiteral("成员管理")));
    if (!picker)
        return;
    picker->setTaskId(m_objectId);
    // The same picker may be brought back: connect once.
    connect(picker, &CPersonListWidget::signal_addPerson, this, &CPersonShowWidget::onAddPerson,
        Qt::UniqueConnection);
}

// The picks replace the previous selection instead of adding to it. The list is a local variable
// of the picker's click handler, so it must not be kept beyond this call.
void CPersonShowWidget::onAddPerson(QList<SelectInfo> &list)
{
    resetGrid();
    if (m_hasAddTile)
        addAddTile();
    addPersonChip(m_owner);
    QVariantList ids;
    for (const SelectInfo &info : qAsConst(list)) {
        if (CUserManager::instance()->isCurrentUser(info.id))
            continue;
        ids.append(QStringLiteral("%1").arg(info.id));
        addPersonChip(info);
        m_names.insert(info.id, info.name);
    }
    // Stored before the signal, so that receivers already find the new selection.
    m_selection = ids;
    emit signal_addMemners();
}

void CPersonShowWidget::onDelPerson(qint64 id)
{
    QVariantList ids = m_selection.toList();
    // The entries are strings, so the id is compared as one. An id that is not in the selection
    // removes nothing, but the grid is still redrawn and the signal sent.
    ids.removeAll(QVariant(QString::number(id)));
    m_selection = ids;
    rebuildChips();
    emit signal_addMemners();
}

void CPersonShowWidget::rebuildChips()
{
    resetGrid();
    if (m_hasAddTile)
        addAddTile();
    addPersonChip(m_owner);
    for (const QVariant &entry : m_selection.toList()) {
        const qint64 id = entry.toLongLong();
        PersonBean bean;
        QString name;
        // The user manager's name comes first, then the one remembered from the record or the
        // picker.
        if (CUserManager::instance()->personById(id, bean, true))
            name = bean.displayName();
        if (name.isEmpty())
            name = m_names.value(id);
        // An id nobody can name yet still gets a chip (under its id), so
        // that it is seen and can be removed.
        addPersonChip(SelectInfo {id, 0, name});
    }
}

void CPersonShowWidget::onResponseGetPersonInfo(qlonglong personId)
{
    if (!m_askedNames.contains(personId))
        return;
    m_askedNames.remove(personId);
    PersonBean bean;
    // rebuildChips() draws m_owner without looking the name up, so it has to be filled in here;
    // the others are looked up during the redraw.
    if (m_owner.id == personId && m_owner.name.isEmpty()
        && CUserManager::instance()->personById(personId, bean, true))
        m_owner.name = bean.displayName();
    // Someone removed while the request was under way causes no redraw.
    if (m_owner.id == personId || m_selection.toList().contains(QVariant(QString::number(personId))))
        rebuildChips();
}
