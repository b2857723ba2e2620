/*
 * Builds the common frame of the customer lists and decides when a query is sent. A changed filter
 * drops the ticks, goes through the comparison with the last query and then tells the container to
 * reset its search; a page turn repeats the search or the filter query. Subclass constructors add
 * the filter parts, so the date edits and the person box stay null on pages that add none, and the
 * readers here test for that. The search texts are globals shared by the pages of one kind, and
 * the container's text must be in place before a search starts.
 */
#include <crm/sales/lists/csalescustomerpage.h>

#include <core/formathelpers.h>
#include <crm/sales/lists/cxsgltablewidget.h>
#include <crm/sales/lists/deferredrefresh.h>
#include <data/business/cxsglmanager.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/calendar/cperiodselectwidget.h>
#include <widgets/ctools.h>
#include <widgets/inputs/ccombobox.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// One text for the public pool pages and one for customer management; searchText() picks by
// m_publicPool.
QString g_gpglSearchText;
QString g_khglSearchText;

namespace {

// Buttons get their look from the dynamic property "look", so addButton must be given primary,
// secondary or link; the other rules match the object names set below.
const char kPageStyle[] = R"(
QWidget#bkwidget { background-color: rgb(237, 239, 245); }
QWidget#kqbkTypeWidget { background-color: rgb(255, 255, 255); border: 1px solid #ebecf0; }
QWidget#kqDataWidget { background-color: rgb(255, 255, 255); border: 1px solid #ebecf0; border-top: none; }
QLabel#label { color: rgba(136, 136, 136, 1); font: 14px "微软雅黑"; }
QPushButton[look="primary"] { background: #409cf2; color: white; font: 14px "微软雅黑";
    border: 1px solid #409cf2; border-radius: 3px; min-height: 34px; max-height: 34px; padding: 0 10px; }
QPushButton[look="primary"]:hover { background: #73bbff; border-color: #73bbff; }
QPushButton[look="secondary"] { background: white; color: #409cf2; font: 14px "微软雅黑";
    border: 1px solid #409cf2; border-radius: 3px; min-height: 34px; max-height: 34px; padding: 0 10px; }
QPushButton[look="secondary"]:hover { color: #73bbff; border-color: #73bbff; }
QPushButton[look="link"] { background: transparent; border: none; color: #409cf2; font: 14px "微软雅黑";
    min-width: 70px; min-height: 30px; }
QPushButton[look="link"]:hover { color: #73bbff; }
)";

} // namespace

CSalesCustomerPage::CSalesCustomerPage(
    const QString &objectName, CXsglTableWidget *table, bool publicPool, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
    , m_publicPool(publicPool)
{
    setObjectName(objectName);
    setWindowTitle(objectName);
    // The lambda calls a virtual method. It runs after construction, so a subclass's own
    // fillMemberBox is the one reached.
    m_memberFill = new DeferredRefresh(this, [this] { fillMemberBox(); });
    setStyleSheet(QString::fromUtf8(kPageStyle));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("bkwidget"));
    back->setAttribute(Qt::WA_StyledBackground);
    back->setMinimumWidth(600);
    outer->addWidget(back);
    auto *column = new QVBoxLayout(back);
    column->setSpacing(0);
    column->setContentsMargins(0, 20, 0, 0);

    auto *typeWidget = new QWidget(back);
    typeWidget->setObjectName(QStringLiteral("kqTypeWidget"));
    typeWidget->setFixedHeight(77);
    auto *typeLayout = new QHBoxLayout(typeWidget);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    m_filterBar = new QWidget(typeWidget);
    m_filterBar->setObjectName(QStringLiteral("kqbkTypeWidget"));
    m_filterBar->setAttribute(Qt::WA_StyledBackground);
    m_filterBar->setMinimumWidth(200);
    typeLayout->addWidget(m_filterBar);
    m_filterLayout = new QHBoxLayout(m_filterBar);
    m_filterLayout->setSpacing(20);
    m_filterLayout->setContentsMargins(30, 0, 30, 0);
    column->addWidget(typeWidget);

    QWidget *data = m_table->placeInDataHolder(back);
    column->addWidget(data, 1);

    connect(m_table, &CXsglTableWidget::signal_currentpagechanged, this,
        &CSalesCustomerPage::onCurrentPageChanged);
}

// Both edits start null, which a query passes on as an open end of the range. onStartDateChanged
// uses the end edit without a test, so the two are created together here.
void CSalesCustomerPage::addDateFilter(const QString &caption)
{
    auto *frame = new QWidget(m_filterBar);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setMinimumWidth(275);
    frame->setMaximumWidth(390);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(frame);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, frame);
    label->setObjectName(QStringLiteral("label"));
    m_period = new CPeriodSelectWidget(frame);
    m_period->setObjectName(QStringLiteral("peroidWidget"));
    m_period->setFixedHeight(36);
    layout->addWidget(label);
    layout->addWidget(m_period, 1);
    m_filterLayout->addWidget(frame);

    m_startEdit = m_period->startDateEdit();
    m_endEdit = m_period->endDateEdit();
    m_startEdit->setObjectName(QStringLiteral("lineEditStartDate"));
    m_endEdit->setObjectName(QStringLiteral("lineEditEndDate"));
    const QDate today = serviceToday();
    for (CDateEdit *edit : {m_startEdit, m_endEdit}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setupCalendarPopup();
        edit->setNullable(true);
        edit->setDate(QDate());
    }
    // Until a start is picked the end cannot lie before today.
    m_startEdit->setMaximumDate(today);
    m_endEdit->setMinimumDate(today);
    // Emptied once more after the limits are set, so that both ends start null whatever a limit
    // does to the shown date.
    m_startEdit->setDate(QDate());
    m_endEdit->setDate(QDate());
    connect(
        m_startEdit, &CDateEdit::signal_calendarwidgethide, this, &CSalesCustomerPage::onStartDateChanged);
    connect(m_endEdit, &CDateEdit::signal_calendarwidgethide, this, &CSalesCustomerPage::onEndDateChanged);
}

// The box starts without entries and counts as member 0 until fillMemberBox runs; the text for
// "all" is kept because each refill adds it anew.
void CSalesCustomerPage::addMemberFilter(const QString &allText)
{
    m_allMembersText = allText;
    m_memberBox = new CComboBox(m_filterBar);
    m_memberBox->setObjectName(QStringLiteral("bmComboBox"));
    m_memberBox->setMinimumWidth(150);
    m_memberBox->setMaximumWidth(180);
    m_memberBox->setFixedHeight(36);
    m_memberBox->listWidget()->setTextElideMode(Qt::ElideRight);
    m_filterLayout->addWidget(m_memberBox);
}

// The bar becomes the parent and so the owner; a widget created without a parent may be passed in.
void CSalesCustomerPage::addFilterWidget(QWidget *widget)
{
    widget->setParent(m_filterBar);
    m_filterLayout->addWidget(widget);
}

void CSalesCustomerPage::addFilterStretch()
{
    m_filterLayout->addStretch(1);
}

QPushButton *CSalesCustomerPage::addButton(const QString &objectName, const QString &text, const char *look)
{
    auto *button = new QPushButton(text, m_filterBar);
    button->setObjectName(objectName);
    // Set before the style sheet is first applied to the button; a property changed later does not
    // restyle it by itself.
    button->setProperty("look", QString::fromLatin1(look));
    button->setMinimumWidth(90);
    button->setCursor(Qt::PointingHandCursor);
    m_filterLayout->addWidget(button);
    return button;
}

QString CSalesCustomerPage::searchText() const
{
    return m_publicPool ? g_gpglSearchText : g_khglSearchText;
}

// The same company again keeps the stored query and the person box. A new one clears them but
// sends nothing, so the caller has to reload afterwards.
void CSalesCustomerPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    teamId = id;
    m_table->setCompanyId(id);
    resetLastQuery();
}

// With m_queried false the next reload is sent even if its filters equal the cleared values. The
// picked dates stay in their edits.
void CSalesCustomerPage::resetLastQuery()
{
    m_queried = false;
    m_lastMember = 0;
    m_lastStart = QDate();
    m_lastEnd = QDate();
    m_lastLabel.clear();
    if (m_memberBox) {
        // Cut before the entries go, as clearing would otherwise call currentBmChanged and start a
        // query in the middle of the reset.
        m_memberBox->disconnect(this);
        m_memberBox->clearItems();
    }
}

// A new search starts at page 1, whereas reloadKeepingSearch stays on the current page.
void CSalesCustomerPage::searchList()
{
    m_table->setCurrentPage(1);
    m_table->searchCustomers(searchText());
}

qint64 CSalesCustomerPage::boxMember(const CComboBox *box)
{
    return box && box->count() > 0 ? box->currentItemData(CComboBox::ValueRole).toLongLong() : 0;
}

qint64 CSalesCustomerPage::memberFilter() const
{
    // isHidden() is true just for a box that was itself hidden. isVisible() would also be false
    // while the whole page is off screen, and a forced reload would then lose the chosen person.
    return m_memberBox && !m_memberBox->isHidden() ? boxMember(m_memberBox) : 0;
}

void CSalesCustomerPage::reloadList(bool force)
{
    if (!isVisible() && !force)
        return;
    const qint64 member = memberFilter();
    const QDate start = m_startEdit ? m_startEdit->date() : QDate();
    const QDate end = m_endEdit ? m_endEdit->date() : QDate();
    const QString label = labelFilter();
    // The page number is not compared, so a page turn must force its query. Example: closing the
    // calendar with the dates, person and label of the last query sends nothing, while one other
    // person id does.
    if (!force && m_queried && member == m_lastMember && start == m_lastStart && end == m_lastEnd
        && label == m_lastLabel)
        return;
    m_queried = true;
    m_lastMember = member;
    m_lastStart = start;
    m_lastEnd = end;
    m_lastLabel = label;
    m_table->queryCustomers(start, end, label, QString(), member);
}

// The ticks are dropped before the new query, since they belong to the old result. The signal is
// sent even when the reload finds nothing changed.
void CSalesCustomerPage::filterChanged()
{
    if (!isVisible())
        return;
    if (m_table->tableKind() <= 3)
        CXsglManager::instance()->clearCheckedCustomers(m_table->tableKind());
    reloadList(false);
    emit signal_resetsearch();
}

void CSalesCustomerPage::onStartDateChanged(const QDate &date)
{
    // A null start leaves the end's lower limit as it was.
    if (date.isValid())
        m_endEdit->setMinimumDate(date);
    filterChanged();
}

void CSalesCustomerPage::onEndDateChanged(const QDate &)
{
    filterChanged();
}

void CSalesCustomerPage::currentBmChanged(int)
{
    filterChanged();
}

// The reload is forced because an action changes the customers and not the filters, so the
// comparison would stop it.
void CSalesCustomerPage::reloadKeepingSearch()
{
    if (!searchText().isEmpty())
        m_table->searchCustomers(searchText());
    else
        reloadList(true);
}

void CSalesCustomerPage::onCurrentPageChanged(int)
{
    if (!isVisible())
        return;
    reloadKeepingSearch();
}

void CSalesCustomerPage::scheduleMemberFill()
{
    m_memberFill->schedule();
}

void CSalesCustomerPage::fillMemberBox()
{
    if (!m_memberBox || m_memberBox->isHidden())
        return;
    // Cut during the refill, so that clearing and adding entries do not count as a choice by the
    // user; connected again once the list is complete.
    m_memberBox->disconnect(this);
    m_memberBox->clearItems();
    m_memberBox->addItemText(m_allMembersText, 0);
    for (const SaleMemberItem &member : CXsglManager::instance()->responsiblePersons())
        m_memberBox->addItemText(member.name, member.id);
    connect(m_memberBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CSalesCustomerPage::currentBmChanged);
    m_memberBox->connectIndexChanged();
}

// Manager signals reach the pages of all companies, so a refusal is shown just by the visible page
// of that company; an empty message gets a general text.
void CSalesCustomerPage::showRefusal(qint64 id, const QString &message)
{
    if (isMine(id))
        CTools::showTip(message.isEmpty() ? QStringLiteral("操作失败，请稍后重试") : message);
}
