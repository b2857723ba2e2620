/*
 * Turns the manager's industry list into a wrapping strip of buttons and remembers which one was
 * clicked last. An announcement copies the list into m_dictionary at once and schedules a rebuild,
 * which matches the buttons in m_items to it by id, places them and locks them against editing.
 * Clicks go to onBtnHyClicked(), which unchecks the other buttons and records the id. The code for
 * that id is looked up in m_dictionary only on request, so a choice whose entry has gone yields an
 * empty code.
 */
#include <company/workspace/cgshypanel.h>

#include <data/business/ccrmmanager.h>
#include <widgets/controls/buttonstrip.h>
#include <widgets/datawidgets/filters/chyitemwidget.h>
#include <widgets/deferredwork.h>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QSet>

#include <algorithm>

namespace {

const QString kIndustryDictionary = QStringLiteral("T00009");

TaskIndustryBean industryOf(const DictionaryBean &entry)
{
    TaskIndustryBean bean;
    bean.id = entry.id;
    bean.name = entry.name.trimmed();
    return bean;
}

} // namespace

CGsHyPanel::CGsHyPanel(QWidget *parent)
    : QWidget(parent)
{
    resize(580, kCollapsedHeight);
    setFixedHeight(kCollapsedHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(30);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = buttonstrip::scrollArea(this, &m_contents);
    layout->addWidget(m_scrollArea, 1);
    m_expand
        = new StripExpandBox(this, m_scrollArea, kCollapsedHeight, kExpandedHeight, QMargins(0, 5, 0, 0));
    layout->addWidget(m_expand->column());

    // Must exist before onIndustry() can run, from the signal or from the cache check below, since
    // that slot schedules through it.
    m_rebuild = new DeferredWork(this, [this] { rebuild(); });
    // The dialog asks for the dictionary; one asked before this panel was
    // made is in the cache already.
    connect(CCrmManager::instance(), &CCrmManager::signal_industry, this, &CGsHyPanel::onIndustry);
    if (!CCrmManager::instance()->dictionaryByType(kIndustryDictionary).isEmpty())
        onIndustry();
}

QString CGsHyPanel::selectedIndustryCode() const
{
    if (m_selectedId == 0)
        return QString();
    for (const DictionaryBean &entry : m_dictionary) {
        if (entry.id == m_selectedId)
            return entry.code;
    }
    return QString();
}

QWidget *CGsHyPanel::expandBox() const
{
    return m_expand->box();
}

bool CGsHyPanel::isExpanded() const
{
    return m_expand->isExpanded();
}

void CGsHyPanel::onIndustry()
{
    m_dictionary = CCrmManager::instance()->dictionaryByType(kIndustryDictionary);
    m_rebuild->schedule();
}

void CGsHyPanel::rebuild()
{
    refreshItems();
    layoutItems();
    updateEditable();
}

void CGsHyPanel::refreshItems()
{
    // Stable, so entries sharing an id keep the manager's order; they share one button, which ends
    // up with the name of the last.
    std::stable_sort(m_dictionary.begin(), m_dictionary.end(),
        [](const DictionaryBean &a, const DictionaryBean &b) { return a.id < b.id; });
    QSet<qint64> ids;
    for (const DictionaryBean &entry : qAsConst(m_dictionary))
        ids.insert(entry.id);
    buttonstrip::dropButtonsNotIn(m_items, ids);
    for (const DictionaryBean &entry : qAsConst(m_dictionary)) {
        // A button already there is reused, so its click signal is not connected twice.
        if (CHyItemWidget *item = m_items.value(entry.id)) {
            item->setIndustry(industryOf(entry));
            continue;
        }
        auto *item = new CHyItemWidget(m_contents);
        item->setExtraWidth(10);
        item->setShowCount(false);
        item->setIndustry(industryOf(entry));
        // A child added to a parent already on screen stays hidden until it is shown.
        item->show();
        m_items.insert(entry.id, item);
        connect(item, &CHyItemWidget::signal_clicked, this, &CGsHyPanel::onBtnHyClicked);
    }
}

void CGsHyPanel::layoutItems()
{
    const int available = m_scrollArea->viewport()->width();
    const QList<CHyItemWidget *> shown = items();
    QList<int> widths;
    for (CHyItemWidget *item : shown) {
        // Fitted before its width is read, because the placement wraps the rows by these final
        // widths.
        item->fitWidth(available);
        widths.append(item->width());
    }
    const StripPlacement placement
        = StripPlacement::place(widths, available, kHSpacing, kVSpacing, kItemHeight, kStartY);
    for (int i = 0; i < shown.size(); ++i)
        shown.at(i)->move(placement.positions.at(i));
    m_contents->setFixedHeight(kItemHeight + kVSpacing + placement.y + 10);
}

void CGsHyPanel::updateEditable()
{
    // Industries are picked here, never renamed or deleted.
    for (CHyItemWidget *item : qAsConst(m_items))
        item->setEditable(false);
}

void CGsHyPanel::onBtnExpandClicked()
{
    m_expand->toggle();
}

void CGsHyPanel::onBtnHyClicked(qint64 id)
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (it.key() != id)
            it.value()->setChecked(false);
    }
    // Stored before the signal goes out, so a receiver asking for selectedIndustryCode() gets the
    // new choice.
    m_selectedId = id;
    emit signal_hyclicked(id);
}

void CGsHyPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width changes only where the rows wrap, so the buttons are placed again without a
    // rebuild.
    layoutItems();
}
