#include "cmemberstreeview.h"

#include <core/records/activityrecords.h>
#include <data/cbitmapmanager.h>
#include <data/organisation/cusermanager.h>

#include <QHeaderView>
#include <QStandardItemModel>

namespace {

constexpr int kPerson = 0;
constexpr int kGroup = 1;
constexpr int kSelectAllRow = 2;
constexpr int kDefaultFriendsType = 2;
constexpr int kStrangersType = 3;
constexpr int kRowHeight = 30;
// A person row is as high as its picture, whether the picture came or not.
constexpr int kPersonRowHeight = 55;

const QString kDefaultHead = QStringLiteral(":/style/blue/contacts/tongxunlu_icon_head_n.png");

// The person's picture (asked for when it is not cached); the contacts
// default head until a real picture is cached, and also when the service's
// answer was no picture at all.
QIcon personIcon(qint64 personId)
{
    QPixmap picture = CBitMapManager::instance()->pixmap(personId, false);
    if (picture.isNull())
        picture = QPixmap(kDefaultHead);
    return QIcon(picture);
}

QStandardItem *checkableRow(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(Qt::Unchecked);
    return item;
}

} // namespace

CMembersTreeView::CMembersTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QStandardItemModel(this))
    , m_defaultHead(QPixmap(kDefaultHead))
{
    setIconSize(QSize(50, 55));
    setModel(m_model);
    m_model->setHorizontalHeaderLabels({QString()});
    header()->hide();
    connect(m_model, &QStandardItemModel::itemChanged, this, &CMembersTreeView::itemChanged);
    connect(CUserManager::instance(), &CUserManager::signal_response_addfriend, this,
        &CMembersTreeView::onResponseAddFriend);
    connect(CBitMapManager::instance(), &CBitMapManager::signal_updatebitmap, this,
        &CMembersTreeView::onUpdateBitmap);
}

void CMembersTreeView::onUpdateBitmap(qint64 personId)
{
    if (m_personRows.contains(personId))
        setPicture(personId);
}

void CMembersTreeView::setPicture(qint64 personId)
{
    // Every row of the person: one per group that lists them.
    const QList<QStandardItem *> rows = m_personRows.value(personId);
    const QIcon icon = personIcon(personId);
    m_settingPicture = true;
    for (QStandardItem *row : rows)
        row->setIcon(icon);
    m_settingPicture = false;
}

void CMembersTreeView::paintEvent(QPaintEvent *event)
{
    if (m_needsReload)
        reload();
    askPicturesInView();
    QTreeView::paintEvent(event);
}

void CMembersTreeView::askPicturesInView()
{
    const int height = viewport()->height();
    const QModelIndex last = indexAt(QPoint(1, height - 1));
    // A row is at least a group row high: a bound on the rows in view when
    // the tree ends above the bottom of the view.
    int left = height / kRowHeight + 2;
    for (QModelIndex row = indexAt(QPoint(1, 0)); row.isValid() && left > 0; row = indexBelow(row), --left) {
        if (row.data(kKindRole).toInt() == kPerson) {
            const qint64 personId = row.data(kIdRole).toLongLong();
            if (!m_pictureAsked.contains(personId)) {
                m_pictureAsked.insert(personId);
                setPicture(personId);
            }
        }
        if (row == last)
            break;
    }
}

void CMembersTreeView::reload()
{
    m_needsReload = false;
    m_personRows.clear();
    m_pictureAsked.clear();
    m_model->removeRows(0, m_model->rowCount());
    m_selectAll = checkableRow(QStringLiteral("全选"));
    m_selectAll->setData(kSelectAllRow, kKindRole);
    m_selectAll->setSizeHint(QSize(0, kRowHeight));
    m_model->appendRow(m_selectAll);
    // A copy: the manager's view changes with its next call.
    const QMap<qint64, TeamRelationData> groups = CUserManager::instance()->friendGroups();
    for (const TeamRelationData &group : groups) {
        if (group.ttype == kDefaultFriendsType)
            addGroup(group);
    }
    for (const TeamRelationData &group : groups) {
        if (group.ttype != kDefaultFriendsType && group.ttype != kStrangersType)
            addGroup(group);
    }
    for (const TeamRelationData &group : groups) {
        if (group.ttype == kStrangersType)
            addGroup(group);
    }
    expandAll();
}

void CMembersTreeView::addGroup(const TeamRelationData &group)
{
    auto *groupRow
        = new QStandardItem(QStringLiteral("%1 %2人").arg(group.tname).arg(group.memberIds.size()));
    groupRow->setData(group.teamId, kIdRole);
    groupRow->setData(kGroup, kKindRole);
    groupRow->setSizeHint(QSize(0, kRowHeight));
    for (qint64 personId : group.memberIds) {
        PersonBean person;
        if (!CUserManager::instance()->personById(personId, person, true))
            continue;
        auto *row = checkableRow(person.displayName());
        row->setData(personId, kIdRole);
        row->setData(group.teamId, kGroupRole);
        row->setData(person.displayName(), kNameRole);
        row->setData(person.picon, kPictureRole);
        row->setData(kPerson, kKindRole);
        row->setIcon(m_defaultHead);
        row->setSizeHint(QSize(0, kPersonRowHeight));
        groupRow->appendRow(row);
        m_personRows[personId].append(row);
    }
    // Added whole: the view then takes one insertion, not one per person.
    m_model->appendRow(groupRow);
}

void CMembersTreeView::checkedMembers(QList<SelectInfo> &out) const
{
    for (int i = 0; i < m_model->rowCount(); ++i) {
        QStandardItem *top = m_model->item(i);
        for (int j = 0; j < top->rowCount(); ++j) {
            QStandardItem *row = top->child(j);
            if (row->data(kKindRole).toInt() != kPerson || row->checkState() != Qt::Checked)
                continue;
            out.append({row->data(kIdRole).toLongLong(), row->data(kGroupRole).toLongLong(),
                row->data(kNameRole).toString()});
        }
    }
}

void CMembersTreeView::itemChanged(QStandardItem *item)
{
    if (m_settingPicture)
        return;
    if (item->data(kKindRole).toInt() == kSelectAllRow) {
        if (m_ignoreSelectAllChange) {
            m_ignoreSelectAllChange = false;
            return;
        }
        setAllChecked(item->checkState() == Qt::Checked);
        return;
    }
    emit signal_checkstatechanged(item->data(kIdRole).toLongLong(), item->checkState() == Qt::Checked);
    if (!m_cascading)
        updateSelectAllRow();
}

void CMembersTreeView::setAllChecked(bool checked)
{
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    // The select-all row is brought in step once at the end: after every
    // person it would walk all rows again, slow on thousands of contacts.
    // And the tree lays itself out once, after the cascade: told of each
    // changed row while laid out, it would look for the row's place from
    // the top of the tree every time.
    scheduleDelayedItemsLayout();
    m_cascading = true;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        QStandardItem *top = m_model->item(i);
        for (int j = 0; j < top->rowCount(); ++j) {
            QStandardItem *row = top->child(j);
            if (row->data(kKindRole).toInt() == kPerson && row->checkState() != state)
                row->setCheckState(state);
        }
    }
    m_cascading = false;
    updateSelectAllRow();
}

void CMembersTreeView::updateSelectAllRow()
{
    bool anyPersons = false;
    bool allChecked = true;
    for (int i = 0; i < m_model->rowCount() && allChecked; ++i) {
        QStandardItem *top = m_model->item(i);
        for (int j = 0; j < top->rowCount(); ++j) {
            anyPersons = true;
            QStandardItem *row = top->child(j);
            if (row->data(kKindRole).toInt() == kPerson && row->checkState() != Qt::Checked) {
                allChecked = false;
                break;
            }
        }
    }
    const Qt::CheckState state = allChecked ? Qt::Checked : Qt::Unchecked;
    if (m_selectAll && anyPersons && m_selectAll->checkState() != state) {
        m_ignoreSelectAllChange = true;
        m_selectAll->setCheckState(state);
    }
}

void CMembersTreeView::onResponseAddFriend(qlonglong groupId)
{
    if (groupId == 0 || groupId == -1)
        return;
    m_needsReload = true;
    viewport()->update();
}
