/*
 * Shows the rows of an import answer and reports one decision about them. setData keeps the raw
 * rows and adds one light list item per row that holds just the row number; the delegate asks for
 * a row's texts through that number while painting. The texts and the mode are set separately and
 * are read when needed, so their order relative to setData does not matter. The main button,
 * cancel, the close button and Esc all end in answer(), which lets the first decision through and
 * closes the dialog.
 */
#include <crm/sales/ckhsjcfwidget.h>

#include <core/records/readerutil.h>
#include <crm/sales/ckhcfsjitemwidget.h>
#include <crm/sales/lists/columnrowdelegate.h>
#include <crm/sales/salesdialog.h>
#include <crm/sales/salesexport.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The item's index into m_rawRows.
constexpr int kRowRole = Qt::UserRole + 1;
} // namespace

CKhsjcfWidget::CKhsjcfWidget(QWidget *parent)
    : CUserDialog(parent)
{
    const salesdialog::Frame frame = salesdialog::build(this, QStringLiteral("提示"), QSize(1300, 640));
    m_title = frame.title;
    // The frame hands out a layout; new widgets need the widget that this layout belongs to as
    // their parent.
    QWidget *body = frame.body->parentWidget();
    m_heading = new QLabel(body);
    m_heading->setObjectName(QStringLiteral("label_heading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setStyleSheet(
        QStringLiteral("font: 14px \"微软雅黑\"; color: #FC4C45; padding: 16px 20px 10px 20px;"));
    frame.body->addWidget(m_heading);

    auto *table = new QWidget(body);
    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(0);
    // This row is not given a customer, so it keeps the column titles it was created with.
    m_header = new CKhcfsjItemWidget(table);
    m_header->setObjectName(QStringLiteral("headerRow"));
    m_header->setHeaderStyle(true);
    m_header->setFixedHeight(CKhcfsjItemWidget::kRowHeight);
    m_list = new QListWidget(table);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(CKhcfsjItemWidget::rowStyle());
    tableLayout->addWidget(m_header);
    tableLayout->addWidget(m_list, 1);
    auto *tableRow = new QHBoxLayout;
    tableRow->setContentsMargins(10, 0, 10, 0);
    tableRow->addWidget(table);
    frame.body->addLayout(tableRow, 1);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lets the view measure one item and use that size for the rest. This holds because setData
    // gives the items the same size hint; rows of different heights would be laid out wrongly.
    m_list->setUniformItemSizes(true);
    QVector<ColumnRowDelegate::Column> columns;
    // Widths and eliding come from the row widget, so the painted cells line up with the header
    // above them.
    for (int column = 0; column < CKhcfsjItemWidget::kColumnCount; ++column)
        columns.append({CKhcfsjItemWidget::kColumnWidth, CKhcfsjItemWidget::isElided(column)});
    m_delegate = new ColumnRowDelegate(
        columns, ColumnRowDelegate::Fit::Elide,
        [this](const QModelIndex &index) {
            // The record is parsed again on each call and is not cached. The range check covers an
            // item whose number no longer fits, as setData replaces the rows before it clears the
            // list.
            const int row = index.data(kRowRole).toInt();
            return row >= 0 && row < customerCount() ? CKhcfsjItemWidget::texts(customer(row))
                                                     : QStringList();
        },
        nullptr, m_list);
    m_list->setItemDelegate(m_delegate);
    ColumnRowDelegate::prepareView(m_list);

    m_question = new QLabel(body);
    m_question->setObjectName(QStringLiteral("label_question"));
    m_question->setTextFormat(Qt::PlainText);
    m_question->setAlignment(Qt::AlignCenter);
    m_question->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #666666; padding-top: 16px;"));
    frame.body->addWidget(m_question);
    m_cancel = salesdialog::cancelButton(body, QStringLiteral("btnCancel"), QStringLiteral("取消"));
    m_main = salesdialog::okButton(body, QStringLiteral("btnFg"), QStringLiteral("直接覆盖"));
    m_main->setFixedWidth(100);
    m_export = salesdialog::okButton(body, QStringLiteral("btnDc"), QStringLiteral("导出Excel"));
    m_export->setFixedWidth(100);
    QHBoxLayout *footer = salesdialog::footer(m_cancel, m_main);
    footer->setSpacing(20);
    // Goes in before the footer's last item: with four items it is inserted at index 3 and the
    // last one moves to 4.
    footer->insertWidget(footer->count() - 1, m_export);
    footer->setContentsMargins(0, 20, 0, 24);
    frame.body->addLayout(footer);

    connect(m_main, &QPushButton::clicked, this, &CKhsjcfWidget::onBtnFgClicked);
    connect(m_cancel, &QPushButton::clicked, this, &CKhsjcfWidget::onBtnCloseClicked);
    connect(frame.close, &QPushButton::clicked, this, &CKhsjcfWidget::onBtnCloseClicked);
    connect(m_export, &QPushButton::clicked, this, &CKhsjcfWidget::onBtnDcClicked);
}

void CKhsjcfWidget::onBtnFgClicked()
{
    // The mode is read at the moment of the click: 0 gives 1, while 1 or 5 gives 2.
    answer(m_mode != 0 ? 2 : 1);
}

void CKhsjcfWidget::onBtnCloseClicked()
{
    answer(0);
}

void CKhsjcfWidget::reject()
{
    answer(0);
}

void CKhsjcfWidget::onBtnDcClicked()
{
    // Exporting is no decision: answer() is not called, so the user can still choose afterwards.
    salesexport::exportCheckedRows(m_taskId, m_rawRows, m_mode != 0);
}

void CKhsjcfWidget::setData(qint64 taskId, const QVariantMap &reply)
{
    m_taskId = taskId;
    // A reply without "data", or with something that is not a list, gives an empty list and so an
    // empty table.
    m_rawRows = reply.value(QStringLiteral("data")).toList();
    m_list->clear();
    for (int i = 0; i < m_rawRows.size(); ++i) {
        // Filled before it joins the list: a change of a listed item tells
        // the view once more.
        auto *item = new QListWidgetItem;
        item->setData(kRowRole, i);
        item->setSizeHint(QSize(0, CKhcfsjItemWidget::kRowHeight));
        m_list->addItem(item);
    }
}

SaleCustomerBean CKhsjcfWidget::customer(int row) const
{
    // A row outside the list returns this default record, so callers get no error for a wrong
    // number.
    SaleCustomerBean customer;
    if (row >= 0 && row < m_rawRows.size())
        customer.fromMap(readerutil::toObject(m_rawRows.at(row)));
    return customer;
}

QList<SaleCustomerBean> CKhsjcfWidget::customers() const
{
    // Reads the whole answer anew on each call, which costs time for a long one; use customer()
    // for a single row.
    QList<SaleCustomerBean> all;
    all.reserve(m_rawRows.size());
    for (int row = 0; row < m_rawRows.size(); ++row)
        all.append(customer(row));
    return all;
}

void CKhsjcfWidget::setTexts(
    const QString &title, const QString &heading, const QString &question, const QString &buttonText)
{
    m_title->setText(title);
    m_heading->setText(heading);
    m_question->setText(question);
    m_main->setText(buttonText);
}

void CKhsjcfWidget::setFieldErrorMode(int mode)
{
    m_mode = mode;
}

void CKhsjcfWidget::answer(int choice)
{
    // The first decision wins. When "直接覆盖" has answered 1, a reject() that follows during closing
    // would send 0, and it stops here. The flag is not reset, not even by setData, so one dialog
    // object gives one answer.
    if (m_answered)
        return;
    // Set before the signal, because a receiver that closes the dialog comes back into this
    // method.
    m_answered = true;
    // Directly connected receivers run before the dialog closes. The choice travels in this signal
    // alone: the dialog's result code is Rejected for 1 and 2 too. The base class reject() is then
    // called by name, since the override would return at the check above and leave the dialog
    // open.
    emit signal_khsjcfcl_selected(choice);
    // QDialog's close runs reject() once more; the decision is made.
    QDialog::reject();
    close();
}
