/*
 * Keeps a header's check box and the selection of the rows under it in step. A change of one row,
 * or a call of refreshCheckAll(), goes through updateCheckState(), which lets the header's mode
 * choose between recounting the rows and clearing the earlier selection. The check-all slot works
 * the other way, from the header to the rows.
 */
#include "ccommontablewidget.h"
#include "ui_ccommontablewidget.h"

#include <widgets/lists/clistwidget.h>
#include <widgets/lists/iselectableitem.h>

CCommonTableWidget::CCommonTableWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CCommonTableWidget)
{
    ui->setupUi(this);
    m_list = qobject_cast<QListWidget *>(ui->loadingtablewidget->listWidget());
}

CCommonTableWidget::~CCommonTableWidget()
{
    delete ui;
}

CLoadingBaseWidget *CCommonTableWidget::loadingWidget() const
{
    return ui->loadingtablewidget;
}

ISelectAbleItem *CCommonTableWidget::rowAt(int row) const
{
    // A cast from the widget to an interface it also implements; it gives null for a row without
    // such a widget, so callers test the result.
    return dynamic_cast<ISelectAbleItem *>(m_list->itemWidget(m_list->item(row)));
}

void CCommonTableWidget::selectedIds(QList<qint64> &ids) const
{
    for (int row = 0; row < m_list->count(); ++row) {
        ISelectAbleItem *item = rowAt(row);
        if (item && item->isSelected())
            ids.append(m_list->item(row)->data(CListWidget::RecordIdRole).toLongLong());
    }
}

void CCommonTableWidget::refreshCheckAll()
{
    // In single selection, false makes keepSingleSelection() return at once, so only the check-all
    // mode recounts.
    updateCheckState(false);
}

void CCommonTableWidget::onItemCheckStateChanged(bool state)
{
    updateCheckState(state);
}

void CCommonTableWidget::onCheckAllStateChanged(bool state)
{
    for (int row = 0; row < m_list->count(); ++row) {
        ISelectAbleItem *item = rowAt(row);
        if (item && !item->isSelectLocked())
            item->setSelected(state, false);
    }
    emit signal_checkeditemchanged();
}

void CCommonTableWidget::updateCheckState(bool state)
{
    if (m_list->count() == 0)
        return;
    ISelectAbleItem *header = rowAt(0);
    if (!header)
        return;
    const int mode = header->selectMode();
    if (mode == 1)
        syncCheckAll();
    else if (mode == 0)
        keepSingleSelection(state);
    emit signal_checkeditemchanged();
}

void CCommonTableWidget::syncCheckAll()
{
    // The total includes the header, hence the - 1 below. With a header and 5 records, one of them
    // locked, total ends at 5 and 4 selected rows check the header. If all are locked, the test
    // for 0 keeps it unchecked.
    int total = m_list->count();
    int selected = 0;
    for (int row = 1; row < m_list->count(); ++row) {
        ISelectAbleItem *item = rowAt(row);
        if (!item)
            continue;
        if (item->isSelectLocked())
            --total;
        else if (item->isSelected())
            ++selected;
    }
    rowAt(0)->setSelected(selected != 0 && selected == total - 1, false);
}

void CCommonTableWidget::keepSingleSelection(bool state)
{
    if (!state)
        return;
    // The row just checked is known only as the signal's sender, so the row widget itself must
    // emit the signal; after a direct call nothing is cleared.
    auto *sender = dynamic_cast<ISelectAbleItem *>(QObject::sender());
    if (!sender)
        return;
    for (int row = 1; row < m_list->count(); ++row) {
        ISelectAbleItem *item = rowAt(row);
        if (item && item != sender && item->isSelected()) {
            // One earlier selection is all there can be while every check passes through here, so
            // the search ends.
            item->setSelected(false, false);
            return;
        }
    }
}
