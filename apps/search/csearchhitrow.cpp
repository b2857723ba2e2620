/*
 * Lays out a result row and leaves the title and click details to the searchrow helpers. Titles go
 * through showTitle with the highlighter made for the title edit, and eventFilter turns whatever
 * isClick accepts into openItem, which does nothing until a derived row overrides it.
 */
#include <apps/search/csearchhitrow.h>

#include <apps/search/searchrowparts.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

// m_row is declared before the other members and so is initialised first, which they rely on as
// its children.
CSearchHitRow::CSearchHitRow(QWidget *parent)
    : QWidget(parent)
    , m_row(new QWidget(this))
    , m_icon(new QLabel(m_row))
    , m_title(searchrow::createTitle(m_row, 21))
    , m_second(new QLabel(m_row))
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_row);
    m_row->setObjectName(QStringLiteral("widget"));
    m_row->setStyleSheet(searchrow::rowStyle(QStringLiteral("widget"), QStringLiteral("#ebecf0")));
    m_row->setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(30, 0, 30, 1);
    layout->setSpacing(12);
    m_icon->setObjectName(QStringLiteral("iconLabel"));
    m_icon->setFixedSize(30, 30);
    layout->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    // This stretch and the one after the second line keep both texts centred vertically.
    texts->addStretch();
    texts->addWidget(m_title);
    m_second->setObjectName(QStringLiteral("secondLabel"));
    m_second->setTextFormat(Qt::PlainText);
    m_second->setStyleSheet(QStringLiteral(
        "QLabel{font-family:\"微软雅黑\"; font-size:14px; color:#999999; background:transparent;}"));
    texts->addWidget(m_second);
    texts->addStretch();
    layout->addLayout(texts, 1);
    m_highlighter = searchrow::highlight(m_title);
    // The title is watched as well, because a text edit handles mouse events itself and the row
    // would miss them.
    searchrow::watchClicks(this, {m_row, m_title});
}

void CSearchHitRow::setTitle(const QString &keyword, const QString &text)
{
    searchrow::showTitle(m_highlighter, m_title, keyword, text);
}

bool CSearchHitRow::eventFilter(QObject *watched, QEvent *event)
{
    if (!searchrow::isClick(event))
        return QWidget::eventFilter(watched, event);
    openItem();
    event->accept();
    // True stops the event here, so the title edit does not act on the click too.
    return true;
}
