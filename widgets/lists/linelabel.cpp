#include "linelabel.h"

#include <QHash>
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

// What a hint depends on besides the text's being one plain line.
struct HintKey
{
    QString text;
    QFont font;
    QMargins margins;
    QSize minimum;
    int margin;
    int indent;
    int frame;
    int alignment;

    bool operator==(const HintKey &other) const
    {
        return text == other.text && font == other.font && margins == other.margins
            && minimum == other.minimum && margin == other.margin && indent == other.indent
            && frame == other.frame && alignment == other.alignment;
    }
};

uint qHash(const HintKey &key, uint seed = 0)
{
    // The text and the font tell one label's hints from another's; the
    // settings only complete the key.
    return qHash(key.text, seed) ^ (qHash(key.font, seed) * 31u)
        ^ (uint(key.margin + 7 * key.indent + 13 * key.frame) << 8) ^ uint(key.alignment);
}

// The hints measured so far, for every line label: a row widget refilled
// for another row meets the same texts again in its cells (names, states,
// titles, amounts), and a measure shapes the whole text. Bounded: emptied
// when full.
constexpr int kSharedHints = 4096;

QHash<HintKey, QSize> &sharedHints()
{
    static QHash<HintKey, QSize> hints;
    return hints;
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
    const HintKey key {label->text(), font, margins, label->minimumSize(), label->margin(), label->indent(),
        label->frameWidth(), int(label->alignment())};
    QHash<HintKey, QSize> &shared = sharedHints();
    const auto known = shared.constFind(key);
    if (known != shared.constEnd()) {
        m_hint = *known;
    } else {
        m_hint = measure(label);
        if (shared.size() >= kSharedHints)
            shared.clear();
        shared.insert(key, m_hint);
    }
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

CLineLabel::CLineLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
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
