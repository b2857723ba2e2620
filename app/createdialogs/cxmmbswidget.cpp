/*
 * Builds the chooser dialog and its groups of template cards. A tab press or an announcement from
 * the template manager only sets m_dirty and asks for a repaint; the repaint starts a 100 ms
 * single-shot timer, and onTimer() then matches the groups on screen to the manager's current
 * lists. Each group recreates its cards through one maker function shared by the whole process. A
 * card's choice travels back as the group's signal, which the chooser emits again as its own
 * before it closes.
 */
#include <app/createdialogs/cxmmbswidget.h>
#include <app/mainpages/logcategories.h>

#include <data/projects/cxmmbmanager.h>
#include <widgets/dialogs/dialogframe.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The maker is a function-local static, built on the first call. A registration that runs during
// static initialisation therefore finds it ready, which a namespace-scope variable in this file
// would not guarantee.
CXmmbZuWidget::CardMaker &cardMaker()
{
    static CXmmbZuWidget::CardMaker maker;
    return maker;
}

const QString kTabStyle = QStringLiteral(
    "QPushButton{border: 0px; background: transparent; color: #999999; font: 14px \"微软雅黑\";}"
    "QPushButton:hover, QPushButton:checked{color: #409cf2; border-bottom: 2px solid #4caff0;}");

} // namespace

// ---------------------------------------------------------------- chooser

CXmmbsWidget::CXmmbsWidget(QWidget *parent)
    : CUserDialog(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("CXmmbsWidget"));
    dialogframe::makeModalFrameless(this);
    setFixedSize(600, 700);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const dialogframe::Header header = dialogframe::makeHeader(this, QStringLiteral("选择项目模板"), 38,
        QStringLiteral(":/style/blue/index/index_header_close.png"),
        QStringLiteral(":/style/blue/index/index_header_close_hover.png"));
    header.close->setObjectName(QStringLiteral("btnClose"));
    outer->addWidget(header.band);

    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(20, 6, 20, 0);
    tabs->setSpacing(10);
    m_standard = new QPushButton(QStringLiteral("标准模板"), this);
    m_standard->setObjectName(QStringLiteral("bzmbButton"));
    m_own = new QPushButton(QStringLiteral("我的模板"), this);
    m_own->setObjectName(QStringLiteral("wdmbButton"));
    for (QPushButton *tab : {m_standard, m_own}) {
        tab->setCheckable(true);
        tab->setMinimumSize(80, 34);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setStyleSheet(kTabStyle);
        tabs->addWidget(tab);
    }
    tabs->addStretch();
    m_standard->setChecked(true);
    outer->addLayout(tabs);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background: white;}"));
    m_contents = new QWidget(scroll);
    m_contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_contents->setStyleSheet(QStringLiteral("QWidget#scrollAreaWidgetContents{background: white;}"));
    m_contentsLayout = new QVBoxLayout(m_contents);
    m_contentsLayout->setContentsMargins(20, 20, 20, 0);
    m_contentsLayout->setSpacing(0);
    // This stretch stays the last item and keeps the groups packed at the top. addGroup() relies
    // on it when it works out where to insert.
    m_contentsLayout->addStretch();
    scroll->setWidget(m_contents);
    outer->addWidget(scroll, 1);

    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CXmmbsWidget::onTimer);
    connect(m_standard, &QPushButton::clicked, this, &CXmmbsWidget::on_bzmbButton_clicked);
    connect(m_own, &QPushButton::clicked, this, &CXmmbsWidget::on_wdmbButton_clicked);
    CXmmbManager *templates = CXmmbManager::instance();
    // Connected before the request goes out, so even an answer delivered during the call is not
    // missed. m_dirty starts false, so no group is built until this signal arrives or the tab
    // changes.
    connect(templates, &CXmmbManager::signal_getxmmblmlist, this, &CXmmbsWidget::onResponseGetXmmbLmList);
    templates->requestGetXmmbAllLmList();
}

// Only stores the id. Groups already built keep their old selected card until the next rebuild
// hands the id on through setCategory().
void CXmmbsWidget::setCurrentTemplateId(qint64 templateId)
{
    m_currentId = templateId;
}

// Reads the layout because m_groups is sorted by category id, not by position. The trailing
// stretch has no widget, so the cast gives null and the item is skipped.
QList<CXmmbZuWidget *> CXmmbsWidget::groups() const
{
    QList<CXmmbZuWidget *> shown;
    for (int i = 0; i < m_contentsLayout->count(); ++i) {
        if (auto *group = qobject_cast<CXmmbZuWidget *>(m_contentsLayout->itemAt(i)->widget()))
            shown.append(group);
    }
    return shown;
}

void CXmmbsWidget::on_btnClose_clicked()
{
    close();
}

void CXmmbsWidget::on_bzmbButton_clicked()
{
    switchTab(kStandardTab);
}

void CXmmbsWidget::on_wdmbButton_clicked()
{
    switchTab(kOwnTab);
}

void CXmmbsWidget::switchTab(int tab)
{
    // The pair acts as one choice: the tab in use stays checked.
    m_standard->setChecked(tab == kStandardTab);
    m_own->setChecked(tab == kOwnTab);
    // A click has already toggled the checkable button, so both setChecked calls must come before
    // this return. Otherwise pressing the tab in use would leave neither tab checked.
    if (tab == m_tab)
        return;
    m_tab = tab;
    m_dirty = true;
    update();
}

void CXmmbsWidget::onResponseGetXmmbLmList()
{
    // The flag also covers a hidden chooser: update() paints nothing then, and the paint that
    // comes with the next show finds the flag still set.
    m_dirty = true;
    update();
}

void CXmmbsWidget::paintEvent(QPaintEvent *event)
{
    // Groups are made by the timer, never while painting.
    if (m_dirty && isVisible()) {
        // Cleared before the timer starts, so a change that comes during the wait marks the list
        // again. start() on a running timer begins the wait anew: paints at 0 ms and 60 ms give
        // one rebuild, at about 160 ms.
        m_dirty = false;
        m_timer->start(100);
    }
    CUserDialog::paintEvent(event);
}

void CXmmbsWidget::onTimer()
{
    ++m_rebuilds;
    const CXmmbManager::CategoryLists &lists = CXmmbManager::instance()->templateCategories();
    const QList<TemplateCategoryInfo> categories = m_tab == kStandardTab ? lists.system : lists.personal;
    // Holds only categories that have templates. One that has lost its last template is missing
    // here, so its group is removed below, as are the other tab's groups after a switch.
    QSet<qint64> ids;
    for (const TemplateCategoryInfo &category : categories) {
        if (!category.templateList.isEmpty())
            ids.insert(category.id);
    }
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        m_contentsLayout->removeWidget(it.value());
        delete it.value();
        it = m_groups.erase(it);
    }
    for (const TemplateCategoryInfo &category : categories) {
        if (category.templateList.isEmpty())
            continue;
        // A kept group is refreshed too, because its templates or the current template id may have
        // changed since it was filled.
        if (CXmmbZuWidget *group = m_groups.value(category.id))
            group->setCategory(category, m_currentId);
        else
            addGroup(category);
    }
}

void CXmmbsWidget::addGroup(const TemplateCategoryInfo &category)
{
    auto *group = new CXmmbZuWidget(m_contents);
    group->setCategory(category, m_currentId);
    // The stretch is the last item, so count - 1 is the place just before it. With two groups the
    // count is 3: the new group goes in at 2 and the stretch moves to 3.
    m_contentsLayout->insertWidget(qMax(0, m_contentsLayout->count() - 1), group);
    m_groups.insert(category.id, group);
    connect(group, &CXmmbZuWidget::signal_xmmbselected, this, &CXmmbsWidget::onXmmbSelected);
}

void CXmmbsWidget::onXmmbSelected(qint64 templateId, const QString &name)
{
    // Emitted before close(), so listeners have the choice before the dialog goes away.
    emit signal_xmmbselected(templateId, name);
    close();
}

// ---------------------------------------------------------------- group

void CXmmbZuWidget::setCardMaker(CardMaker maker)
{
    cardMaker() = std::move(maker);
}

CXmmbZuWidget::CXmmbZuWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CXmmbZuWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_title = new QLabel(QStringLiteral("模板类型名称"), this);
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setMaximumHeight(20);
    m_title->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #999999;"));
    column->addWidget(m_title);
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(20);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addLayout(m_grid);
}

QString CXmmbZuWidget::title() const
{
    return m_title->text();
}

void CXmmbZuWidget::setCategory(const TemplateCategoryInfo &category, qint64 currentTemplateId)
{
    m_category = category;
    m_currentId = currentTemplateId;
    m_title->setText(category.name);
    rebuildCards();
}

// Throws away every cell and builds the grid again from m_category. m_cells holds cards and
// fillers, while m_cards holds the cards alone, in template order.
void CXmmbZuWidget::rebuildCards()
{
    for (QWidget *cell : qAsConst(m_cells)) {
        m_grid->removeWidget(cell);
        cell->hide();
        // deleteLater() keeps the cell alive until control returns to the event loop, in case one
        // of its handlers is still running. Until then hide() stops it from showing among the new
        // cells.
        cell->deleteLater();
    }
    m_cells.clear();
    m_cards.clear();
    if (!cardMaker())
        qCWarning(lcDialogs) << "template chooser: no card maker registered";
    int index = 0;
    for (const TemplateInfo &info : qAsConst(m_category.templateList)) {
        // An id of 0 means that no template is held, so it never marks a card as selected. Without
        // a maker each card is null and the group shows only its title.
        QWidget *card = cardMaker()
            ? cardMaker()(info, m_category.id, info.id == m_currentId && m_currentId != 0, this)
            : nullptr;
        if (!card)
            continue;
        card->setFixedSize(kCardWidth, kCardHeight);
        // index counts the cards made, not the templates, so a null card leaves no gap. Index 4
        // lands in row 1, column 1.
        m_grid->addWidget(card, index / kColumns, index % kColumns);
        m_cells.insert(card);
        m_cards.append(card);
        ++index;
    }
    // One or two cards keep their column widths, left-aligned.
    while (!m_cells.isEmpty() && m_cells.size() < kColumns) {
        // Only a first row that is short gets fillers: one card gets two, four cards get none, and
        // an empty group stays empty.
        auto *filler = new QWidget(this);
        filler->setFixedSize(kCardWidth, kCardHeight);
        m_grid->addWidget(filler, index / kColumns, index % kColumns);
        m_cells.insert(filler);
        ++index;
    }
    const int rows = (m_cells.size() + kColumns - 1) / kColumns;
    // Each row counts 120 for the card and 20 for spacing; the 30 is the title's 20 plus the
    // column spacing of 10. Four cells make (4 + 2) / 3 = 2 rows and 310 pixels, of which the last
    // 20 separate this group from the next. Change these numbers together with the card height and
    // the spacings.
    setFixedHeight(rows * 140 + 30);
}
