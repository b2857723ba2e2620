/*
 * Shows attendance records in a list whose row widgets are made lazily and reused. A reply that
 * carries the expected tag is stored, and rebuild turns it into light list items that hold just a
 * sort key, a height and a record index. LazyRowWidgets then calls makeRow for a new widget or the
 * refill callback for a kept one, and both end in fillRow, which looks up the record by that
 * index. Because a widget may have shown something else before, setHeader and setData must each
 * set everything that the other, or the other view, could have changed.
 */
#include <company/statistics/ckqtablewidget.h>

#include <company/hr/hrforms.h>
#include <company/workspace/cteamemptypage.h>
#include <core/formathelpers.h>
#include <core/records/readerutil.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/deferredwork.h>
#include <widgets/lists/coveredrowdelegate.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/lists/sortkeyitem.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Holds an item's index in m_records. Sorting moves the items but not the records, so the list row
// must not be used as the index.
constexpr int kRowRole = Qt::UserRole + 1;
// Negative, so it cannot collide with a real record index.
constexpr int kHeaderRow = -1;

// The rows' looks, set once on the list: a row made while scrolling parses
// no sheet of its own. The column-title row is "status" "header".
const char kListStyle[] = "QListWidget{background:#ffffff;border:none;}"
                          "#glybkwidget{background:#ffffff;border-bottom:1px solid #ebecf0;}"
                          "#glybkwidget[status=\"row\"]:hover{background:rgba(248,248,248,1);}"
                          "#glybkwidget QLabel{font:14px \"微软雅黑\";color:#666666;background:transparent;}"
                          "#glybkwidget[status=\"header\"] QLabel{color:#333333;}"
                          "#cardWidget{background:#ffffff;}"
                          "QLabel#cardValue{font:14px \"微软雅黑\";color:#888888;}"
                          "QLabel#cardCaption{font:11pt;}";

// The text goes into the markup as it is, so a caller must pass text that needs no escaping; here
// that is a fixed word or a number.
QString redText(const QString &text)
{
    return QStringLiteral(
        "<html><head/><body><p><span style=\" font-size:14px; color:#FC4C45;\">%1</span></p>"
        "</body></html>")
        .arg(text);
}

} // namespace

// ------------------------------------------------------------------ row

CKqItemWidget::CKqItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CKqItemWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The page order matters: index 0 is the table row and index 1 the card, as isCard, setHeader
    // and setData assume.
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    m_rowBack = new QWidget(m_stack);
    m_rowBack->setObjectName(QStringLiteral("glybkwidget"));
    m_rowBack->setAttribute(Qt::WA_StyledBackground);
    // The list's style sheet selects on this property, with the values "row" and "header".
    m_rowBack->setProperty("status", QStringLiteral("row"));
    auto *row = new QHBoxLayout(m_rowBack);
    // The side margins of 60 + 60 are the 120 that resizeEvent subtracts; change them together.
    row->setContentsMargins(60, 0, 60, 1);
    m_name = new CElidedLabel(m_rowBack);
    m_name->setObjectName(QStringLiteral("nameLabel"));
    m_name->setContentsMargins(0, 0, 12, 0);
    m_department = new CElidedLabel(m_rowBack);
    m_department->setObjectName(QStringLiteral("departmentLabel"));
    row->addWidget(m_name, 1);
    row->addWidget(m_department, 1);
    const QString titles[3]
        = {QStringLiteral("上班打卡"), QStringLiteral("下班打卡"), QStringLiteral("工作时长")};
    for (int i = 0; i < 3; ++i) {
        m_values[i] = new QLabel(titles[i], m_rowBack);
        m_values[i]->setTextFormat(Qt::RichText); // a missing check-in shows red
        row->addWidget(m_values[i], 1);
    }
    m_stack->addWidget(m_rowBack);

    auto *card = new QWidget(m_stack);
    card->setObjectName(QStringLiteral("cardWidget"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(50, 0, 50, 0);
    const QString captions[3]
        = {QStringLiteral("上班打卡："), QStringLiteral("下班打卡："), QStringLiteral("工作时长：")};
    for (int i = 0; i < 3; ++i) {
        m_cardCaptions[i] = new QLabel(captions[i], card);
        m_cardCaptions[i]->setObjectName(QStringLiteral("cardCaption"));
        m_cardCaptions[i]->setMaximumWidth(75);
        m_cardValues[i] = new QLabel(card);
        m_cardValues[i]->setTextFormat(Qt::RichText);
        m_cardValues[i]->setObjectName(QStringLiteral("cardValue"));
        cardRow->addWidget(m_cardCaptions[i]);
        cardRow->addWidget(m_cardValues[i], 1);
    }
    m_stack->addWidget(card);
}

bool CKqItemWidget::isCard() const
{
    return m_stack->currentIndex() == 1;
}

QString CKqItemWidget::clockText(const QDateTime &time)
{
    if (!time.isValid())
        return redText(QStringLiteral("缺卡"));
    return serviceTimeText(time, QStringLiteral("HH:mm"));
}

QString CKqItemWidget::redCountText(int n)
{
    return n == 0 ? QStringLiteral("-") : redText(QString::number(n));
}

QString CKqItemWidget::textOrDash(const QString &text)
{
    // The service's text, shown in a label that draws markup.
    return text.isEmpty() ? QStringLiteral("-") : text.toHtmlEscaped();
}

// With header false nothing changes; turning a title row back into a member's row is the work of
// setData. The titles are always written on the table page, never on the card.
void CKqItemWidget::setHeader(bool header, bool dayMode)
{
    if (!header)
        return;
    m_stack->setCurrentIndex(0);
    hrforms::setStatus(m_rowBack, QStringLiteral("header"));
    // Cut like a member's name: a widget kept from a member's row would
    // otherwise cut that name again into the title.
    hrforms::setElided(m_name, QStringLiteral("姓名"));
    hrforms::setElided(m_department, QStringLiteral("部门"));
    if (dayMode) {
        m_values[0]->setText(QStringLiteral("上班打卡"));
        m_values[1]->setText(QStringLiteral("下班打卡"));
        m_values[2]->setText(QStringLiteral("工作时长"));
    } else {
        m_values[0]->setText(QStringLiteral("实际出勤（天）"));
        m_values[1]->setText(QStringLiteral("旷工（天）"));
        m_values[2]->setText(QStringLiteral("缺卡（次）"));
    }
}

// Works out the three texts once for the chosen view, then writes them to the table page for an
// administrator or to the card page otherwise. The labels that receive them draw rich text, so
// each text must be plain, escaped or intended markup.
void CKqItemWidget::setData(bool administrator, bool dayMode, const AttendanceStatBean &record)
{
    m_record = record;
    m_stack->setCurrentIndex(administrator ? 0 : 1);
    // A widget kept from the column-title row shows a member's row again.
    hrforms::setStatus(m_rowBack, QStringLiteral("row"));
    QString texts[3];
    if (dayMode) {
        texts[0] = clockText(record.workShift);
        texts[1] = clockText(record.closingTime);
        texts[2] = textOrDash(record.describe);
    } else {
        // Days attended stay a plain number, so 0 shows as "0", whereas 0 absences or missed
        // check-ins show as "-".
        texts[0] = QString::number(record.actualDay);
        texts[1] = redCountText(record.minerDay);
        texts[2] = redCountText(record.minerNum);
    }
    if (administrator) {
        hrforms::setElided(m_name, record.personName);
        hrforms::setElided(m_department, record.deparName);
        for (int i = 0; i < 3; ++i)
            m_values[i]->setText(texts[i]);
        return;
    }
    for (int i = 0; i < 3; ++i)
        m_cardValues[i]->setText(texts[i]);
    // Both views' captions: a card kept from the other view shows this one.
    if (dayMode) {
        m_cardCaptions[0]->setText(QStringLiteral("上班打卡："));
        m_cardCaptions[1]->setText(QStringLiteral("下班打卡："));
        m_cardCaptions[2]->setText(QStringLiteral("工作时长："));
        // The monthly view fixes two captions at 80, which sets their minimum as well. Without the
        // reset to 0, a reused card would keep a minimum of 80 above the daily maximum of 75.
        for (QLabel *caption : m_cardCaptions) {
            caption->setMinimumWidth(0);
            caption->setMaximumWidth(75);
        }
    } else {
        m_cardCaptions[0]->setText(QStringLiteral("实际出勤（天）："));
        m_cardCaptions[1]->setText(QStringLiteral("旷工（天）："));
        m_cardCaptions[2]->setText(QStringLiteral("缺卡（次）："));
        m_cardCaptions[0]->setMinimumWidth(0);
        m_cardCaptions[0]->setMaximumWidth(110);
        m_cardCaptions[1]->setFixedWidth(80);
        m_cardCaptions[2]->setFixedWidth(80);
    }
}

// Gives name and department one fifth each of the width inside the margins; the three values share
// what is left. A row 870 wide gives (870 - 120) / 5 = 150 for each. Below 125 the result is 0 or
// less and the old widths stay. The card page has no such columns, so it is left to its layout.
void CKqItemWidget::resizeEvent(QResizeEvent *event)
{
    if (m_rowBack->isVisible()) {
        const int w = (m_rowBack->width() - 120) / 5;
        if (w > 0) {
            m_name->setFixedWidth(w);
            m_department->setFixedWidth(w);
        }
    }
    QWidget::resizeEvent(event);
}

// ---------------------------------------------------------------- table

CKqTableWidget::CKqTableWidget(QWidget *parent)
    : QWidget(parent)
    , m_rebuild(new DeferredWork(this, [this] { rebuild(); }))
{
    setObjectName(QStringLiteral("CKqTableWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_list = new QListWidget(m_stack);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QString::fromUtf8(kListStyle));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row widgets cover their rows, whose texts are only sort keys.
    m_list->setItemDelegate(new CoveredRowDelegate(m_list));
    // Page 0 is the list and page 1 the empty page; setTeamId and rebuild switch by these numbers.
    m_stack->addWidget(m_list);
    m_stack->addWidget(new CTeamEmptyPage(m_stack));
    column->addWidget(m_stack);
    m_lazy = new LazyRowWidgets(m_list, [this](QListWidgetItem *item) { return makeRow(item); });
    // The row widgets that scroll away are kept and show the rows that come
    // into view (a row shows a member, the column titles or a card alike).
    m_lazy->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        // Returning false reports that the widget could not be refilled, which happens only if it
        // is not a CKqItemWidget.
        auto *row = qobject_cast<CKqItemWidget *>(widget);
        if (!row)
            return false;
        fillRow(row, item);
        return true;
    });
    // A jump refills the widgets it leaves rather than making new ones.
    m_lazy->setKeep(LazyRowWidgets::kAround);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_attendanceStatistics, this,
        &CKqTableWidget::onResponseGetKqtjList);
}

// Only records the wish. The rows on show keep the view they were built with until rebuild copies
// this value to m_builtDayMode.
void CKqTableWidget::setDayMode(bool dayMode)
{
    m_dayMode = dayMode;
}

// Dropping the tag makes a late reply for the former team fail the check in onResponseGetKqtjList,
// and the empty page covers the old rows. Since the tag is cleared here, expectReply must be
// called after a change of team, not before. Setting the same id again keeps both tag and rows.
void CKqTableWidget::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    teamId = id;
    m_asked.clear();
    m_stack->setCurrentIndex(1);
}

void CKqTableWidget::onResponseGetKqtjList(
    const QVariantMap &asked, bool ok, const QList<AttendanceStatBean> &records)
{
    // An empty tag means that no reply is awaited; without the first test, a reply with an empty
    // tag would match it. A failed reply leaves the present rows as they are.
    if (m_asked.isEmpty() || asked != m_asked || !ok)
        return;
    m_records = records;
    m_rebuild->schedule();
}

// Replaces all items from m_records, with role and view fixed for the whole build, so that rows
// filled later while scrolling agree with those already on show.
void CKqTableWidget::rebuild()
{
    m_administrator = CTeamManager::instance()->myTeamRole(teamId);
    // Rows are filled on demand, so one may be filled between setDayMode and the next reply. Using
    // m_dayMode there would put monthly titles over daily records.
    m_builtDayMode = m_dayMode;
    // Has to come before clear, which deletes the items that m_lazy works with.
    m_lazy->forgetAll();
    m_list->clear();
    if (m_administrator) {
        // The digit in the key keeps the titles on top: in the descending order "     1_" comes
        // before any "     0_" key, whatever name follows it.
        auto *header = new SortKeyItem(QStringLiteral("     1_"));
        header->setSizeHint(QSize(0, kRowHeight));
        header->setData(kRowRole, kHeaderRow);
        header->setForeground(Qt::transparent);
        m_list->addItem(header);
    }
    const int height = m_administrator ? kRowHeight : kCardHeight;
    for (int i = 0; i < m_records.size(); ++i) {
        auto *item = new SortKeyItem(QStringLiteral("     0_") + m_records.at(i).personName);
        item->setSizeHint(QSize(0, height));
        item->setData(kRowRole, i);
        item->setForeground(Qt::transparent);
        m_list->addItem(item);
    }
    // Sorting comes after the title item is added, as its place depends on its key and not on
    // being added first.
    m_list->sortItems(Qt::DescendingOrder);
    // An administrator's list has at least the title row, so it is shown even without records. An
    // ordinary member without a record gets the empty page.
    m_stack->setCurrentIndex(m_list->count() > 0 ? 0 : 1);
    // Last, when the items have their final order and the right page is chosen, so that widgets
    // are made for the rows really in view.
    m_lazy->refresh();
}

QWidget *CKqTableWidget::makeRow(QListWidgetItem *item)
{
    // Made inside the view: a row moved there later is styled twice.
    auto *row = new CKqItemWidget(m_list->viewport());
    fillRow(row, item);
    return row;
}

// The role and view come from the build and not from the current settings. An index outside
// m_records would give a default record, as QList::value does, rather than fail.
void CKqTableWidget::fillRow(CKqItemWidget *row, QListWidgetItem *item) const
{
    const int index = item->data(kRowRole).toInt();
    if (index == kHeaderRow)
        row->setHeader(true, m_builtDayMode);
    else
        row->setData(m_administrator, m_builtDayMode, m_records.value(index));
}

// Gives null for a row outside the list; otherwise the answer is whatever m_lazy holds for the
// item, as widgets are made only on demand.
QWidget *CKqTableWidget::rowWidget(int row) const
{
    QListWidgetItem *item = m_list->item(row);
    return item ? m_lazy->widget(item) : nullptr;
}
