/*
 * Shows a customer's change entries as a vertical timeline in a modal dialog. setCustomerId asks
 * CCrmManager for the entries; the answer arrives by signal in onResponseGetKhzlBgjlList, which
 * merges it into m_entries and schedules syncRows. syncRows brings the list widget in line with
 * m_entries: it makes or refills a row widget per entry, sorts by creation time and then tells the
 * rows their places, from which they pick line colours and dot. m_items maps an entry id to its
 * list item and must change together with the list, which owns those items.
 */
#include <crm/profiles/ckhzlbgjlwidget.h>

#include <core/formathelpers.h>
#include <core/responsecheck.h>
#include <crm/sales/lists/deferredrefresh.h>
#include <data/business/ccrmmanager.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Entries of these two kinds carry two texts. heightOf gives them a taller row and setEntry shows
// ext1 and ext2 for them, so a kind added to one of the two tests belongs in the other as well.
constexpr int kTwoParagraphsA = 101108004;
constexpr int kTwoParagraphsB = 101108005;
const QString kWhite = QStringLiteral("background-color: rgb(255, 255, 255);border:none;");
const QString kGrey = QStringLiteral("background-color: rgb(229, 229, 229);border:none;");
const QString kDot
    = QStringLiteral("QLabel{border:none;image:url(:style/blue/team/team_task_xinjian_dynamic_pot_n.png);}");
const QString kEndDot = QStringLiteral(
    "QLabel{border:none;image:url(:style/blue/team/team_task_xinjian_dynamic_overpot_n.png);}");

QFrame *line(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFixedWidth(2);
    frame->setStyleSheet(kGrey);
    return frame;
}

// Wraps a timeline line in a box; the trailing stretch takes the spare width and keeps the line at
// the left. The line is handed back through out, which must not be null, because
// setTimelinePosition recolours it later. The box owns it.
QWidget *lineBox(QWidget *parent, const QString &name, QFrame **out)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(1, 0, 0, 0);
    layout->setSpacing(0);
    *out = line(box);
    layout->addWidget(*out);
    layout->addStretch(1);
    return box;
}

} // namespace

CKhzlBgjlItem::CKhzlBgjlItem(QWidget *parent)
    : QWidget(parent)
{
    resize(709, kDesignedHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("widgetLeft"));
    left->setMaximumWidth(12);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    QWidget *up = lineBox(left, QStringLiteral("widgetUp"), &m_lineUp);
    up->setMaximumHeight(5);
    m_dot = new QLabel(left);
    m_dot->setObjectName(QStringLiteral("labelTag"));
    m_dot->setFixedSize(12, 12);
    // The dot and the two grey lines made here are the look of position 1, the initial value of
    // m_position. setTimelinePosition relies on that match: it returns early for position 1 on a
    // new row.
    m_dot->setStyleSheet(kDot);
    QWidget *down = lineBox(left, QStringLiteral("widgetDown"), &m_lineDown);
    leftLayout->addWidget(up);
    leftLayout->addWidget(m_dot);
    // The upper line box is at most 5 pixels high and the lower one takes all the height that is
    // left, so the dot sits level with the date and the line runs on to the bottom edge, where the
    // next row's line begins.
    leftLayout->addWidget(down, 1);
    layout->addWidget(left);

    auto *info = new QWidget(this);
    info->setObjectName(QStringLiteral("widgetInfo"));
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setSpacing(12);
    infoLayout->setContentsMargins(0, 0, 0, 30);
    m_date = new QLabel(info);
    m_date->setObjectName(QStringLiteral("labelDate"));
    m_date->setMinimumWidth(50);
    m_date->setMaximumHeight(24);
    m_date->setContentsMargins(20, 0, 0, 0);
    m_date->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\";color: rgb(102, 102, 102);"));
    auto *titleBox = new QWidget(info);
    titleBox->setObjectName(QStringLiteral("widgetTitle"));
    titleBox->setMinimumHeight(20);
    titleBox->setMaximumHeight(100);
    auto *titleLayout = new QHBoxLayout(titleBox);
    titleLayout->setContentsMargins(20, 0, 0, 0);
    titleLayout->setSpacing(20);
    m_icon = new CLabel(titleBox);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(18, 18);
    m_title = new QLabel(titleBox);
    m_title->setObjectName(QStringLiteral("labelTitle"));
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\";color: rgb(102, 102, 102);"));
    titleLayout->addWidget(m_icon, 0, Qt::AlignTop);
    titleLayout->addWidget(m_title, 1);
    m_messageBox = new QWidget(info);
    m_messageBox->setObjectName(QStringLiteral("widgetMsg"));
    m_messageBox->setMinimumHeight(52);
    m_messageBox->setMaximumHeight(84);
    auto *messageLayout = new QHBoxLayout(m_messageBox);
    messageLayout->setContentsMargins(20, 0, 0, 0);
    m_message = new QLabel(m_messageBox);
    m_message->setObjectName(QStringLiteral("labelMessage"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(
        QStringLiteral("font: 14px \"微软雅黑\";color: #999999;background-color: #f5f5f5;padding: 0 7px;"));
    messageLayout->addWidget(m_message);
    infoLayout->addWidget(m_date);
    infoLayout->addWidget(titleBox);
    infoLayout->addWidget(m_messageBox);
    infoLayout->addStretch(1);
    layout->addWidget(info, 1);
}

// setEntry fixes the row to this height, and syncRows copies it into the list item's size hint. A
// creation entry gets 130 because it has no message box, a two-text entry 180, and other kinds the
// default of 146.
int CKhzlBgjlItem::heightOf(int behType)
{
    if (behType == kCreated)
        return 130;
    if (behType == kTwoParagraphsA || behType == kTwoParagraphsB)
        return 180;
    return kDesignedHeight;
}

// Runs again on the same row when an entry is updated, so whatever depends on the kind (icon,
// message box, text format, height) is set for both outcomes and nothing of the earlier entry
// lingers.
void CKhzlBgjlItem::setEntry(const BehSummaryBean &entry)
{
    m_date->setText(serviceTimeText(entry.createTime, QStringLiteral("yyyy-MM-dd hh:mm")));
    const bool created = entry.behType == kCreated;
    m_icon->setStyleSheet(QStringLiteral("QLabel{border:none;image:url(:style/blue/team/%1);}")
                              .arg(created ? QStringLiteral("team_crm_icon_newOne.png")
                                           : QStringLiteral("team_crm_icon_edit.png")));
    m_messageBox->setVisible(!created);
    if (!created) {
        // Both texts go into one arg call, which fills the two places in a single pass. With
        // chained calls a "%2" typed inside ext1 would itself be replaced by ext2.
        const bool two = entry.behType == kTwoParagraphsA || entry.behType == kTwoParagraphsB;
        // The texts are the service's plain texts: escaped before they go into rich text.
        m_message->setText(two ? QStringLiteral("<p style='margin:7px'>%1</p><p style='margin:7px'>%2</p>")
                                     .arg(entry.ext1.toHtmlEscaped(), entry.ext2.toHtmlEscaped())
                               : entry.ext1);
        // A single text is not escaped above, so plain format is what shows a typed "<b>" as those
        // characters. The two-text form needs rich format for its paragraphs.
        m_message->setTextFormat(two ? Qt::RichText : Qt::PlainText);
    }
    // A fixed height resizes the widget at once, so the caller can read height() right after
    // setEntry, before the row has been laid out or shown.
    setFixedHeight(heightOf(entry.behType));
    m_title->setText(entry.personName + QLatin1Char(' ') + entry.descript);
}

// Ends of the timeline are made by painting a line white: the upper one for positions 0 and 3, the
// lower one for 2 and 3. The oldest entry, also when it is the only one, gets the end dot.
// Position 1 keeps both lines grey.
void CKhzlBgjlItem::setTimelinePosition(int position)
{
    if (position == m_position)
        return;
    m_position = position;
    m_lineUp->setStyleSheet(position == 0 || position == 3 ? kWhite : kGrey);
    m_lineDown->setStyleSheet(position == 2 || position == 3 ? kWhite : kGrey);
    m_dot->setStyleSheet(position == 2 || position == 3 ? kEndDot : kDot);
}

CkhzlBgjlWidget::CkhzlBgjlWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CkhzlBgjlWidget"));
    resize(600, 600);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widgetTitlebBar"));
    bar->setFixedHeight(42);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("QWidget#widgetTitlebBar{background:white;border-bottom:1px solid #dbdbdb;}"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(20, 0, 20, 1);
    barLayout->setSpacing(6);
    auto *title = new QLabel(QStringLiteral("变更记录"), bar);
    title->setObjectName(QStringLiteral("label"));
    title->setStyleSheet(QStringLiteral("font: 12pt \"微软雅黑\";color: rgb(102, 102, 102);"));
    m_close = new QPushButton(bar);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setMinimumSize(24, 24);
    m_close->setStyleSheet(
        QStringLiteral("QPushButton{border:none;image:url(:/style/blue/index/index_header_close.png);}"
                       "QPushButton:hover{image:url(:/style/blue/index/index_header_close_hover.png);}"));
    barLayout->addWidget(title);
    barLayout->addStretch(1);
    barLayout->addWidget(m_close);
    layout->addWidget(bar);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(30, 30, 30, 0);
    m_list = new QListWidget(body);
    m_list->setObjectName(QStringLiteral("listWidget"));
    // The transparent colour hides the item texts, which serve as sort keys and would otherwise
    // show behind the row widgets.
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget{border:none;color:transparent;}QScrollBar:vertical{background:transparent;width:10px;}"
        "QScrollBar::handle:vertical{background:#dbdbdb;border-radius:5px;}QScrollBar::handle:vertical:hover{"
        "background:#c0c0c0;}QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"));
    m_list->setSortingEnabled(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bodyLayout->addWidget(m_list);
    layout->addWidget(body, 1);

    m_deferred = new DeferredRefresh(this, [this] { syncRows(); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // The manager is shared, so this signal also brings answers about other customers; the slot
    // sorts them out by id. The connection exists before setCustomerId can send a request, so no
    // answer is missed.
    connect(CCrmManager::instance(), &CCrmManager::signal_customerProcess, this,
        &CkhzlBgjlWidget::onResponseGetKhzlBgjlList);
}

void CkhzlBgjlWidget::setCustomerId(qint64 customerId)
{
    // The id is stored before the request goes out, because the answer slot drops whatever does
    // not match m_customerId.
    m_customerId = customerId;
    CCrmManager::instance()->requestFindTaskCustomerProcess(customerId);
}

// Follows the list's present order, so the result is the timeline order only after sorting. An
// item without a row widget gives a null entry, which keeps indexes equal to list rows; callers
// have to check for null.
QList<CKhzlBgjlItem *> CkhzlBgjlWidget::rows() const
{
    QList<CKhzlBgjlItem *> out;
    for (int i = 0; i < m_list->count(); ++i)
        out.append(qobject_cast<CKhzlBgjlItem *>(m_list->itemWidget(m_list->item(i))));
    return out;
}

void CkhzlBgjlWidget::onResponseGetKhzlBgjlList(
    qint64 customerId, bool ok, const QList<BehSummaryBean> &entries)
{
    if (customerId != m_customerId)
        return;
    // A failed load changes nothing: entries and rows from earlier answers stay as they are.
    if (!ok) {
        qDebug("change log of a customer could not be loaded");
        return;
    }
    // Merges instead of replacing. With ids 7 and 9 held and an answer of 9 and 12, entry 9 is
    // overwritten in place, 12 is appended and 7 stays. If one answer holds an id twice, the later
    // entry wins.
    for (const BehSummaryBean &entry : entries) {
        auto known = std::find_if(m_entries.begin(), m_entries.end(),
            [&entry](const BehSummaryBean &e) { return e.id == entry.id; });
        if (known != m_entries.end())
            *known = entry;
        else
            m_entries.append(entry);
    }
    m_deferred->schedule();
}

// Works in a fixed order: drop items whose id is gone, refill or create rows, sort, then assign
// timeline positions. Positions come last because an added entry can change which row is first or
// last.
void CkhzlBgjlWidget::syncRows()
{
    QSet<qint64> ids;
    for (const BehSummaryBean &entry : qAsConst(m_entries))
        ids.insert(entry.id);
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // Deleting a QListWidgetItem also takes it out of its list. The hash entry goes in the
        // next step, and erase returns the following iterator, so the loop goes on without
        // touching the removed one.
        delete it.value();
        it = m_items.erase(it);
    }
    for (const BehSummaryBean &entry : qAsConst(m_entries)) {
        if (QListWidgetItem *item = m_items.value(entry.id)) {
            if (auto *row = qobject_cast<CKhzlBgjlItem *>(m_list->itemWidget(item))) {
                row->setEntry(entry);
                // The new data may be of another kind with another height, so the size hint is
                // renewed with it; otherwise the list would keep the old space for the row.
                item->setSizeHint(QSize(500, row->height()));
            }
            continue;
        }
        auto *row = new CKhzlBgjlItem(this);
        row->setEntry(entry);
        // The hidden text is the sort key: 13-digit times sort as texts.
        auto *item = new QListWidgetItem(QStringLiteral("     %1").arg(entry.createTime.toMSecsSinceEpoch()));
        item->setForeground(Qt::transparent);
        item->setSizeHint(QSize(500, row->height()));
        // The item has to be in the list before setItemWidget can attach a row to it. From here on
        // the list owns the item and the view owns the row widget.
        m_list->addItem(item);
        m_list->setItemWidget(item, row);
        m_items.insert(entry.id, item);
    }
    // Descending order puts the largest time, the newest entry, on top. rows() is read only after
    // this, since positions follow the sorted order.
    m_list->sortItems(Qt::DescendingOrder);
    const QList<CKhzlBgjlItem *> shown = rows();
    for (int i = 0; i < shown.size(); ++i) {
        // The single row is tested first because it is both first and last. One row gives 3, two
        // rows give 0 and 2, four rows give 0, 1, 1 and 2.
        const int position = shown.size() == 1 ? 3 : i == 0 ? 0 : i == shown.size() - 1 ? 2 : 1;
        if (shown.at(i))
            shown.at(i)->setTimelinePosition(position);
    }
}
