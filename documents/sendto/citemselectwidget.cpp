#include "citemselectwidget.h"
#include "ui_citemselectwidget.h"

#include <data/idataprovider.h>

CItemSelectWidget::CItemSelectWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CItemSelectWidget)
{
    ui->setupUi(this);
    connect(
        ui->srcTreeWidget, &CSelectTreeWidget::signal_items_selected, this, &CItemSelectWidget::onAddItems);
    connect(
        ui->dstListWidget, &CSelectListWidget::signal_itemdeleted, this, &CItemSelectWidget::onDeleteItem);
    connect(ui->clearButton, &QPushButton::clicked, this, &CItemSelectWidget::onBtnClearClicked);
}

CItemSelectWidget::~CItemSelectWidget()
{
    delete ui;
}

CSelectTreeWidget *CItemSelectWidget::treeWidget() const
{
    return ui->srcTreeWidget;
}

CSelectListWidget *CItemSelectWidget::listWidget() const
{
    return ui->dstListWidget;
}

void CItemSelectWidget::setDataProvider(IDataProvider *provider)
{
    m_provider = provider;
    reload();
}

void CItemSelectWidget::reload()
{
    QVariantList items;
    if (m_provider)
        m_provider->appendItems(items);
    ui->srcTreeWidget->setItems(items);
    syncTreeChecks();
}

void CItemSelectWidget::setUnselectableTip(const QString &text)
{
    ui->srcTreeWidget->setNotSelectableTip(text);
}

QList<qint64> CItemSelectWidget::selectedIds() const
{
    return ui->dstListWidget->rowIds();
}

QString CItemSelectWidget::countText() const
{
    const int rows = ui->dstListWidget->count();
    return rows > 0 ? QStringLiteral("发给：%1 个").arg(rows) : QStringLiteral("发给：");
}

void CItemSelectWidget::onAddItems(const QSet<qint64> &ids)
{
    for (qint64 id : ids)
        onAddItem(id);
    syncTreeChecks();
}

void CItemSelectWidget::onAddItem(qint64 id)
{
    if (!m_provider || ui->dstListWidget->containsId(m_chosenKeys.value(id, id)))
        return;
    QVariantMap item;
    m_provider->fillItem(id, item);
    // Projects and groups are chosen by their record and chosen as their
    // chat (the key the chats are sent by); persons are both by their id.
    const qint64 key = item.value(QStringLiteral("id")).toLongLong();
    // An id the manager no longer knows would make a row without id or
    // title; nothing could be sent to it either.
    if (key == 0)
        return;
    m_chosenKeys.insert(id, key);
    ui->dstListWidget->addSelectItem(item, false);
    refreshCount();
}

void CItemSelectWidget::onDeleteItem(qint64)
{
    refreshCount();
    syncTreeChecks();
}

void CItemSelectWidget::onBtnClearClicked()
{
    ui->dstListWidget->clearItems();
    refreshCount();
    syncTreeChecks();
}

void CItemSelectWidget::refreshCount()
{
    ui->selectcountlabel->setText(countText());
}

void CItemSelectWidget::syncTreeChecks()
{
    // The tree knows records, the list their chats: mark the records whose
    // chat is chosen.
    const QSet<qint64> &keys = ui->dstListWidget->selectedIds();
    QSet<qint64> marked;
    for (auto it = m_chosenKeys.constBegin(); it != m_chosenKeys.constEnd(); ++it) {
        if (keys.contains(it.value()))
            marked.insert(it.key());
    }
    ui->srcTreeWidget->setCheckedIds(marked);
}
