/*
 * Shows up to four category buttons followed by the "more" button, and keeps the chosen category
 * in m_selectedId. The buttons are rebuilt from the CExpenseManager cache when a selection is set,
 * when the popup picks a category and when a category list arrives for this project. setTaskId and
 * setKind don't rebuild by themselves, so both should be called before setSelectedId. A click on a
 * shown button merely moves the check mark.
 */
#include <finance/bookkeeping/cfytypewidget.h>

#include <core/records/bookkeepingrecords.h>
#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/cfytypeitem.h>
#include <finance/bookkeeping/cxzflwidget.h>
#include <platform/windowlooks/stacking.h>

#include <QHBoxLayout>
#include <QSet>

#include <algorithm>

namespace {

constexpr int kContractKind = 2;
constexpr int kShownButtons = 4;
constexpr int kButtonWidth = 72;

} // namespace

CFyTypeWidget::CFyTypeWidget(QWidget *parent)
    : QWidget(parent)
    , m_popup(new CXzflWidget)
{
    setObjectName(QStringLiteral("CFyTypeWidget"));
    setMaximumHeight(110);
    resize(649, 110);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("fytypebkwidget"));
    m_background->setAttribute(Qt::WA_StyledBackground);
    m_background->setStyleSheet(QStringLiteral("QWidget#fytypebkwidget{background:#ffffff;}"));
    layout->addWidget(m_background);
    m_row = new QHBoxLayout(m_background);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_more = new CFyTypeItem(m_background);
    m_more->setObjectName(QStringLiteral("gdflwidget"));
    m_more->setMaximumWidth(kButtonWidth);
    m_row->addWidget(m_more);
    m_popup->setOwner(m_more);

    connect(m_more, &CFyTypeItem::signal_clicked, this, &CFyTypeWidget::onBtnGdflClicked);
    connect(m_popup, &CXzflWidget::signal_itemselected, this, &CFyTypeWidget::onGdFylxSelected);
    connect(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist, this,
        &CFyTypeWidget::onResponseGetTdFylxList);
}

CFyTypeWidget::~CFyTypeWidget()
{
    delete m_popup;
}

void CFyTypeWidget::setTaskId(qint64 projectId)
{
    m_projectId = projectId;
    m_popup->setTaskId(projectId);
}

void CFyTypeWidget::setKind(int kind)
{
    m_kind = kind;
    m_popup->setKind(kind);
}

void CFyTypeWidget::setSelectedId(qint64 id)
{
    m_selectedId = id;
    rebuildButtons();
}

// Returns the selected category first and fills up with the lowest other ids. From 3, 5, 8, 9 and
// 12 with 12 selected it gives 12, 3, 5, 8. With nothing selected it also changes m_selectedId to
// the lowest id, here 3, and gives 3, 5, 8, 9.
QList<ConsumptionTypeBean> CFyTypeWidget::pickShownTypes()
{
    QList<ConsumptionTypeBean> categories;
    // The manager's category type is one higher than the kind used here: expenditure 0 asks for 1
    // and income 1 asks for 2.
    CExpenseManager::instance()->consumptionTypes(m_projectId, categories, m_kind + 1);
    std::sort(categories.begin(), categories.end(),
        [](const ConsumptionTypeBean &a, const ConsumptionTypeBean &b) { return a.id < b.id; });
    QList<ConsumptionTypeBean> shown;
    for (const ConsumptionTypeBean &category : qAsConst(categories)) {
        // If the selected id isn't in the cache, this loop adds nothing and the id is kept, so a
        // list that arrives later can still check it.
        if (m_selectedId == 0 || category.id == m_selectedId) {
            m_selectedId = category.id;
            shown.append(category);
            break;
        }
    }
    for (const ConsumptionTypeBean &category : qAsConst(categories)) {
        if (shown.size() >= kShownButtons)
            break;
        if (category.id != m_selectedId)
            shown.append(category);
    }
    return shown;
}

// Keeps buttons that are still wanted in their places, so the row can differ from the order of the
// picked list. With 3, 5, 8, 9 shown, choosing 12 removes 9 and adds 12 at the end: 3, 5, 8, 12.
void CFyTypeWidget::rebuildButtons()
{
    const QList<ConsumptionTypeBean> shown = pickShownTypes();
    QSet<qint64> ids;
    for (const ConsumptionTypeBean &category : shown)
        ids.insert(category.id);
    for (auto it = m_buttons.begin(); it != m_buttons.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // deleteLater frees the button only once control is back in the event loop, so it is taken
        // out of the row and hidden right away. erase returns the next entry, which keeps the loop
        // valid.
        m_row->removeWidget(it.value());
        it.value()->hide();
        it.value()->deleteLater();
        it = m_buttons.erase(it);
    }
    for (const ConsumptionTypeBean &category : shown) {
        if (CFyTypeItem *button = m_buttons.value(category.id))
            button->setConsumptionType(category);
        else
            addTypeButton(category);
    }
    updateChecked();
}

void CFyTypeWidget::addTypeButton(const ConsumptionTypeBean &category)
{
    auto *button = new CFyTypeItem(m_background);
    button->setConsumptionType(category);
    button->setMaximumWidth(kButtonWidth);
    // The "more" button is the last item in the row, so inserting at count minus one keeps it
    // there.
    m_row->insertWidget(m_row->count() - 1, button);
    button->show();
    connect(button, &CFyTypeItem::signal_clicked, this, &CFyTypeWidget::onFylxSelected);
    m_buttons.insert(category.id, button);
}

// The buttons don't exclude each other by themselves, so each one is set here and the previous
// choice loses its check mark.
void CFyTypeWidget::updateChecked()
{
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setChecked(it.key() == m_selectedId);
}

// Reads the layout rather than m_buttons, which gives the ids from left to right as the user sees
// them.
QList<qint64> CFyTypeWidget::shownIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_row->count(); ++i) {
        auto *button = qobject_cast<CFyTypeItem *>(m_row->itemAt(i)->widget());
        if (button && button != m_more)
            ids.append(button->categoryId());
    }
    return ids;
}

// Returns 0 when no shown button is checked, which also happens while the selected category is
// absent from the cache.
qint64 CFyTypeWidget::checkedId() const
{
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (it.value()->isChecked())
            return it.key();
    }
    return 0;
}

void CFyTypeWidget::onBtnGdflClicked(qint64)
{
    if (m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    // The cache may hold categories that arrived before the popup knew
    // its project.
    m_popup->reloadList();
    // The popup is placed in screen coordinates. The offset of 36 is half the button width of 72.
    m_popup->move(mapToGlobal(m_more->mapTo(this, QPoint(36, 36))));
    // The list is a window of its own: opened from the new entry's modal
    // dialog it would lie under the main window and take no click.
    stacking::keepAbove(m_popup, window());
    m_popup->show();
}

void CFyTypeWidget::onFylxSelected(qint64 id)
{
    m_selectedId = id;
    updateChecked();
}

// The picked category may have no button yet, so the row is rebuilt instead of just moving the
// check mark.
void CFyTypeWidget::onGdFylxSelected(qint64 id)
{
    m_selectedId = id;
    rebuildButtons();
}

// Contract amounts have no categories, and lists for other projects don't concern this row.
void CFyTypeWidget::onResponseGetTdFylxList(qlonglong projectId)
{
    if (m_kind != kContractKind && projectId == m_projectId)
        rebuildButtons();
}
