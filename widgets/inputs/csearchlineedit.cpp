/*
 * Lays an icon and a button over the edit and keeps typed text clear of them by text margins. A
 * search starts from Return, Enter, the button or, with setSearchCursor on, the icon, and is
 * reported by signal_search. Edit and button count as one unit for focus: signal_focusout is sent
 * when focus leaves both, so each side's focus-out handling checks where the focus went.
 */
#include "csearchlineedit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

CSearchLineEdit::CSearchLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_icon(new QLabel(this))
    , m_button(new QPushButton(this))
{
    m_icon->setFixedSize(38, 14);
    m_icon->setStyleSheet(QStringLiteral("QLabel{border:none;background:transparent;"
                                         "background-image:url(:/style/blue/search/search_icon_n.png);"
                                         "background-position:center;background-repeat:no-repeat;}"));
    m_button->setFixedSize(38, 14);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setToolTip(QStringLiteral("搜索"));
    m_button->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background:transparent;"
                       "background-image:url(:/style/blue/search/search_icon_n.png);"
                       "background-position:center;background-repeat:no-repeat;}"
                       "QPushButton:hover{background-image:url(:/style/blue/search/search_icon_h.png);}"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 2, 0);
    layout->addWidget(m_icon);
    layout->addStretch();
    layout->addWidget(m_button);
    m_button->hide();
    connect(m_button, &QPushButton::clicked, this, &CSearchLineEdit::onBtnSearch);
    // The button's loss of focus is seen only through this filter; the edit's own arrives in
    // focusOutEvent.
    m_button->installEventFilter(this);
    setTextMargins(28, textMargins().top(), 28, textMargins().bottom());
}

// A left margin of 28 keeps the text off the icon; showButtonRight needs only 10 because the icon
// is hidden there. The right margin is 28 in both.
void CSearchLineEdit::showIconLeft()
{
    m_icon->show();
    m_button->hide();
    setTextMargins(28, textMargins().top(), 28, textMargins().bottom());
}

void CSearchLineEdit::showButtonRight()
{
    m_icon->hide();
    m_button->show();
    setTextMargins(10, textMargins().top(), 28, textMargins().bottom());
}

void CSearchLineEdit::setSearchMode(bool iconLeft)
{
    if (iconLeft)
        showIconLeft();
    else
        showButtonRight();
}

void CSearchLineEdit::setFocusSwap(bool on)
{
    m_focusSwap = on;
}

void CSearchLineEdit::setSearchCursor(bool on)
{
    m_searchCursor = on;
    m_icon->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (on)
        m_icon->installEventFilter(this);
    else
        m_icon->removeEventFilter(this);
}

void CSearchLineEdit::onBtnSearch()
{
    emit signal_search(text());
}

bool CSearchLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button && event->type() == QEvent::FocusOut) {
        // Qt updates focusWidget before it delivers FocusOut, so this already names the receiver:
        // going back to the edit leaves the button shown and sends nothing.
        if (QApplication::focusWidget() != this) {
            showIconLeft();
            emit signal_focusout();
        }
        event->accept();
    } else if (watched == m_icon && m_searchCursor && event->type() == QEvent::MouseButtonRelease) {
        emit signal_search(text());
        event->accept();
    }
    return QLineEdit::eventFilter(watched, event);
}

void CSearchLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backslash)
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isVisible())
            emit signal_search(text());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CSearchLineEdit::focusInEvent(QFocusEvent *event)
{
    if (m_focusSwap)
        showButtonRight();
    QLineEdit::focusInEvent(event);
}

void CSearchLineEdit::focusOutEvent(QFocusEvent *event)
{
    // When a click moves the focus to the button, hiding the button here would lose the click that
    // is to start the search.
    if (QApplication::focusWidget() != m_button) {
        if (m_focusSwap)
            showIconLeft();
        emit signal_focusout();
    }
    QLineEdit::focusOutEvent(event);
}
