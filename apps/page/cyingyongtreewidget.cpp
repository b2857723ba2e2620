/*
 * Builds a flat navigation list from a constant table, giving each entry a tree row and a widget
 * laid over it. A press reported by an entry widget first makes its row current, which runs
 * currentChanged and moves the selected look from the old widget to the new one, and then goes on
 * to the owner as a page and sub index. The selected look therefore follows the tree's current
 * row, however that row was set.
 */
#include <apps/page/cyingyongitem.h>
#include <apps/page/cyingyongtreewidget.h>

#include <QHeaderView>
#include <QScrollBar>

namespace {

// The constructor tests normalIcon alone, so the two icon paths must be given together or both
// left null.
struct Entry
{
    const char16_t *text;
    int pageIndex;
    int subIndex;
    const char *normalIcon;
    const char *selectedIcon;
};

// The apps page's entries: stack page and the sub index it is shown with.
const Entry kEntries[] = {
    {u"项目模板", 0, -1, nullptr, nullptr},
    {u"我的模板", 0, 0, ":/style/blue/team/team_sidebar_icon_client_n_h.png",
        ":/style/blue/team/team_sidebar_icon_client_a.png"},
    {u"系统模板", 0, 1, ":/style/blue/team/team_sidebar_icon_organization_n_h.png",
        ":/style/blue/team/team_sidebar_icon_organization_a.png"},
    {u"文件模板", 1, -1, nullptr, nullptr},
    {u"邮件通知", 2, -1, nullptr, nullptr},
};

QString iconStyle(const char *path)
{
    return QStringLiteral("image: url(%1);").arg(QLatin1String(path));
}

} // namespace

CYingyongTreeWidget::CYingyongTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("treeWidget"));
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setIndentation(0);
    setExpandsOnDoubleClick(false);
    setFrameShape(QFrame::NoFrame);
    setColumnCount(1);
    header()->hide();
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar{background:transparent; width: 10px;}"
                       "QScrollBar::handle{background:lightgray; border-radius:5px;}"
                       "QScrollBar::handle:hover{background:gray;}"
                       "QScrollBar::sub-line, QScrollBar::add-line{height:0px;}"));
    for (const Entry &entry : kEntries) {
        auto *widget = new CYingyongItem;
        widget->setIndex(entry.pageIndex, entry.subIndex);
        widget->setText(QString::fromUtf16(entry.text));
        if (entry.normalIcon)
            widget->setIcons(iconStyle(entry.normalIcon), iconStyle(entry.selectedIcon));
        // The widget draws the text; the item keeps none.
        auto *item = new QTreeWidgetItem(QStringList(QString::fromUtf16(entry.text)));
        item->setText(0, QString());
        item->setSizeHint(0, QSize(0, 44));
        // The row has to belong to the tree before setItemWidget, which finds its place through
        // the item's model index.
        addTopLevelItem(item);
        setItemWidget(item, 0, widget);
        connect(widget, &CYingyongItem::signal_itemclicked, this, [this, item](int pageIndex, int subIndex) {
            // The entry widget takes the press; the row becomes current here.
            setCurrentItem(item);
            // Emitted after the row change, so receivers already see the new selection. A click on
            // the current row leaves currentChanged idle but is still announced.
            emit signal_itemclicked(pageIndex, subIndex);
        });
    }
}

CYingyongItem *CYingyongTreeWidget::entry(int row) const
{
    // A row outside the list has no item and gives null.
    return qobject_cast<CYingyongItem *>(itemWidget(topLevelItem(row), 0));
}

void CYingyongTreeWidget::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeWidget::currentChanged(current, previous);
    // Without a valid current row this stops early, so the previous widget keeps its selected
    // look.
    if (!current.isValid())
        return;
    if (auto *now = dynamic_cast<ISelectAbleItem *>(itemWidget(itemFromIndex(current), 0)))
        now->setSelected(true, false);
    if (previous.isValid()) {
        if (auto *before = dynamic_cast<ISelectAbleItem *>(itemWidget(itemFromIndex(previous), 0)))
            before->setSelected(false, false);
    }
}
