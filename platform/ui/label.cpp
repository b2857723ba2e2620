/*
 * Implements the text-bearing controls of the toolkit, from a plain label through buttons, check
 * boxes and grouped options to progress bars and sliders, plus a clickable container. Skins
 * configure them by name and value: a class takes the attributes it knows and hands the rest to
 * its base. Mouse and key handlers keep a pushed or dragging flag and raise events; the paint
 * steps choose colours and images from that state and fall back to a plainer look when the skin
 * gives none. Event handlers may delete the control, so code that goes on after an event has to
 * allow for that.
 */
#include <platform/kitbase/stringutil.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/mutilansupport.h>
#include <platform/ui/window.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace ui {

// A label's accessible object: named by its text unless given a name.
class LabelAccessibleObject : public QAccessibleWidget
{
public:
    explicit LabelAccessibleObject(Label *label)
        : QAccessibleWidget(label)
    {
        // From now on SetText reports changes; before this, nobody holds a name that could be out
        // of date.
        label->m_accessibleMade = true;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const Label *>(widget())->GetQText();
        return QAccessibleWidget::text(kind);
    }
};

namespace {

    // The toolkit's controls have no meta-object of their own: Qt asks for
    // them by the name of QWidget's.
    QAccessibleInterface *LabelAccessible(const QString &className, QObject *object)
    {
        // Null tells Qt that this factory does not handle the object. The cast below then picks
        // out labels and everything derived from them, such as buttons and sliders.
        if (className != QLatin1String("QWidget"))
            return nullptr;
        auto *label = dynamic_cast<Label *>(object);
        return label ? new LabelAccessibleObject(label) : nullptr;
    }

    Qt::Alignment ParseHAlign(const QString &value)
    {
        if (value == QLatin1String("center"))
            return Qt::AlignHCenter;
        if (value == QLatin1String("right"))
            return Qt::AlignRight;
        return Qt::AlignLeft;
    }

    Qt::Alignment ParseVAlign(const QString &value)
    {
        if (value == QLatin1String("top"))
            return Qt::AlignTop;
        if (value == QLatin1String("bottom"))
            return Qt::AlignBottom;
        return Qt::AlignVCenter;
    }

    // Runs a click on a control that may be deleted by its own handlers.
    void RaiseClick(Control *control, const QPoint &pos)
    {
        control->FireEvent(kEventClick, 0, 0, pos);
    }

    void FillRounded(QPainter &painter, const QRect &rect, const QColor &color, int radius)
    {
        if (radius > 0) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect), radius, radius);
            painter.fillPath(path, color);
        } else {
            painter.fillRect(rect, color);
        }
    }

} // namespace

Label::Label(QWidget *parent)
    : Control(parent)
{
    // The static initialiser runs once, so the factory is installed with the first label and not
    // again for later ones; the comma expression only gives it a value to store.
    static const bool kNamed = (QAccessible::installFactory(&LabelAccessible), true);
    Q_UNUSED(kNamed);
}

void Label::SetText(const std::u16string &text)
{
    // Every character kept: a name may start with a U+FEFF.
    const QString value = kitbase::UTF16ToQString(text);
    if (value == m_text)
        return;
    m_text = value;
    // Read by assistive tools, and by the window's title lookup
    // (platform/windowlooks/windowtitles.h), as the name of the label's
    // accessible object, made only when one of them asks (see
    // LabelAccessible): naming the widget itself would make that object for
    // every label at once, the rows of a long list too. Those that asked
    // hear of the change (Qt tells them only while assistive tools listen).
    if (m_accessibleMade) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    update();
    // A label fixed in both directions keeps its size whatever its text, so only an automatic side
    // calls for a new layout.
    if (GetFixedWidth() == DUI_LENGTH_AUTO || GetFixedHeight() == DUI_LENGTH_AUTO)
        Arrange();
}

void Label::SetTextId(const std::u16string &id)
{
    // The string is looked up now and stored as plain text; the id is not kept, so a language
    // table loaded later does not change it.
    SetText(MutiLanSupport::GetInstance()->GetStringViaID(id));
}

void Label::SetStateTextColor(const QString &color)
{
    m_textColor = GlobalManager::ParseColor(color);
    update();
}

void Label::SetFont(int id)
{
    m_fontId = id;
    update();
    Arrange();
}

void Label::SetTextAlign(Qt::Alignment align)
{
    m_align = align;
    update();
}

void Label::SetSingleLine(bool single)
{
    m_singleLine = single;
    Arrange();
}

void Label::SetTextPadding(const QMargins &padding)
{
    m_textPadding = padding;
    Arrange();
}

QFont Label::TextFont() const
{
    return GlobalManager::GetFont(m_fontId);
}

QSize Label::EstimateSize(const QSize &available)
{
    const int fw = GetFixedWidth();
    const int fh = GetFixedHeight();
    if (fw >= 0 && fh >= 0)
        return QSize(fw, fh);
    const QFontMetrics metrics(TextFont());
    const int padW = m_textPadding.left() + m_textPadding.right();
    const int padH = m_textPadding.top() + m_textPadding.bottom();
    QSize text;
    if (m_singleLine) {
        text = QSize(metrics.horizontalAdvance(m_text) + 1, metrics.height());
    } else {
        // Text wraps inside the padding: a fixed width of 100 with 5 pixels of padding on each
        // side wraps at 90. At least 1 pixel is kept for the case that the padding is wider than
        // the label; the height of 100000 only has to be more than the text needs.
        const int width = std::max(1, (fw >= 0 ? fw : available.width()) - padW);
        const QRect bound = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, m_text);
        text = QSize(bound.width() + 1, std::max(bound.height(), metrics.height()));
    }
    const int w = fw >= 0 ? fw : text.width() + padW;
    const int h = fh >= 0 ? fh : text.height() + padH;
    return QSize(w, h);
}

// Font, alignment, line mode and padding are only stored here, without the repaint or layout that
// their setters ask for, so a change made this way after the layout shows at the next one.
void Label::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("text"))
        SetText(value.toStdU16String());
    else if (name == QLatin1String("textid"))
        SetTextId(value.toStdU16String());
    else if (name == QLatin1String("normaltextcolor") || name == QLatin1String("textcolor"))
        SetStateTextColor(value);
    else if (name == QLatin1String("disabledtextcolor"))
        m_disabledTextColor = GlobalManager::ParseColor(value);
    else if (name == QLatin1String("font"))
        m_fontId = value.toInt();
    else if (name == QLatin1String("align")) {
        // "left", "center", "right", optionally with ",top" / ",vcenter" / ",bottom".
        const QStringList parts = value.split(QLatin1Char(','));
        // "right,top" gives AlignRight with AlignTop. Without a second part the text is centred
        // vertically, so "align" discards an earlier "valign"; a skin has to write "valign" after
        // it.
        m_align = ParseHAlign(parts.value(0).trimmed());
        m_align |= parts.size() > 1 ? ParseVAlign(parts.at(1).trimmed()) : Qt::AlignVCenter;
    } else if (name == QLatin1String("valign")) {
        m_align = (m_align & Qt::AlignHorizontal_Mask) | ParseVAlign(value);
    } else if (name == QLatin1String("singleline"))
        m_singleLine = ParseBool(value);
    else if (name == QLatin1String("multiline"))
        m_singleLine = !ParseBool(value);
    else if (name == QLatin1String("endellipsis"))
        m_endEllipsis = ParseBool(value);
    else if (name == QLatin1String("textpadding"))
        m_textPadding = ParseMargins(value);
    else
        Control::SetAttribute(name, value);
}

QColor Label::CurrentTextColor() const
{
    if (!IsEnabled() && m_disabledTextColor.isValid())
        return m_disabledTextColor;
    return m_textColor.isValid() ? m_textColor : QColor(0x33, 0x33, 0x33);
}

void Label::PaintText(QPainter &painter)
{
    if (m_text.isEmpty())
        return;
    const QRect area = rect().marginsRemoved(m_textPadding);
    painter.setFont(TextFont());
    painter.setPen(CurrentTextColor());
    if (m_singleLine) {
        QString shown = m_text;
        if (m_endEllipsis)
            shown = painter.fontMetrics().elidedText(m_text, Qt::ElideRight, area.width());
        painter.drawText(area, static_cast<int>(m_align) | Qt::TextSingleLine, shown);
    } else {
        painter.drawText(area, static_cast<int>(m_align) | Qt::TextWordWrap, m_text);
    }
}

// False tells the owner, Button or ButtonBox, that the name is not part of the look, and the owner
// then offers it to its base class.
bool ButtonLook::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("normalimage"))
        normal = ImageAttribute::Parse(value);
    else if (name == QLatin1String("hotimage"))
        hot = ImageAttribute::Parse(value);
    else if (name == QLatin1String("pushedimage"))
        pushed = ImageAttribute::Parse(value);
    else if (name == QLatin1String("disabledimage"))
        disabled = ImageAttribute::Parse(value);
    else if (name == QLatin1String("hotcolor") || name == QLatin1String("hotbkcolor"))
        hotBk = GlobalManager::ParseColor(value);
    else if (name == QLatin1String("pushedcolor") || name == QLatin1String("pushedbkcolor"))
        pushedBk = GlobalManager::ParseColor(value);
    else if (name == QLatin1String("disabledcolor") || name == QLatin1String("disabledbkcolor"))
        disabledBk = GlobalManager::ParseColor(value);
    else if (name == QLatin1String("hottextcolor"))
        hotText = GlobalManager::ParseColor(value);
    else if (name == QLatin1String("pushedtextcolor"))
        pushedText = GlobalManager::ParseColor(value);
    else
        return false;
    return true;
}

Button::Button(QWidget *parent)
    : Label(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_align = Qt::AlignCenter;
    setCursor(Qt::PointingHandCursor);
}

// Both a mouse click and a key press end here. The click event carries a null point, whichever of
// the two caused it.
void Button::Activate()
{
    if (!IsEnabled())
        return;
    RaiseClick(this, QPoint());
}

void Button::SetAttribute(const QString &name, const QString &value)
{
    if (!m_look.SetAttribute(name, value))
        Label::SetAttribute(name, value);
}

void Button::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Arms the release: a left button let go here without this flag does not count as a click.
    m_pushed = true;
    update();
    FireEvent(kEventMouseButtonDown, 0, 0, event->globalPos());
}

void Button::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pushed) {
        event->ignore();
        return;
    }
    m_pushed = false;
    update();
    // The button-up handler may delete the button; the guarded pointer turns null then and no
    // member is touched.
    QPointer<Button> self(this);
    FireEvent(kEventMouseButtonUp, 0, 0, event->globalPos());
    // Letting go outside the button cancels the click, and so does a handler that has just
    // disabled it.
    if (self && rect().contains(event->pos()) && IsEnabled())
        Activate();
}

void Button::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is a second click for a button.
    mousePressEvent(event);
    if (m_pushed)
        FireEvent(kEventMouseDoubleClick, 0, 0, event->globalPos());
}

void Button::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Activate();
        return;
    }
    event->ignore();
}

void Button::PaintBkColor(QPainter &painter)
{
    // Left invalid when the state has no colour of its own: the plain background is painted then.
    // A pushed button without a pushed colour takes the hot one, whether or not it is hot.
    QColor color;
    if (!IsEnabled())
        color = m_look.disabledBk;
    else if (m_pushed)
        color = m_look.pushedBk.isValid() ? m_look.pushedBk : m_look.hotBk;
    else if (IsHot())
        color = m_look.hotBk;
    if (color.isValid()) {
        // The plain background goes first, so a half-transparent state colour blends with it.
        Control::PaintBkColor(painter);
        FillRounded(painter, rect(), color, GetBorderRound());
        return;
    }
    Control::PaintBkColor(painter);
}

void Button::PaintStatusImage(QPainter &painter)
{
    // DrawImage reports whether it drew something; a state without a usable image falls back to
    // the normal one. Unlike the background colour, a pushed button without a pushed image does
    // not try the hot image.
    bool drawn = false;
    if (!IsEnabled())
        drawn = DrawImage(painter, m_look.disabled, rect());
    else if (m_pushed)
        drawn = DrawImage(painter, m_look.pushed, rect());
    else if (IsHot())
        drawn = DrawImage(painter, m_look.hot, rect());
    if (!drawn)
        DrawImage(painter, m_look.normal, rect());
    Control::PaintStatusImage(painter);
}

QColor Button::CurrentTextColor() const
{
    if (IsEnabled()) {
        if (m_pushed && m_look.pushedText.isValid())
            return m_look.pushedText;
        if (IsHot() && m_look.hotText.isValid())
            return m_look.hotText;
    }
    return Label::CurrentTextColor();
}

ButtonBox::ButtonBox(QWidget *parent)
    : Box(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ButtonBox::SetAttribute(const QString &name, const QString &value)
{
    if (!m_look.SetAttribute(name, value))
        Box::SetAttribute(name, value);
}

void ButtonBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pushed = true;
    update();
}

void ButtonBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pushed) {
        event->ignore();
        return;
    }
    m_pushed = false;
    update();
    // The click comes last because a handler may delete the box; nothing of it is used afterwards.
    // Unlike Button, the click carries the global position of the pointer.
    if (rect().contains(event->pos()) && IsEnabled())
        RaiseClick(this, event->globalPos());
}

void ButtonBox::PaintBkColor(QPainter &painter)
{
    Control::PaintBkColor(painter);
    const QColor color = m_pushed && m_look.pushedBk.isValid() ? m_look.pushedBk
        : IsHot()                                              ? m_look.hotBk
                                                               : QColor();
    if (color.isValid())
        FillRounded(painter, rect(), color, GetBorderRound());
}

void ButtonBox::PaintStatusImage(QPainter &painter)
{
    bool drawn = false;
    if (m_pushed)
        drawn = DrawImage(painter, m_look.pushed, rect());
    else if (IsHot())
        drawn = DrawImage(painter, m_look.hot, rect());
    if (!drawn)
        DrawImage(painter, m_look.normal, rect());
    Control::PaintStatusImage(painter);
}

CheckBox::CheckBox(QWidget *parent)
    : Button(parent)
{
    m_align = Qt::AlignLeft | Qt::AlignVCenter;
}

void CheckBox::Selected(bool selected, bool triggerEvent)
{
    // No event for a state that does not change, so a handler that sets the same state again does
    // not loop.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    if (triggerEvent)
        FireEvent(selected ? kEventSelect : kEventUnSelect);
}

void CheckBox::Activate()
{
    if (!IsEnabled())
        return;
    QPointer<CheckBox> self(this);
    // The click goes out before the state flips, so click handlers still see the old state. If a
    // handler deletes the box, the flip is dropped.
    RaiseClick(this, QPoint());
    if (self)
        Selected(!m_selected);
}

bool CheckBox::UsesOwnMark() const
{
    // The drawn mark is for skins that give neither a normal or selected image nor a selected
    // background; once one of these is set, the mark and the 20 pixels kept for it are gone.
    return m_look.normal.IsEmpty() && m_selectedImage.IsEmpty() && !m_selectedBk.isValid();
}

QSize CheckBox::EstimateSize(const QSize &available)
{
    QSize size = Button::EstimateSize(available);
    // Room for the mark: it starts at x = 2 and is 14 wide, so it ends at 16, and the text starts
    // 4 pixels later at 20. Text measured at 51 pixels makes a box of 71. A fixed width is left as
    // it is.
    if (UsesOwnMark() && GetFixedWidth() < 0)
        size.rwidth() += 20;
    return size;
}

void CheckBox::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("selected"))
        Selected(ParseBool(value), false);
    else if (name == QLatin1String("selectedimage"))
        m_selectedImage = ImageAttribute::Parse(value);
    else if (name == QLatin1String("selectedhotimage"))
        m_selectedHotImage = ImageAttribute::Parse(value);
    else if (name == QLatin1String("selectedtextcolor"))
        m_selectedText = GlobalManager::ParseColor(value);
    else if (name == QLatin1String("selectedbkcolor") || name == QLatin1String("selectednormalcolor"))
        m_selectedBk = GlobalManager::ParseColor(value);
    else
        Button::SetAttribute(name, value);
}

void CheckBox::PaintBkColor(QPainter &painter)
{
    if (m_selected && m_selectedBk.isValid()) {
        Control::PaintBkColor(painter);
        FillRounded(painter, rect(), m_selectedBk, GetBorderRound());
        return;
    }
    Button::PaintBkColor(painter);
}

void CheckBox::PaintStatusImage(QPainter &painter)
{
    // Tried in turn: the hot selected image, the selected image, the drawn mark, and last the
    // images of Button. A selected box whose skin has only a normal image thus still shows that
    // one.
    if (m_selected) {
        if (IsHot() && DrawImage(painter, m_selectedHotImage, rect()))
            return;
        if (DrawImage(painter, m_selectedImage, rect()))
            return;
    }
    if (UsesOwnMark()) {
        const int side = 14;
        PaintMark(painter, QRect(2, (height() - side) / 2, side, side));
        return;
    }
    Button::PaintStatusImage(painter);
}

void CheckBox::PaintText(QPainter &painter)
{
    if (!UsesOwnMark()) {
        Button::PaintText(painter);
        return;
    }
    painter.save();
    painter.translate(20, 0);
    const QMargins saved = m_textPadding;
    // Moving the painter by 20 also moves the right edge of the text area, so the right padding
    // grows by 20: in a box 100 wide without padding the text runs from 20 to 100, and an ellipsis
    // falls inside the box. The field is written directly, as SetTextPadding would start a layout
    // during painting.
    m_textPadding.setRight(m_textPadding.right() + 20);
    Button::PaintText(painter);
    m_textPadding = saved;
    painter.restore();
}

QColor CheckBox::CurrentTextColor() const
{
    if (m_selected && m_selectedText.isValid())
        return m_selectedText;
    return Button::CurrentTextColor();
}

void CheckBox::PaintMark(QPainter &painter, const QRect &box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor accent(0x40, 0x9c, 0xf2);
    painter.setPen(QPen(m_selected ? accent : QColor(0xc0, 0xc4, 0xcc), 1));
    painter.setBrush(m_selected ? accent : QColor(Qt::white));
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    if (m_selected) {
        painter.setPen(QPen(Qt::white, 2));
        // For a mark at (2, 5) with sides of 14, right() is 15 and bottom() is 18, so the tick
        // runs from (5, 11) down to (8, 15) and up to (13, 8).
        const QPointF a(box.left() + 3, box.center().y());
        const QPointF b(box.left() + 6, box.bottom() - 3);
        const QPointF c(box.right() - 2, box.top() + 3);
        painter.drawPolyline(QVector<QPointF> {a, b, c});
    }
    painter.restore();
}

Option::Option(QWidget *parent)
    : CheckBox(parent)
{
}

void Option::Selected(bool selected, bool triggerEvent)
{
    if (IsSelected() == selected)
        return;
    // Only selecting affects the group. With A of the same group selected, Selected(true, true) on
    // B fires the unselect event of A and then the select event of B. The search covers nested
    // children too, so two separate groups in one window need different names.
    if (selected && !m_group.isEmpty()) {
        // The others of the group in this window (or this box) let go first.
        QWidget *scope = GetWindow() ? GetWindow()->GetHWND() : parentWidget();
        if (scope) {
            // Controls carry no meta-object of their own: find them by C++ type.
            const QList<QWidget *> all = scope->findChildren<QWidget *>();
            for (QWidget *widget : all) {
                auto *other = dynamic_cast<Option *>(widget);
                if (other && other != this && other->m_group == m_group && other->IsSelected())
                    other->CheckBox::Selected(false, triggerEvent);
            }
        }
    }
    CheckBox::Selected(selected, triggerEvent);
}

void Option::Activate()
{
    if (!IsEnabled())
        return;
    QPointer<Option> self(this);
    RaiseClick(this, QPoint());
    if (!self)
        return;
    // An option in a group cannot be clicked off, only replaced by another one; without a group it
    // toggles like a check box.
    if (m_group.isEmpty())
        Selected(!IsSelected());
    else
        Selected(true);
}

void Option::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("group"))
        m_group = value;
    else
        CheckBox::SetAttribute(name, value);
}

void Option::PaintMark(QPainter &painter, const QRect &box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor accent(0x40, 0x9c, 0xf2);
    painter.setPen(QPen(IsSelected() ? accent : QColor(0xc0, 0xc4, 0xcc), 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    if (IsSelected()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(QRectF(box).adjusted(4, 4, -4, -4));
    }
    painter.restore();
}

Progress::Progress(QWidget *parent)
    : Label(parent)
{
    m_align = Qt::AlignCenter;
}

void Progress::SetValue(double value)
{
    // 150 in a range of 0 to 100 becomes 100. If the range is reversed, the minimum wins.
    value = std::max<double>(m_min, std::min<double>(m_max, value));
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void Progress::SetMinValue(int value)
{
    m_min = value;
    update();
}

void Progress::SetMaxValue(int value)
{
    m_max = value;
    update();
}

void Progress::SetAttribute(const QString &name, const QString &value)
{
    // Stored without clamping, since attributes may come in any order: with value="150" before
    // max="200", a clamp here would cut the value to the old maximum.
    if (name == QLatin1String("value"))
        m_value = value.toDouble();
    else if (name == QLatin1String("min"))
        m_min = value.toInt();
    else if (name == QLatin1String("max"))
        m_max = value.toInt();
    else if (name == QLatin1String("horizontal"))
        m_horizontal = ParseBool(value);
    else if (name == QLatin1String("forecolor") || name == QLatin1String("progresscolor"))
        m_foreColor = GlobalManager::ParseColor(value);
    else if (name == QLatin1String("progressimage"))
        m_progressImage = ImageAttribute::Parse(value);
    else
        Label::SetAttribute(name, value);
}

QRect Progress::FillRect() const
{
    // An empty or reversed range counts as nothing done, which also avoids a division by zero. In
    // a range of 0 to 100, a value of 25 fills 50 of 200 pixels.
    const double span = m_max > m_min ? (m_value - m_min) / double(m_max - m_min) : 0.0;
    if (m_horizontal)
        return QRect(0, 0, static_cast<int>(std::lround(width() * span)), height());
    const int h = static_cast<int>(std::lround(height() * span));
    // A vertical bar grows from the bottom: at a height of 80 and a quarter done, h is 20 and the
    // bar starts at y = 60.
    return QRect(0, height() - h, width(), h);
}

void Progress::PaintStatusImage(QPainter &painter)
{
    const QRect fill = FillRect();
    if (!fill.isEmpty() && !DrawImage(painter, m_progressImage, fill))
        painter.fillRect(fill, m_foreColor.isValid() ? m_foreColor : QColor(0x40, 0x9c, 0xf2));
    Control::PaintStatusImage(painter);
}

Slider::Slider(QWidget *parent)
    : Progress(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void Slider::SetAttribute(const QString &name, const QString &value)
{
    // At least 1, because MoveTo divides by the step; text that is not a number gives 0 from toInt
    // and ends as 1 too.
    if (name == QLatin1String("step"))
        m_step = std::max(1, value.toInt());
    else if (name == QLatin1String("thumbsize"))
        m_thumbSize = ParseSize(value);
    else if (name == QLatin1String("thumbcolor"))
        m_thumbColor = GlobalManager::ParseColor(value);
    else
        Progress::SetAttribute(name, value);
}

void Slider::MoveTo(const QPoint &pos)
{
    // A vertical slider has its minimum at the bottom, so y is turned round.
    double ratio = m_horizontal ? double(pos.x()) / std::max(1, width())
                                : 1.0 - double(pos.y()) / std::max(1, height());
    ratio = std::max(0.0, std::min(1.0, ratio));
    double value = m_min + ratio * (m_max - m_min);
    // Snaps to multiples of the step, counted from zero. With a width of 200, a range of 0 to 100
    // and a step of 5, x = 47 gives 23.5, and 4.7 steps round to 5, so the value is 25. SetValue
    // then keeps it in range.
    value = std::round(value / m_step) * m_step;
    const double old = m_value;
    SetValue(value);
    // Compared after the clamp, so moves within one step are quiet. The event carries the new and
    // the old value cut to whole numbers; a direct SetValue fires none.
    if (m_value != old)
        FireEvent(kEventValueChange, static_cast<WPARAM>(m_value), static_cast<LPARAM>(old));
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    MoveTo(event->pos());
}

void Slider::mouseMoveEvent(QMouseEvent *event)
{
    // Moves arrive without a button held when mouse tracking is on; the flag lets only drags
    // through.
    if (m_dragging)
        MoveTo(event->pos());
}

void Slider::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging)
        MoveTo(event->pos());
    m_dragging = false;
}

void Slider::PaintStatusImage(QPainter &painter)
{
    const QRect track
        = m_horizontal ? QRect(0, height() / 2 - 2, width(), 4) : QRect(width() / 2 - 2, 0, 4, height());
    painter.fillRect(track, QColor(0xe4, 0xe7, 0xed));
    QRect fill = FillRect();
    // The fill of Progress covers the full cross-section; only its length is kept and laid on the
    // 4 pixel track.
    fill = m_horizontal ? QRect(0, track.top(), fill.width(), track.height())
                        : QRect(track.left(), fill.top(), track.width(), fill.height());
    painter.fillRect(fill, m_foreColor.isValid() ? m_foreColor : QColor(0x40, 0x9c, 0xf2));
    // The thumb sits at the growing end of the fill: its right edge, or its top edge for a
    // vertical slider.
    const QPoint centre = m_horizontal ? QPoint(fill.right(), height() / 2) : QPoint(width() / 2, fill.top());
    QRect thumb(QPoint(0, 0), m_thumbSize);
    thumb.moveCenter(centre);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0x40, 0x9c, 0xf2), 1));
    painter.setBrush(m_thumbColor);
    painter.drawEllipse(thumb);
    painter.restore();
}

} // namespace ui
