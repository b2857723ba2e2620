/*
 * Makes the widgets the two claim lists share and sets their look; it connects no signals and
 * keeps no state. build() fills a row that already sits on a widget and hands back pointers to the
 * four controls, leaving dates and limits to the page. The page later passes the date boxes to
 * readableDateWidth() to learn how far they may shrink, so the font, padding and format set in
 * dateEdit() decide that figure. claimList() and emptyPage() make the two pages it switches
 * between. The Qt parents own what is created.
 */
#include <finance/claims/claimfilterbar.h>

#include <finance/bookkeeping/financeframe.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/lists/clistwidget.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

namespace claimfilterbar {

namespace {

    CDateEdit *dateEdit(QWidget *parent, const char *name)
    {
        auto *edit = new CDateEdit(parent);
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumWidth(130);
        edit->setStyleSheet(
            QStringLiteral("QDateEdit{font:14px \"微软雅黑\";color:#666666;border:1px solid #dbdbdb;"
                           "border-radius:2px;padding-left:8px;}")
            + financeframe::calendarDropDownStyle(16));
        // ClaimListPage later moves the minimum between a narrow and a wide value; at the wide
        // one, 180, it meets this maximum and the box has a fixed width.
        edit->setMaximumWidth(180);
        edit->setFixedHeight(36);
        edit->setCalendarPopup(true);
        // readableDateWidth() puts one digit in place of each letter of this format. That suits
        // numeric fields such as yyyy or MM; month names would need another measure.
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edit->setupCalendarPopup();
        return edit;
    }

} // namespace

Parts build(QHBoxLayout *row, const QString &stateName, int stateMinWidth)
{
    // Null unless the row is already set on a widget, so install the layout before calling
    // build().
    QWidget *bar = row->parentWidget();
    Parts parts;
    parts.state = new QComboBox(bar);
    parts.state->setObjectName(stateName);
    parts.state->setMinimumWidth(stateMinWidth);
    parts.state->setFixedHeight(36);
    parts.state->setStyleSheet(QStringLiteral("QComboBox{font:14px \"微软雅黑\";color:#666666;"
                                              "border:1px solid #dbdbdb;border-radius:2px;padding-left:10px;"
                                              "background:rgb(248,248,252);}"
                                              "QComboBox::drop-down{border:none;width:24px;}"
                                              "QComboBox::down-arrow{image:url(:/style/blue/signin/"
                                              "drop_down_icon_hover.png);}"));
    // The first item added to an empty box becomes the current one, so the filter starts at index
    // 0. Inserting or reordering items shifts the indexes that follow.
    parts.state->addItems({QStringLiteral("所有审批"), QStringLiteral("审批中"), QStringLiteral("已通过"),
        QStringLiteral("已驳回")});
    row->addWidget(parts.state);
    row->addStretch();
    auto *caption = new QLabel(QStringLiteral("报销时间"), bar);
    caption->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;"));
    row->addWidget(caption);
    parts.start = dateEdit(bar, "lineEditStartDate");
    row->addWidget(parts.start);
    auto *line = new QLabel(bar);
    line->setFixedSize(8, 1);
    line->setStyleSheet(QStringLiteral("background:#dbdbdb;"));
    row->addWidget(line);
    parts.end = dateEdit(bar, "lineEditEndDate");
    row->addWidget(parts.end);
    parts.view = new QPushButton(QStringLiteral("查看"), bar);
    parts.view->setObjectName(QStringLiteral("ckButton"));
    parts.view->setFixedSize(58, 36);
    parts.view->setCursor(Qt::PointingHandCursor);
    parts.view->setStyleSheet(QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:none;"
                                             "border-radius:3px;font:14px \"微软雅黑\";}"));
    row->addWidget(parts.view);
    return parts;
}

CListWidget *claimList(QWidget *parent)
{
    auto *list = new CListWidget(parent);
    list->setObjectName(QStringLiteral("listWidget"));
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::NoFocus);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both parts go in with one call, as a second setStyleSheet() would replace the first.
    list->setStyleSheet(QStringLiteral("QListWidget{border:none;background:#ffffff;}"
                                       "QListWidget::item{color:rgba(255,255,255,0);}")
        + slimScrollBarStyle(Qt::Vertical));
    return list;
}

int readableDateWidth(const CDateEdit *edit)
{
    // The text field's margin either side of the text, and the cursor.
    constexpr int kFieldRoom = 2 * 2 + 1;
    // The style sheet's font reaches the widget when it is polished. The page measures in its
    // constructor, before the first show, and would otherwise get the default font's metrics.
    edit->ensurePolished();
    const QFontMetrics metrics = edit->fontMetrics();
    // Digits can differ in width in a proportional font. If 4 is the widest, yyyy-MM-dd is
    // measured as 4444-44-44, the separators staying as they are.
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    QString text = edit->displayFormat();
    for (QChar &c : text) {
        if (c.isLetter())
            c = widest;
    }
    // A calendar date box lays its text field out as a combo box does.
    QStyleOptionComboBox option;
    option.initFrom(edit);
    option.editable = true;
    option.subControls = QStyle::SC_ComboBoxEditField;
    const QRect field
        = edit->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, edit);
    // Outer width less field width is what frame, padding and arrow take, so the box's present
    // size cancels out as long as the style takes a fixed room. With a box of 180, a field of 150
    // and a text of 80 this gives 80 + 5 + 30 = 115.
    return metrics.horizontalAdvance(text) + kFieldRoom + option.rect.width() - field.width();
}

QWidget *emptyPage(QWidget *parent, const QString &text, int top)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("page_2"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, top, 0, 0);
    column->setSpacing(20);
    auto *picture = new QLabel(page);
    picture->setFixedSize(120, 120);
    picture->setStyleSheet(QStringLiteral("image:url(:/style/blue/wushuju/Accounting_icon.png);"));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto *label = new QLabel(text, page);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#999999;"));
    column->addWidget(label, 0, Qt::AlignHCenter);
    // Takes the height left over, so picture and text stay `top` px from the upper edge however
    // tall the page grows.
    column->addStretch();
    return page;
}

} // namespace claimfilterbar
