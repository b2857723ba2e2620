/*
 * Shows a company's customer groups as a strip of buttons and sends the user's additions and
 * deletions to CCrmManager. Requests go out without touching the buttons; the manager's signals
 * come back, are matched against m_teamId and schedule a rebuild through m_deferred. A rebuild
 * reads the group list anew, matches the buttons to it by id, places them and then applies the
 * editing right. m_industries holds the order of the strip and m_items the button for each id, so
 * the two are brought into line together in refreshItems.
 */
#include <crm/profiles/chypanel.h>

#include <core/methodtype.h>
#include <crm/sales/lists/deferredrefresh.h>
#include <data/business/businessrequest.h>
#include <data/business/ccrmmanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/filters/chyitemwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/inputs/wholecharacters.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

// The 10 lowers the small "+" within its row. With 500 available, a placement at x 320, y 0 gives
// (320, 10), as the field just fits; at x 330 it would need 510, so the result is (0, 49), one row
// of 32 plus the gap of 7 further down.
QPoint CHyPanel::addPosition(const StripPlacement &placement, int available)
{
    int x = placement.x;
    int y = placement.y + 10;
    if (x + kAddFieldWidth > available) {
        x = 0;
        y += kItemHeight + kVSpacing;
    }
    return QPoint(x, y);
}

CHyPanel::CHyPanel(QWidget *parent)
    : QWidget(parent)
{
    // The widget is still hidden, so Qt holds the resize event back until it is shown. That
    // matters because resizeEvent lays out through m_scrollArea, which does not exist yet.
    resize(906, kCollapsedHeight);
    setFixedHeight(kCollapsedHeight);
    // A subclass of QWidget paints the background of its style sheet only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CHyPanel{background:white;}"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(30);
    layout->setContentsMargins(30, 0, 30, 0);

    auto *captionBox = new QWidget(this);
    captionBox->setObjectName(QStringLiteral("widget_4"));
    auto *captionLayout = new QVBoxLayout(captionBox);
    captionLayout->setSpacing(0);
    captionLayout->setContentsMargins(0, 19, 0, 0);
    auto *caption = new QLabel(QStringLiteral("客户分组："), captionBox);
    caption->setObjectName(QStringLiteral("label"));
    caption->setMaximumWidth(70);
    caption->setStyleSheet(QStringLiteral("color:#666666;font: 14px \"微软雅黑\";"));
    captionLayout->addWidget(caption, 0, Qt::AlignLeft | Qt::AlignTop);
    captionLayout->addStretch(1);
    layout->addWidget(captionBox);

    m_scrollArea = buttonstrip::scrollArea(this, &m_contents);
    layout->addWidget(m_scrollArea, 1);

    m_addButton = new QPushButton(m_contents);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setFixedSize(16, 16);
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background:transparent;image:url(:/style/blue/team/"
                       "team_crm_head_add_n.png);}QPushButton:hover{image:url(:/style/blue/team/"
                       "team_crm_head_add_h.png);}"));
    m_lineEdit = new CLineEdit(m_contents);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setFixedSize(kAddFieldWidth, 32);
    m_lineEdit->setFrame(false);
    m_lineEdit->setMaxLength(20);
    keepWholeCharacters(m_lineEdit);
    m_lineEdit->setPlaceholderText(QStringLiteral("新建分组名称"));
    m_lineEdit->setStyleSheet(
        QStringLiteral("QLineEdit{border:1px solid #dbdbdb;font: 14px \"微软雅黑\";"
                       "color:rgb(102, 102, 102);}QLineEdit:hover{border:1px solid #409cf2;}"));
    m_lineEdit->hide();

    m_expand
        = new StripExpandBox(this, m_scrollArea, kCollapsedHeight, kExpandedHeight, QMargins(0, 15, 0, 0));
    m_expand->column()->setMaximumWidth(78);
    layout->addWidget(m_expand->column());

    connect(m_addButton, &QPushButton::clicked, this, &CHyPanel::onBtnAddClicked);
    connect(m_lineEdit, &QLineEdit::editingFinished, this, &CHyPanel::onEditingFinished);

    m_deferred = new DeferredRefresh(this, [this] { rebuild(); });
    CCrmManager *crm = CCrmManager::instance();
    connect(crm, &CCrmManager::signal_addindustry, this, &CHyPanel::onResponseAddIndustry);
    connect(crm, &CCrmManager::signal_findIndustryList, this, &CHyPanel::onResponseFindIndustryList);
    connect(crm, &CCrmManager::signal_updateIndustry, this, &CHyPanel::onResponseUpdateIndustry);
    connect(crm, &CCrmManager::signal_request_refused, this,
        [this](int type, const QVariant &tag, const QString &message) {
            // Refusals reach every listener of the manager, so the tag tells whose request it was.
            // For an added group the tag is the company id itself; for a rename or a deletion the
            // id is stored in it under "taskId".
            const bool mine = (type == MethodType_AddIndustry && bizrequest::toId(tag) == m_teamId)
                || ((type == MethodType_UpdateIndustryName || type == MethodType_DelIndustry)
                    && bizrequest::tagId(tag, "taskId") == m_teamId);
            // Before a company is set m_teamId is 0, and a tag without a usable id could match it.
            if (mine && m_teamId != 0)
                CTools::showTip(message);
        });

    TaskIndustryBean all;
    all.name = QStringLiteral("全部");
    m_industries = {all};
}

bool CHyPanel::isExpanded() const
{
    return m_expand->isExpanded();
}

QWidget *CHyPanel::expandBox() const
{
    return m_expand->box();
}

QList<CHyItemWidget *> CHyPanel::items() const
{
    // Follows m_industries because m_items is sorted by id, not by the order of the strip. An
    // entry that has no button yet is left out.
    QList<CHyItemWidget *> out;
    for (const TaskIndustryBean &industry : m_industries) {
        if (CHyItemWidget *item = m_items.value(industry.id))
            out.append(item);
    }
    return out;
}

void CHyPanel::setTeamId(qint64 teamId)
{
    if (teamId == m_teamId)
        return;
    // The editing right belongs to the former company, so it is dropped here; a caller that grants
    // it must call setEditable after this method, not before.
    m_teamId = teamId;
    m_editable = false;
    checkAllEntry();
    CCrmManager::instance()->requestFindIndustryOutLine(teamId);
    // Shows at once what the manager already holds for the company. The answer to the request
    // arrives later through onResponseFindIndustryList and rebuilds again.
    rebuild();
}

void CHyPanel::setEditable(bool editable)
{
    m_editable = editable;
    updateEditable();
}

void CHyPanel::checkAllEntry()
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        it.value()->setChecked(it.key() == 0);
}

void CHyPanel::rebuild()
{
    refreshItems();
    layoutItems();
    updateEditable();
}

void CHyPanel::refreshItems()
{
    m_industries = CCrmManager::instance()->industryList(m_teamId);
    TaskIndustryBean all;
    all.name = QStringLiteral("全部");
    all.resourceId = m_teamId;
    // Totalled before the entry is prepended; afterwards the loop would count the entry's own
    // number too.
    for (const TaskIndustryBean &industry : qAsConst(m_industries))
        all.customerNum += industry.customerNum;
    m_industries.prepend(all);

    QSet<qint64> ids;
    for (const TaskIndustryBean &industry : qAsConst(m_industries))
        ids.insert(industry.id);
    // The ids include the entry for all groups, so its button stays while buttons of vanished
    // groups go.
    buttonstrip::dropButtonsNotIn(m_items, ids);
    for (const TaskIndustryBean &industry : qAsConst(m_industries)) {
        if (CHyItemWidget *item = m_items.value(industry.id)) {
            // A reused button only takes the new data. Its signals were connected when it was
            // made, and connecting them again would run each slot twice.
            item->setIndustry(industry);
            continue;
        }
        auto *item = new CHyItemWidget(m_contents);
        item->setIndustry(industry);
        item->show();
        m_items.insert(industry.id, item);
        connect(item, &CHyItemWidget::signal_clicked, this, &CHyPanel::onBtnHyClicked);
        connect(item, &CHyItemWidget::signal_delete, this, &CHyPanel::onBtnDeleteClicked);
        connect(item, &CHyItemWidget::signal_renameSent, this, [this](qint64 id) { m_pendingRenameId = id; });
    }
}

void CHyPanel::layoutItems()
{
    const int available = m_scrollArea->viewport()->width();
    QList<CHyItemWidget *> shown = items();
    QList<int> widths;
    for (CHyItemWidget *item : qAsConst(shown)) {
        // The width must be fitted before it is read, since the placement works from these
        // numbers. widths and shown keep the same order, so position i belongs to button i.
        item->fitWidth(available);
        widths.append(item->width());
    }
    const StripPlacement placement
        = StripPlacement::place(widths, available, kHSpacing, kVSpacing, kItemHeight, 13);
    for (int i = 0; i < shown.size(); ++i)
        shown.at(i)->move(placement.positions.at(i));
    const QPoint add = addPosition(placement, available);
    m_addButton->move(add);
    // Takes back the 10 that addPosition added, so the field, as high as a button, lines up with
    // the row.
    m_lineEdit->move(add.x(), add.y() - 10);
    // The "+" stands in the last row, so its position gives the height: 49 when it is at y 10, and
    // 88 when it has wrapped to y 49.
    m_contents->setFixedHeight(kItemHeight + kVSpacing + add.y());
}

void CHyPanel::updateEditable()
{
    // The entry with id 0 stands for all groups and is no group itself, so it never offers rename
    // or delete.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        it.value()->setEditable(m_editable && it.key() != 0);
}

void CHyPanel::onBtnExpandClicked()
{
    m_expand->toggle();
}

void CHyPanel::onBtnAddClicked()
{
    m_addButton->hide();
    m_lineEdit->show();
    m_lineEdit->setFocus(Qt::OtherFocusReason);
}

void CHyPanel::onEditingFinished()
{
    // Hiding the focused field finishes the editing once more: that one
    // finds the field hidden and sends nothing.
    if (!m_lineEdit->isVisible())
        return;
    // Read before the field is cleared below. A name of blanks only is trimmed to nothing, closes
    // the field and sends no request.
    const QString name = m_lineEdit->text().trimmed();
    m_addButton->show();
    m_lineEdit->clear();
    m_lineEdit->hide();
    m_lineEdit->clearFocus();
    if (name.isEmpty() || m_teamId == 0)
        return;
    CCrmManager::instance()->requestAddIndustry(m_teamId, name);
}

void CHyPanel::onBtnHyClicked(qint64 id)
{
    // Makes the buttons exclusive by unchecking the others; the state of the clicked button is
    // left to the button itself.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (it.key() != id)
            it.value()->setChecked(false);
    }
    emit signal_hyclicked(id);
}

void CHyPanel::onBtnDeleteClicked(qint64 id)
{
    // Kept in a member because onDelIndustry, which runs when the dialog is confirmed, receives no
    // id.
    m_pendingDeleteId = id;
    TaskIndustryBean group;
    if (!CCrmManager::instance()->findIndustry(id, &group))
        return;
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提醒")));
    if (!warn)
        return;
    // A group without customers is named in the question; with one or more, the text warns that
    // their records are deleted along with it.
    warn->setMessage(group.customerNum < 1
            ? QStringLiteral("确定要删除分组%1？").arg(group.name)
            : QStringLiteral("当前分组下还有客户资料！\n确定要删除分组，并同时删除分组下的客户资料？"));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CHyPanel::onDelIndustry);
}

void CHyPanel::onDelIndustry()
{
    CCrmManager::instance()->requestDelIndustryById(m_teamId, m_pendingDeleteId);
}

void CHyPanel::onResponseUpdateIndustry(const TaskIndustryBean &bean)
{
    if (bean.resourceId != m_teamId)
        return;
    // The tip appears only for a rename sent from this strip. Other updates of the company's
    // groups just refresh the buttons, and clearing the id keeps a later update from repeating the
    // tip.
    if (bean.id == m_pendingRenameId && m_pendingRenameId != 0) {
        m_pendingRenameId = 0;
        CTools::showTip(QStringLiteral("修改分组名称成功！"));
    }
    m_deferred->schedule();
}

void CHyPanel::onResponseAddIndustry(const TaskIndustryBean &bean)
{
    if (bean.resourceId == m_teamId)
        m_deferred->schedule();
}

void CHyPanel::onResponseFindIndustryList(qint64 id)
{
    if (id == m_teamId)
        m_deferred->schedule();
}

void CHyPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The rows depend on the available width, so the buttons are placed again, without reading the
    // groups anew.
    layoutItems();
}
