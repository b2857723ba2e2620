/*
 * Shows groups with their members beneath and marks the picked members with a tick in place of the
 * avatar. setItems() builds the rows and setCheckedIds() replaces the set of picked ids; the two
 * are independent, so the picks outlast a rebuild of the rows. A click on a member only emits its
 * id and leaves the set alone: the tick changes when setCheckedIds() is called with a new set.
 */
#include <crm/sales/csalesmembertree.h>

#include <QHeaderView>
#include <QPainter>

namespace {

QIcon paintedIcon(const QColor &color, bool tick)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.setPen(QPen(Qt::white, 3));
    if (tick) {
        painter.drawPolyline(QPolygonF({QPointF(9, 16), QPointF(14, 21), QPointF(23, 11)}));
    } else {
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(11, 7, 10, 10));
        // drawChord counts in sixteenths of a degree, so 180 * 16 is half a turn. It fills the
        // upper half of the ellipse, from y 18 to 26, as the shoulders under the head.
        painter.drawChord(QRectF(7, 18, 18, 16), 0, 180 * 16);
    }
    return QIcon(pixmap);
}

// A member's row keeps its id and asks the tree for its picture as it
// paints (the tick while the member is picked): no id, kind or icon stored
// per row, and a change of the picked members repaints without touching
// the rows.
class MemberRow : public QTreeWidgetItem
{
public:
    MemberRow(const QString &title, qint64 id)
        : QTreeWidgetItem(QStringList(title))
        , m_id(id)
    {
    }
    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case CSalesMemberTree::IdRole:
                return m_id;
            case CSalesMemberTree::TypeRole:
                return 1;
            case Qt::DecorationRole:
                // treeWidget() is null until the row has been added to a tree, and the base class
                // answers then. The static cast holds only while these rows are put into a
                // CSalesMemberTree and no other tree.
                if (auto *tree = static_cast<const CSalesMemberTree *>(treeWidget()))
                    return tree->memberIcon(m_id);
                break;
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    const qint64 m_id;
};

} // namespace

CSalesMemberTree::CSalesMemberTree(QWidget *parent)
    : QTreeWidget(parent)
    , m_avatar(paintedIcon(QColor(0x9f, 0xb6, 0xcd), false))
    , m_tick(paintedIcon(QColor(0x40, 0x9c, 0xf2), true))
{
    setColumnCount(1);
    header()->hide();
    setIconSize(QSize(28, 28));
    setUniformRowHeights(true);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QTreeWidget{font:14px \"微软雅黑\";color:#666666;}"
                                 "QTreeWidget::item{height:44px;}"));
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { onItemClicked(item); });
}

void CSalesMemberTree::setItems(const QVariantList &groups)
{
    // clear() deletes the rows, so the pointers kept in m_members must go with them.
    clear();
    m_members.clear();
    int members = 0;
    // Counts the members of all groups first, so that m_members is sized once: groups of 3 and 2
    // reserve 5.
    for (const QVariant &value : groups)
        members += value.toMap().value(QStringLiteral("items")).toList().size();
    m_members.reserve(members);
    QList<QTreeWidgetItem *> tops;
    for (const QVariant &value : groups) {
        const QVariantMap group = value.toMap();
        auto *top = new QTreeWidgetItem(QStringList(group.value(QStringLiteral("title")).toString()));
        top->setData(0, IdRole, group.value(QStringLiteral("id")));
        // Type 0 marks a group; MemberRow answers 1. onItemClicked() tells the two apart by this.
        top->setData(0, TypeRole, 0);
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
        const QVariantList members = group.value(QStringLiteral("items")).toList();
        QList<QTreeWidgetItem *> rows;
        rows.reserve(members.size());
        for (const QVariant &memberValue : members) {
            const QVariantMap member = memberValue.toMap();
            const qint64 id = member.value(QStringLiteral("id")).toLongLong();
            auto *row = new MemberRow(member.value(QStringLiteral("title")).toString(), id);
            m_members.insert(id, row);
            rows.append(row);
        }
        // Rows are attached while the group is still outside the tree, and the groups are added
        // together at the end, so the view is not notified row by row.
        top->addChildren(rows);
        tops.append(top);
    }
    addTopLevelItems(tops);
}

void CSalesMemberTree::setCheckedIds(const QSet<qint64> &ids)
{
    // An unchanged set costs no repaint.
    if (ids == m_checked)
        return;
    m_checked = ids;
    // The rows ask for their pictures as they paint.
    viewport()->update();
}

QIcon CSalesMemberTree::memberIcon(qint64 id) const
{
    return m_checked.contains(id) ? m_tick : m_avatar;
}

bool CSalesMemberTree::isChecked(QTreeWidgetItem *row) const
{
    // A null row counts as not picked.
    return row && m_checked.contains(row->data(0, IdRole).toLongLong());
}

void CSalesMemberTree::onItemClicked(QTreeWidgetItem *item)
{
    // A click anywhere on a group's row opens or closes it and emits nothing.
    if (item->data(0, TypeRole).toInt() == 0) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    emit signal_items_selected({item->data(0, IdRole).toLongLong()});
}
