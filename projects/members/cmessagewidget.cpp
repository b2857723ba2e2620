#include <projects/members/cmessagewidget.h>

#include <projects/members/cmessagewidgetitem.h>
#include <projects/members/ctimelinerowwidgets.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <widgets/windowlooks/translucency.h>

namespace {

const QString kSortPrefix(8, QLatin1Char(' '));
const QSize kRowSize(709, 124);

QString recordTimeText(const BehSummaryBean &record)
{
    if (!record.createTimeText.isEmpty())
        return record.createTimeText;
    return record.createTime.isValid() ? record.createTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                       : QString();
}

} // namespace

CMessageWidget::CMessageWidget(const QString &dayText, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MessageWidget"));
    resize(540, 60);
    translucency::makeTranslucent(this);
    setStyleSheet(QStringLiteral("background:transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(30);
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("widget"));
    auto *lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(30, 0, 0, 0);
    m_date = new QLabel(dayText, line);
    m_date->setObjectName(QStringLiteral("labelDate"));
    m_date->setFixedHeight(30);
    m_date->setStyleSheet(QStringLiteral("font-family:\"微软雅黑\";font-size:14px;color:rgb(51,51,51);"));
    lineLayout->addWidget(m_date);
    layout->addWidget(line);
}

void CMessageWidget::setListWidget(QListWidget *list)
{
    if (m_list)
        disconnect(m_list->model(), nullptr, this, nullptr);
    m_list = list;
    m_rows.clear();
    if (!m_list)
        return;
    CTimelineRowWidgets::of(m_list);
    QAbstractItemModel *model = m_list->model();
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &, int first, int last) { forgetRows(first, last); });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_rows.clear(); });
}

void CMessageWidget::forgetRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        m_rows.removeOne(m_list->item(row));
}

QString CMessageWidget::dayText() const
{
    return m_date->text();
}

bool CMessageWidget::addMessageItem(const BehSummaryBean &record)
{
    if (!m_list || m_ids.contains(record.id))
        return false;
    m_ids.insert(record.id);
    const QString createTime = recordTimeText(record);
    placeRow(createTime.mid(11, 5), record.personName, record.descript, QString(), record.belongToResId,
        createTime);
    return true;
}

void CMessageWidget::addCreateItem(const QString &createTime, qint64 creatorId, const QString &creatorName,
    const QString &containerName, const QString &createdName)
{
    if (!m_list)
        return;
    placeRow(createTime.mid(11, 8), creatorName,
        QStringLiteral("在 [%1] 创建了 %2").arg(containerName, createdName), QStringLiteral("查看项目"),
        creatorId, createTime);
}

void CMessageWidget::placeRow(const QString &time, const QString &name, const QString &message,
    const QString &action, qint64 userId, const QString &createTime)
{
    auto *item = new QListWidgetItem(kSortPrefix + createTime);
    item->setForeground(Qt::transparent);
    item->setSizeHint(kRowSize);
    item->setData(CTimelineRowWidgets::TimeRole, time);
    item->setData(CTimelineRowWidgets::NameRole, name);
    item->setData(CTimelineRowWidgets::MessageRole, message);
    item->setData(CTimelineRowWidgets::ActionRole, action);
    item->setData(CTimelineRowWidgets::UserRole, userId);
    item->setData(CTimelineRowWidgets::PositionRole, CMessageWidgetItem::Middle);
    m_rows.append(item);
    m_list->addItem(item);
}

CMessageWidgetItem *CMessageWidget::rowWidget(QListWidgetItem *item) const
{
    return m_list ? CTimelineRowWidgets::of(m_list)->widget(item) : nullptr;
}

void CMessageWidget::sortItems()
{
    if (!m_list)
        m_rows.clear();
    if (m_rows.isEmpty())
        return;
    std::stable_sort(m_rows.begin(), m_rows.end(),
        [](const QListWidgetItem *a, const QListWidgetItem *b) { return a->text() > b->text(); });
    for (int i = 0; i < m_rows.size(); ++i) {
        int position = CMessageWidgetItem::Middle;
        if (m_rows.size() == 1)
            position = CMessageWidgetItem::Only;
        else if (i == 0)
            position = CMessageWidgetItem::First;
        else if (i == m_rows.size() - 1)
            position = CMessageWidgetItem::Last;
        QListWidgetItem *item = m_rows.at(i);
        item->setData(CTimelineRowWidgets::PositionRole, position);
        if (CMessageWidgetItem *row = rowWidget(item))
            row->setLinePosition(position);
    }
}

int CMessageWidget::refreshIcons()
{
    if (!m_list)
        m_rows.clear();
    for (QListWidgetItem *item : qAsConst(m_rows)) {
        if (CMessageWidgetItem *row = rowWidget(item))
            row->refreshIcon();
    }
    return m_rows.size();
}
