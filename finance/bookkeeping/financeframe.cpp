/*
 * Builds the dialogs' shared title bar on top of dialogframe and supplies two style sheets as
 * plain strings, which the caller applies to its own widgets.
 */
#include <finance/bookkeeping/financeframe.h>

#include <widgets/dialogs/dialogframe.h>

#include <QDialog>
#include <QLabel>
#include <QLayout>

namespace financeframe {

QWidget *addTitleBar(QDialog *dialog, QWidget *layoutOwner, const QString &title)
{
    const dialogframe::Header header = dialogframe::makeHeader(dialog, title, 50,
        QStringLiteral(":/style/blue/index/index_header_close.png"),
        QStringLiteral(":/style/blue/index/index_header_close_hover.png"));
    // The band becomes a child of the layout owner even when that has no layout; the caller must
    // then place it.
    header.band->setParent(layoutOwner);
    header.title->setObjectName(QStringLiteral("labelTitle"));
    header.title->setStyleSheet(QStringLiteral("font:12pt \"微软雅黑\";color:rgb(102,102,102);"));
    // The band is appended, so call this before other content is added, or it will not be on top.
    if (layoutOwner->layout())
        layoutOwner->layout()->addWidget(header.band);
    return header.band;
}

QString tabButtonStyle()
{
    // The transparent 2 px border holds the underline's place, so the text does not jump when it
    // appears.
    return QStringLiteral(
        "QPushButton{min-width:100px;min-height:34px;font:14px \"微软雅黑\";color:#666666;"
        "border:none;border-bottom:2px solid transparent;background:transparent;}"
        "QPushButton:hover,QPushButton:checked{color:#4caff0;border-bottom:2px solid #4caff0;}");
}

QString calendarDropDownStyle(int width)
{
    // A width of 30 gives "width:30px".
    return QStringLiteral("QDateEdit::drop-down{border:none;width:%1px;"
                          "image:url(:/style/blue/xiaoxi/xiaoxi_icon_calendar_n.png);}")
        .arg(width);
}

} // namespace financeframe
