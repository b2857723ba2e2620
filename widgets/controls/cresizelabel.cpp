/*
 * Holds the complete text apart from the displayed one, so repeated fitText() calls elide the
 * original and not a shortened copy.
 */
#include "cresizelabel.h"

CResizeLabel::CResizeLabel(QWidget *parent)
    : QLabel(parent)
{
}

void CResizeLabel::setFullText(const QString &text)
{
    m_fullText = text;
    setText(text);
}

void CResizeLabel::fitText()
{
    if (m_fullText.isEmpty())
        return;
    const int w = width();
    // Above 100 pixels a margin of 10 is kept: 200 leaves 190, 100 stays 100.
    const int available = w > 100 ? w - 10 : w;
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, available));
}

void CResizeLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
}

void CResizeLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
}
