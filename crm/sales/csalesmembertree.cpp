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
        painter.drawChord(QRectF(7, 18, 18, 16), 0, 180 * 16);
    }
    return QIcon(pixmap);
}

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
    clear();
    m_members.clear();
    QList<QTreeWidgetItem *> tops;
    for (const QVariant &value : groups) {
        const QVariantMap group = value.toMap();
        auto *top = new QTreeWidgetItem(QStringList(group.value(QStringLiteral("title")).toString()));
        top->setData(0, IdRole, group.value(QStringLiteral("id")));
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
            auto *row = new QTreeWidgetItem(QStringList(member.value(QStringLiteral("title")).toString()));
            row->setData(0, IdRole, id);
            row->setData(0, TypeRole, 1);
            row->setIcon(0, m_checked.contains(id) ? m_tick : m_avatar);
            m_members.insert(id, row);
            rows.append(row);
        }
        top->addChildren(rows);
        tops.append(top);
    }
    addTopLevelItems(tops);
}

void CSalesMemberTree::setCheckedIds(const QSet<qint64> &ids)
{
    const QSet<qint64> changed = (m_checked - ids) + (ids - m_checked);
    m_checked = ids;
    for (qint64 id : changed) {
        for (QTreeWidgetItem *row : m_members.values(id))
            row->setIcon(0, ids.contains(id) ? m_tick : m_avatar);
    }
}

bool CSalesMemberTree::isChecked(QTreeWidgetItem *row) const
{
    return row && m_checked.contains(row->data(0, IdRole).toLongLong());
}

void CSalesMemberTree::onItemClicked(QTreeWidgetItem *item)
{
    if (item->data(0, TypeRole).toInt() == 0) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    emit signal_items_selected({item->data(0, IdRole).toLongLong()});
}
