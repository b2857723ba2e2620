/*
 * Runs a pop-up list from opening to choice. A click and the Return key end in the same slot,
 * which stores the row's text and id, emits the signal and hides the window. Data answers only set
 * a flag, and the next paint calls loadItems, which a subclass overrides to pass its records
 * through syncItems. Fixed rows live in the list alone, while rows from data are also held in
 * m_keyedItems, and the two must stay in step. Subclasses call initFilter first, add their fixed
 * rows, then set the height.
 */
#include "cfliterselectwidget.h"
#include "ui_cfliterselectwidget.h"

#include <core/records/taskbo.h>
#include <platform/windowlooks/stacking.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/filters/cfliteritemwidget.h>
#include <widgets/logcategories.h>

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidgetItem>
#include <QScrollBar>
#include <algorithm>

namespace {
constexpr int kRowHeight = 42;
// Caps the height of the window, not the number of rows; further rows are reached by scrolling.
constexpr int kMaxRows = 5;
constexpr int kIdRole = Qt::UserRole + 1;

const char kListStyle[] = "QListWidget{border:none;background-color:#ffffff;}"
                          "QListWidget::item{border:none;}"
                          "QScrollBar:vertical{background:transparent; width: 10px;}"
                          "QScrollBar::handle:vertical{ background:lightgray; border:2px solid transparent; "
                          "border-radius:5px; }"
                          "QScrollBar::handle:vertical:hover{ background:gray; }"
                          "QScrollBar::sub-line:vertical{ background:transparent; }"
                          "QScrollBar::add-line:vertical{ background:transparent; }";
} // namespace

CFliterSelectWidget::CFliterSelectWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CFliterSelectWidget)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    translucency::makeTranslucent(this);
    m_currentText.clear();
    m_searchText.clear();
    ui->listWidget->setStyleSheet(QLatin1String(kListStyle));
    // The list moves its own current row on the arrow keys; the drop-down
    // moves its mark instead, so that a row looks current only once keyed.
    ui->listWidget->installEventFilter(this);
    connect(
        ui->fliterKeyLineEdit, &CSearchLineEdit::signal_search, this, &CFliterSelectWidget::onLineEditSearch);
    connect(ui->fliterKeyLineEdit, &QLineEdit::textChanged, this, &CFliterSelectWidget::onTextChanged);
    hide();
    CCapturerManager::instance()->addHandler(this);
}

CFliterSelectWidget::~CFliterSelectWidget()
{
    m_ownerFilter = nullptr;
    CCapturerManager::instance()->removeHandler(this);
    delete ui;
}

void CFliterSelectWidget::Show()
{
    m_searchText.clear();
    {
        // Emptying the field must not start a reload of its own.
        const QSignalBlocker blocker(ui->fliterKeyLineEdit);
        ui->fliterKeyLineEdit->clear();
    }
    // Drops the mark left from the last time the drop-down was open.
    markKeyRow(-1);
    qCDebug(lcWidgets) << "CFliterSelectWidget::Show show------------- widget text:" << m_currentText;
    // Kept above the window of its bar: a tool window without an owner is
    // owned by a hidden window of the program, and the window manager leaves
    // it under a maximised main window.
    stacking::keepAbove(this, m_ownerFilter ? m_ownerFilter.data() : QApplication::activeWindow());
    show();
    raise();
    // The keys go to the drop-down while it is open (a tool window the
    // window manager may leave without the keyboard).
    activateWindow();
}

void CFliterSelectWidget::Hide()
{
    qCDebug(lcWidgets) << "CFliterSelectWidget::Hide hide------------- widget text:" << m_currentText;
    hide();
}

// The list item carries only the row height; text and id live in the row widget, where a pick
// reads them. The widget can be set only once the item is in the list.
void CFliterSelectWidget::addFilterItem(const QString &text, bool highlighted, int id)
{
    auto *row = new CFliterItemWidget(ui->listWidget);
    row->setItemText(text, highlighted);
    row->setItemId(id);
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(0, kRowHeight));
    ui->listWidget->addItem(item);
    ui->listWidget->setItemWidget(item, row);
}

// Nothing to rebuild for a drop-down with fixed rows only. Called when the search text changes and
// at the paint after scheduleRefresh.
void CFliterSelectWidget::loadItems() { }

// An empty search matches every text; otherwise the text must contain the search with the same
// upper and lower case.
bool CFliterSelectWidget::matchesSearch(const QString &text) const
{
    return m_searchText.isEmpty() || text.contains(m_searchText, Qt::CaseSensitive);
}

void CFliterSelectWidget::refreshHeight()
{
    const int rows = qMin(ui->listWidget->count(), kMaxRows);
    // Three rows without the search area give 3 * 42 + 10 = 136 pixels; eight rows with it give 5
    // * 42 + 60 = 270.
    const int height = rows * kRowHeight + (m_searchShown ? 60 : 10);
    setFixedHeight(height);
    qCDebug(lcWidgets) << "CFliterSelectWidget::refreshHeight ------------- widget text:" << m_currentText
                       << " height:" << height;
}

void CFliterSelectWidget::setOwnerFilter(QWidget *bar)
{
    m_ownerFilter = bar;
}

// Reports the choice with false where a user's pick reports true, so a receiver can tell the two
// apart. An empty list leaves the choice as it was and emits nothing.
void CFliterSelectWidget::selectFirstItem()
{
    if (ui->listWidget->count() == 0)
        return;
    ui->listWidget->setCurrentRow(0);
    auto *row = qobject_cast<CFliterItemWidget *>(ui->listWidget->itemWidget(ui->listWidget->item(0)));
    if (!row)
        return;
    m_currentText = row->itemText();
    m_currentId = row->itemId();
    emit signal_currentselectedchanged(m_currentId, false);
}

QString CFliterSelectWidget::displayText() const
{
    // The bar shows the caption for the default row, not the row's own text: the task-state list
    // reads "任务状态" there while its first row reads "所有任务".
    return m_currentId == m_defaultId ? m_caption : m_currentText;
}

// The id must not be in m_keyedItems yet: insert would replace the entry, and the earlier row
// would stay in the list with nothing left to update or remove it by.
void CFliterSelectWidget::addKeyedItem(qint64 id, const QString &text)
{
    auto *row = new CFliterItemWidget(ui->listWidget);
    row->setItemText(text, false);
    row->setItemId(id);
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(0, kRowHeight));
    item->setData(kIdRole, id);
    ui->listWidget->addItem(item);
    ui->listWidget->setItemWidget(item, row);
    m_keyedItems.insert(id, item);
}

void CFliterSelectWidget::updateKeyedItem(QListWidgetItem *item, const QString &text)
{
    if (auto *row = qobject_cast<CFliterItemWidget *>(ui->listWidget->itemWidget(item)))
        row->setItemText(text, false);
}

// Leaves m_keyedItems alone, so the caller must drop the entry as well, or it would point to a
// deleted item.
void CFliterSelectWidget::removeKeyedItem(QListWidgetItem *item)
{
    if (QWidget *row = ui->listWidget->itemWidget(item)) {
        ui->listWidget->removeItemWidget(item);
        row->deleteLater();
    }
    // Deleting the item also takes it out of the list.
    delete item;
}

// Current and default id start equal, so displayText gives the caption until another row is
// picked. The first id passes through int on its way into the row and must fit one.
void CFliterSelectWidget::initFilter(
    int type, qint64 firstId, const QString &firstText, const QString &caption, bool search)
{
    m_filterType = type;
    m_currentId = firstId;
    m_defaultId = firstId;
    m_currentText = firstText;
    m_caption = caption;
    setSearchVisible(search);
    addFilterItem(firstText, true, int(firstId));
}

// Removes first, then updates or appends. With rows 7 and 9 present and (9, "B"), (12, "C") given,
// 7 goes, 9 stays in place with the text B, and 12 is added at the end. Fixed rows are not in the
// map and so are not touched. An id given twice gets one row with the later text.
void CFliterSelectWidget::syncKeyedRows(const QList<QPair<qint64, QString>> &rows)
{
    QSet<qint64> keep;
    for (const auto &row : rows)
        keep.insert(row.first);
    for (auto it = m_keyedItems.begin(); it != m_keyedItems.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        removeKeyedItem(it.value());
        // erase returns the next entry, so the iterator is stepped by hand only for rows that
        // stay.
        it = m_keyedItems.erase(it);
    }
    for (const auto &row : rows) {
        if (QListWidgetItem *item = m_keyedItems.value(row.first))
            updateKeyedItem(item, row.second);
        else
            addKeyedItem(row.first, row.second);
    }
}

// The stable sort leaves records of equal date in the order they came. The sort decides only the
// order in which new rows are appended. A record whose title no longer matches the search loses
// its row, and gets a new one at the end when it matches again.
void CFliterSelectWidget::syncItems(const QList<TaskBo> &records)
{
    QList<TaskBo> sorted = records;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const TaskBo &a, const TaskBo &b) { return a.summaryBean.createDate > b.summaryBean.createDate; });
    QList<QPair<qint64, QString>> rows;
    for (const TaskBo &record : qAsConst(sorted)) {
        if (matchesSearch(record.summaryBean.title))
            rows.append({record.summaryBean.id, record.summaryBean.title});
    }
    syncKeyedRows(rows);
}

void CFliterSelectWidget::scheduleRefresh()
{
    if (!isVisible())
        return;
    // Several answers before the next paint share this flag and cost one rebuild.
    m_refreshPending = true;
    update();
}

void CFliterSelectWidget::paintEvent(QPaintEvent *event)
{
    if (m_refreshPending) {
        // Cleared before loadItems, so that a refresh asked for during the rebuild is kept for
        // another paint.
        m_refreshPending = false;
        loadItems();
    }
    QWidget::paintEvent(event);
}

// A null target counts as a press outside and closes the drop-down.
void CFliterSelectWidget::handleCapturedWindow(QWidget *target)
{
    if (!isVisible())
        return;
    if (target && (target == this || isAncestorOf(target)))
        return;
    if (target && m_ownerFilter && (target == m_ownerFilter || m_ownerFilter->isAncestorOf(target)))
        return;
    Hide();
}

// Qt's naming pattern on_<object>_<signal> lets setupUi connect this slot to the list, so renaming
// the slot or the list would cut off the clicks.
void CFliterSelectWidget::on_listWidget_itemClicked(QListWidgetItem *item)
{
    auto *row = qobject_cast<CFliterItemWidget *>(ui->listWidget->itemWidget(item));
    if (!row)
        return;
    // Stored before the signal, so that a receiver asking for currentId or displayText already
    // gets the new choice.
    m_currentText = row->itemText();
    m_currentId = row->itemId();
    emit signal_currentselectedchanged(m_currentId, true);
    Hide();
}

void CFliterSelectWidget::onTextChanged(const QString &strText)
{
    // The field's search signal and its textChanged both end here; the second report of the same
    // text must not load again.
    if (strText == m_searchText)
        return;
    m_searchText = strText;
    loadItems();
}

void CFliterSelectWidget::onLineEditSearch(const QString &strText)
{
    onTextChanged(strText);
}

bool CFliterSelectWidget::event(QEvent *event)
{
    // A click on the owner bar deactivates the drop-down too; the bar's own
    // release closes it then, and hiding here would let it reopen at once.
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !pointerOverOwner()) {
        qCDebug(lcWidgets) << "CFliterSelectWidget::WindowDeactivate hide------------- widget text:"
                           << m_currentText;
        hide();
    }
    return QWidget::event(event);
}

// Goes by where the cursor is now, in the bar's own coordinates. A bar that is hidden or already
// deleted counts as not under the pointer.
bool CFliterSelectWidget::pointerOverOwner() const
{
    if (!m_ownerFilter || !m_ownerFilter->isVisible())
        return false;
    return m_ownerFilter->rect().contains(m_ownerFilter->mapFromGlobal(QCursor::pos()));
}

bool CFliterSelectWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps a handled key from the list; other keys still reach it.
    if (watched == ui->listWidget && event->type() == QEvent::KeyPress
        && handleKey(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void CFliterSelectWidget::keyPressEvent(QKeyEvent *event)
{
    // Keys the search field leaves alone (the arrows, Return) come here.
    if (!handleKey(event->key()))
        QWidget::keyPressEvent(event);
}

bool CFliterSelectWidget::handleKey(int key)
{
    QListWidget *list = ui->listWidget;
    switch (key) {
    case Qt::Key_Escape:
        Hide();
        return true;
    case Qt::Key_Down:
        // From no mark (-1) this goes to row 0, and it stops at the last row. In an empty list the
        // result is -1, no mark.
        markKeyRow(qMin(m_keyRow + 1, list->count() - 1));
        return true;
    case Qt::Key_Up:
        // From no mark Up starts at the last row; otherwise it stops at row 0 and does not wrap.
        markKeyRow(m_keyRow < 0 ? list->count() - 1 : qMax(m_keyRow - 1, 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_keyRow >= 0 && m_keyRow < list->count())
            on_listWidget_itemClicked(list->item(m_keyRow));
        // Return is used up even without a marked row; then nothing is picked and the drop-down
        // stays open.
        return true;
    default:
        return false;
    }
}

// A row past the end becomes -1, which clears the mark on all rows and leaves the list's current
// row alone.
void CFliterSelectWidget::markKeyRow(int row)
{
    QListWidget *list = ui->listWidget;
    m_keyRow = row < list->count() ? row : -1;
    // Rows come and go as answers arrive: every row but the keyed one is
    // unmarked, wherever it moved.
    for (int i = 0; i < list->count(); ++i) {
        if (auto *rowWidget = qobject_cast<CFliterItemWidget *>(list->itemWidget(list->item(i))))
            rowWidget->setKeyboardCurrent(i == m_keyRow);
    }
    if (m_keyRow < 0)
        return;
    list->setCurrentRow(m_keyRow);
    list->scrollToItem(list->item(m_keyRow));
}

// Only the loss of this widget's own focus arrives here; Qt does not pass on the focus events of
// the search field or the list.
void CFliterSelectWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    Hide();
}

// Does not resize the window; refreshHeight must be called afterwards to make or take back the
// room.
void CFliterSelectWidget::setSearchVisible(bool visible)
{
    m_searchShown = visible;
    ui->searchwidget->setVisible(visible);
}
