// The frame of the sales pages' paged tables (the customer lists and the
// customer statistics): a white panel with the table over its pager. The
// table starts on its loading page, its no-data page says "暂无数据噢", its
// list takes no selection, focus or editing and draws the rows' style; the
// pager stays hidden until a page count is known.
//
// GUI thread only.
#pragma once

#include <QWidget>

class CCommonTableWidget;
class CFlipOverWidget;
class CListWidget;
class CLoadingBaseWidget;

class PagedTableFrame : public QWidget
{
    Q_OBJECT
public:
    CFlipOverWidget *pager() const { return m_pager; }
    CListWidget *list() const { return m_list; }
    // Puts the table, as "xsglTableWidget", into the pages' data holder
    // "kqDataWidget" (1 px margins but at the top) made inside `parent`;
    // returns the holder for the page's layout.
    QWidget *placeInDataHolder(QWidget *parent);

protected:
    // `rowStyle` is added to the list's style sheet.
    PagedTableFrame(int pagerHeight, const QString &rowStyle, QWidget *parent);

    CCommonTableWidget *m_table;
    CFlipOverWidget *m_pager;
    CLoadingBaseWidget *m_loading;
    CListWidget *m_list;
};
