#include "linelabel.h"

#include <QMovie>
#include <QPicture>
#include <QTextDocument>

namespace {

// One line of plain text without a picture, a buddy or a text control.
bool isPlainLine(const QLabel *label)
{
    if (!label->pixmap(Qt::ReturnByValue).isNull() || !label->picture(Qt::ReturnByValue).isNull()
        || label->movie())
        return false;
    if (label->wordWrap() || label->buddy() || label->text().isEmpty())
        return false;
    if (label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
        return false;
    const Qt::TextFormat format = label->textFormat();
    return format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

} // namespace

QSize LineLabelHint::measure(const QLabel *label)
{
    if (!isPlainLine(label))
        return QSize();
    const QFontMetrics metrics = label->fontMetrics();
    const int margin = label->margin();
    int hextra = 2 * margin;
    int vextra = hextra;
    const Qt::Alignment alignment = label->alignment();
    // The indent: a framed label without one is indented by an "x".
    int indent = label->indent();
    if (indent < 0 && label->frameWidth())
        indent = metrics.horizontalAdvance(QLatin1Char('x')) - margin * 2;
    if (indent > 0) {
        if (alignment & (Qt::AlignLeft | Qt::AlignRight))
            hextra += indent;
        if (alignment & (Qt::AlignTop | Qt::AlignBottom))
            vextra += indent;
    }
    const QMargins contents = label->contentsMargins();
    const int contentsWidth = contents.left() + contents.right();
    const int contentsHeight = contents.top() + contents.bottom();
    // Centring is left out as QLabel leaves it out (it changes no size).
    const int flags = int(alignment & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
    const QRect bounds
        = metrics.boundingRect(0, 0, 2000 - (hextra + contentsWidth), 2000, flags, label->text());
    return QSize(bounds.width() + hextra + contentsWidth, bounds.height() + vextra + contentsHeight)
        .expandedTo(label->minimumSize());
}

QSize LineLabelHint::of(const QLabel *label)
{
    if (!isPlainLine(label))
        return QSize();
    const QFont font = label->font();
    const QMargins margins = label->contentsMargins();
    if (m_hint.isValid() && m_text == label->text() && m_font == font && m_margins == margins
        && m_minimum == label->minimumSize() && m_margin == label->margin() && m_indent == label->indent()
        && m_frame == label->frameWidth() && m_alignment == label->alignment())
        return m_hint;
    m_hint = measure(label);
    m_text = label->text();
    m_font = font;
    m_margins = margins;
    m_minimum = label->minimumSize();
    m_margin = label->margin();
    m_indent = label->indent();
    m_frame = label->frameWidth();
    m_alignment = label->alignment();
    return m_hint;
}

CLineLabel::CLineLabel(QWidget *parent)
    : QLabel(parent)
{
}

QSize CLineLabel::sizeHint() const
{
    // A style sheet's font is set when the label is polished.
    ensurePolished();
    const QSize hint = m_hint.of(this);
    return hint.isValid() ? hint : QLabel::sizeHint();
}

QSize CLineLabel::minimumSizeHint() const
{
    ensurePolished();
    const QSize hint = m_hint.of(this);
    return hint.isValid() ? hint : QLabel::minimumSizeHint();
}
