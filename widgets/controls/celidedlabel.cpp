#include "celidedlabel.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

CElidedLabel::CElidedLabel(QWidget *parent)
    : QLabel(parent)
    , m_timer(new QTimer)
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CElidedLabel::onTimer);
}

CElidedLabel::~CElidedLabel()
{
    delete m_timer;
}

void CElidedLabel::setElidedText(const QString &text)
{
    setToolTip(text);
    // A cut of the text is no markup, whatever the text looks like.
    setTextFormat(Qt::PlainText);
    m_eliding = true;
    // Cut at once for the width the label has now, so that whatever text it
    // held before (a form's placeholder, the previous row's name) is never
    // what shows; the timer cuts again once layouts have settled.
    onTimer();
    m_timer->start(50);
}

void CElidedLabel::onTimer()
{
    if (width() == 0)
        return;
    // A row widget refilled as a list scrolls is given its text again and
    // again, and the timer cuts once more after each: measuring the text is
    // the dearest part, so a cut of the same text at the same width in the
    // same font is kept.
    const QString whole = toolTip();
    if (m_cutWidth == width() && m_cutFont == font() && m_cutSource == whole && text() == m_cut)
        return;
    const QFontMetrics metrics(font());
    m_cut = metrics.elidedText(whole, Qt::ElideRight, width() + 3, 0);
    m_cutSource = whole;
    m_cutWidth = width();
    m_cutFont = font();
    setText(m_cut);
}

QSize CElidedLabel::sizeHint() const
{
    ensurePolished();
    const QSize hint = m_hint.of(this);
    return hint.isValid() ? hint : QLabel::sizeHint();
}

QSize CElidedLabel::minimumSizeHint() const
{
    ensurePolished();
    const QSize hint = m_hint.of(this);
    return hint.isValid() ? hint : QLabel::minimumSizeHint();
}

bool CElidedLabel::event(QEvent *event)
{
    // The tool tip label renders a text that looks like HTML as rich text;
    // such a text is shown escaped, as written.
    if (event->type() == QEvent::ToolTip && Qt::mightBeRichText(toolTip())) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString shown = QStringLiteral("<p style='white-space:pre-wrap'>") + toolTip().toHtmlEscaped()
            + QStringLiteral("</p>");
        QToolTip::showText(help->globalPos(), shown, this, QRect(), toolTipDuration());
        return true;
    }
    return QLabel::event(event);
}

void CElidedLabel::mousePressEvent(QMouseEvent *event)
{
    emit clicked();
    QLabel::mousePressEvent(event);
}

void CElidedLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
}

void CElidedLabel::resizeEvent(QResizeEvent *event)
{
    if (m_eliding) {
        m_timer->stop();
        m_timer->start(50);
    }
    QLabel::resizeEvent(event);
}
