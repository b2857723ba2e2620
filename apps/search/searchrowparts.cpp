/*
 * Builds and styles the parts that result rows share. A row creates its title, puts a highlighter
 * on the title's document and then hands both to showTitle for each hit. watchClicks sends the
 * events of the row's child widgets to its event filter, where isClick picks out the mouse
 * releases. The functions keep no state of their own: showTaskState reads the last shown state
 * back from the widgets' style sheets.
 */
#include <apps/search/searchrowparts.h>

#include <widgets/inputs/highlighter.h>

#include <QEvent>
#include <QLabel>
#include <QTextEdit>

namespace searchrow {

QTextEdit *createTitle(QWidget *parent, int height)
{
    auto *title = new QTextEdit(parent);
    title->setObjectName(QStringLiteral("labelContext"));
    title->setReadOnly(true);
    title->setFrameShape(QFrame::NoFrame);
    title->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    title->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    title->setTextInteractionFlags(Qt::NoTextInteraction);
    title->setFocusPolicy(Qt::NoFocus);
    // The text wraps at the widget's width; with both scroll bars off and the height fixed, lines
    // that do not fit are simply cut off.
    title->setLineWrapMode(QTextEdit::WidgetWidth);
    title->setFixedHeight(height);
    // The viewport covers the edit's inside and is what the mouse is over, so the cursor is set
    // there.
    title->viewport()->setCursor(Qt::PointingHandCursor);
    title->document()->setDocumentMargin(0);
    title->setStyleSheet(QStringLiteral("QTextEdit{font-family:\"微软雅黑\"; font-size:14px; color:#666666;"
                                        " background:transparent; border:none;}"));
    return title;
}

Highlighter *highlight(QTextEdit *title)
{
    return new Highlighter(title->document());
}

void showTitle(Highlighter *highlighter, QTextEdit *title, const QString &keyword, const QString &text)
{
    highlighter->setKeyword(keyword);
    title->setPlainText(text);
}

// A new style sheet polishes its widget again (the title's also lays its
// text out anew): a kept row shown for another task sets one only when the
// task's state differs from the last one it showed.
void showTaskState(QLabel *icon, QTextEdit *title, bool completed)
{
    const QString iconStyle
        = QStringLiteral("QLabel{image: url(:/style/blue/team/team_task_xinjian_unfinished_%1.png);"
                         " background-color: rgba(255, 255, 255, 0);}")
              .arg(completed ? QLatin1Char('a') : QLatin1Char('n'));
    if (icon->styleSheet() != iconStyle)
        icon->setStyleSheet(iconStyle);
    // Setting a sheet replaces the whole old one, so the font, background and border from
    // createTitle are repeated here beside the state's colour.
    const QString titleStyle
        = QStringLiteral("QTextEdit{font-family:\"微软雅黑\"; font-size:14px; color:%1;"
                         " background:transparent; border:none;%2}")
              .arg(completed ? QStringLiteral("#999999") : QStringLiteral("#666666"),
                  completed ? QStringLiteral(" text-decoration: line-through;") : QString());
    if (title->styleSheet() != titleStyle)
        title->setStyleSheet(titleStyle);
}

QString rowStyle(const QString &name, const QString &border)
{
    // The selector matches by object name, which the row's background widget must therefore carry;
    // this keeps the border and hover colour off its child widgets.
    return QStringLiteral("QWidget#%1{background:#ffffff; border:none; border-bottom:1px solid %2;}"
                          "QWidget#%1:hover{background:#f8f8f8;}")
        .arg(name, border);
}

void watchClicks(QObject *filter, std::initializer_list<QWidget *> widgets)
{
    for (QWidget *widget : widgets) {
        // A text edit is a scroll area whose mouse events go to its viewport, so a filter on the
        // edit itself would miss the clicks.
        if (auto *edit = qobject_cast<QTextEdit *>(widget))
            widget = edit->viewport();
        widget->installEventFilter(filter);
    }
}

bool isClick(QEvent *event)
{
    return event->type() == QEvent::MouseButtonRelease;
}

} // namespace searchrow
