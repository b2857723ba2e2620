/*
 * Turns the customers of one answer into cells for a view and remembers which of them are ticked.
 * Ticks are stored by customer id, apart from the rows, so setCustomers can swap the list and
 * carry over those that still apply. A click on a box enters through setData, ends in setChecked
 * and is announced by dataChanged; checkedCustomers reads the result back. The title given at
 * construction decides whether the last column exists and which text fills it.
 */
#include <crm/sales/csalescustomermodel.h>

#include <core/formathelpers.h>

#include <QBrush>
#include <QColor>

CSalesCustomerModel::CSalesCustomerModel(bool checkable, const QString &extraTitle, QObject *parent)
    : QAbstractTableModel(parent)
    , m_checkable(checkable)
    , m_extraTitle(extraTitle)
{
}

void CSalesCustomerModel::setCustomers(const QList<SaleCustomerBean> &customers)
{
    beginResetModel();
    m_customers = customers;
    QSet<qint64> listed;
    for (const SaleCustomerBean &customer : customers)
        listed.insert(customer.id);
    // Ticks of ids missing from the new list are dropped: with 5 and 7 ticked and a new list of 7
    // and 9, only 7 stays ticked. An empty list therefore clears them all.
    m_checked.intersect(listed);
    endResetModel();
}

QList<SaleCustomerBean> CSalesCustomerModel::checkedCustomers() const
{
    QList<SaleCustomerBean> out;
    for (const SaleCustomerBean &customer : m_customers) {
        if (m_checked.contains(customer.id))
            out.append(customer);
    }
    return out;
}

void CSalesCustomerModel::setChecked(int row, bool checked)
{
    if (row < 0 || row >= m_customers.size())
        return;
    const qint64 id = m_customers.at(row).id;
    if (checked)
        m_checked.insert(id);
    else
        m_checked.remove(id);
    // Only the check state of the name cell is announced, since no other cell or role depends on
    // the tick.
    const QModelIndex cell = index(row, Name);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

void CSalesCustomerModel::clearChecks()
{
    if (m_checked.isEmpty())
        return;
    // The set is emptied before the signal because views read the state back through data().
    m_checked.clear();
    if (!m_customers.isEmpty())
        emit dataChanged(index(0, Name), index(m_customers.size() - 1, Name), {Qt::CheckStateRole});
}

int CSalesCustomerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_customers.size();
}

int CSalesCustomerModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Extra is also the number of columns before it, so an empty title gives 6 columns and a
    // non-empty one 7.
    return m_extraTitle.isEmpty() ? Extra : ColumnCount;
}

QString CSalesCustomerModel::extraText(const SaleCustomerBean &customer, bool dealAmount)
{
    if (dealAmount)
        return formatDouble(customer.orderAmount, 2);
    return customer.labelContent.isEmpty() ? customer.labelCustomerStr : customer.labelContent;
}

QVariant CSalesCustomerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_customers.size())
        return QVariant();
    const SaleCustomerBean &customer = m_customers.at(index.row());
    if (role == CustomerIdRole)
        return customer.id;
    if (role == Qt::CheckStateRole && m_checkable && index.column() == Name)
        return m_checked.contains(customer.id) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::ForegroundRole)
        return QBrush(QColor(index.column() == Name ? 0x333333 : 0x666666));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (index.column()) {
    case Name:
        return customer.name;
    case Phone:
        return customer.phone;
    case Channel:
        return customer.channel;
    case Province:
        return customer.provinceName;
    case Responsible:
        // memberName stands in only when ersonLiable is empty.
        return customer.ersonLiable.isEmpty() ? customer.memberName : customer.ersonLiable;
    case Created:
        return customer.createDate.isValid() ? customer.createDate.toString(QStringLiteral("yyyy-MM-dd"))
                                             : QString();
    case Extra:
        // The choice hangs on this exact title: a list built with any other wording shows the
        // label text instead of the amount.
        return extraText(customer, m_extraTitle == QStringLiteral("成交金额"));
    default:
        return QVariant();
    }
}

bool CSalesCustomerModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_checkable || role != Qt::CheckStateRole || !index.isValid() || index.column() != Name)
        return false;
    // Any value other than Qt::Checked, a partial tick included, unticks the row.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags CSalesCustomerModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_checkable && index.column() == Name)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant CSalesCustomerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles
        = {QStringLiteral("客户名称"), QStringLiteral("电话"), QStringLiteral("渠道来源"),
            QStringLiteral("区域"), QStringLiteral("责任人"), QStringLiteral("创建时间")};
    if (section == Extra)
        return m_extraTitle;
    // value() gives an empty string for a section beyond the six titles, where at() would assert.
    return titles.value(section);
}
