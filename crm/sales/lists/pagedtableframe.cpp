/*
 * Builds the shared table panel once, in the constructor, and leaves the data to subclasses, which
 * reach the table, pager, loading page and list through the protected pointers. The widgets hang
 * in one parent chain, so deleting this object deletes the panel with them. placeInDataHolder() is
 * a separate, later step that moves the finished panel into a page.
 */
#include <crm/sales/lists/pagedtableframe.h>

#include <widgets/lists/ccommontablewidget.h>
#include <widgets/lists/cflipoverwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>

#include <QVBoxLayout>

PagedTableFrame::PagedTableFrame(int pagerHeight, const QString &rowStyle, QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("CXsglTableWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    // The sheet below selects by this name, which keeps the white ground on the panel and off the
    // widgets inside it.
    frame->setObjectName(QStringLiteral("widget"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("QWidget#widget\n{\n\tbackground-color: rgb(255, 255, 255);\n}"));
    outer->addWidget(frame);
    auto *inner = new QVBoxLayout(frame);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    m_table = new CCommonTableWidget(frame);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_pager = new CFlipOverWidget(frame);
    m_pager->setObjectName(QStringLiteral("flipoverWidget"));
    m_pager->setFixedHeight(pagerHeight);
    // The stretch gives the table all the height the fixed pager leaves, and the whole panel while
    // the pager is hidden.
    inner->addWidget(m_table, 1);
    inner->addWidget(m_pager);

    m_loading = m_table->loadingWidget();
    m_list = qobject_cast<CListWidget *>(m_table->listWidget());
    m_loading->setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/no data_icon.png)"),
        QStringLiteral(":/style/blue/gif/loading_100.gif"), QStringLiteral("暂无数据噢"));
    m_loading->showLoadingPage();
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setSelectAble(false);
    // Where the two scroll bars meet the list's own ground shows, not the
    // style's outlined box.
    m_list->setStyleSheet(m_list->styleSheet() + rowStyle
        + QStringLiteral("QAbstractScrollArea::corner{background: transparent; border: none;}"));
    // An explicit hide() outlasts the showing of the parent, so the pager needs its own show()
    // later.
    m_pager->hide();
}

QWidget *PagedTableFrame::placeInDataHolder(QWidget *parent)
{
    auto *data = new QWidget(parent);
    data->setObjectName(QStringLiteral("kqDataWidget"));
    data->setAttribute(Qt::WA_StyledBackground);
    auto *dataLayout = new QVBoxLayout(data);
    dataLayout->setSpacing(0);
    dataLayout->setContentsMargins(1, 0, 1, 1);
    // The holder becomes the owner: deleting it deletes this table too.
    setParent(data);
    setObjectName(QStringLiteral("xsglTableWidget"));
    dataLayout->addWidget(this);
    return data;
}
