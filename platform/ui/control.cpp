/*
 * Turns skin attribute text into the state of a control, and supplies its layout requests, event
 * dispatch and painting. Attribute lists and classes are split into name and value pairs that end
 * in SetAttribute, which stores a field or calls the matching setter. A change of size or
 * visibility climbs through Arrange from box to box up to the window's root. Events take the same
 * way up: own handlers, then the bubbled handlers of the boxes, then the window. Both climbs find
 * the next level with ParkedRows::OwnerOf, so a row kept in a hidden holder still belongs to its
 * list. Painting reads the stored fields and draws from back to front.
 */
#include <platform/ui/box.h>
#include <platform/ui/control.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/window.h>

#include <QContextMenuEvent>
#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace ui {

// Values past the fourth are dropped and text that is not a number counts as 0, so "4,8" gives
// left 4, top 8, right 0, bottom 0.
QMargins ParseMargins(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(','));
    int v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        v[i] = parts.at(i).trimmed().toInt();
    return QMargins(v[0], v[1], v[2], v[3]);
}

// With fewer than two values the result is Qt's invalid size (-1, -1). Each part goes through
// ParseLength, so "auto" and "stretch" work here too and come back as their constants.
QSize ParseSize(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() < 2)
        return QSize();
    const int w = ParseLength(parts.at(0).trimmed());
    const int h = ParseLength(parts.at(1).trimmed());
    return QSize(w, h);
}

// Anything but "true" in some letter case is false, "1" and "yes" included.
bool ParseBool(const QString &value)
{
    return value.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The two words are matched in lower case only. Text that is not a whole number, such as "50%",
// falls back to stretch. A negative number passes through here; SetFixedWidth and SetFixedHeight
// refuse it unless it equals one of the two constants.
int ParseLength(const QString &value)
{
    const QString v = value.trimmed();
    if (v == QLatin1String("auto"))
        return DUI_LENGTH_AUTO;
    if (v == QLatin1String("stretch"))
        return DUI_LENGTH_STRETCH;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : DUI_LENGTH_STRETCH;
}

ImageAttribute ImageAttribute::Parse(const QString &value)
{
    ImageAttribute image;
    const QString v = value.trimmed();
    // Without an equals sign the whole text is the path, and corner and dest keep their empty
    // defaults.
    if (!v.contains(QLatin1Char('='))) {
        image.path = v;
        return image;
    }
    // Values must stand in single quotes to match, and pairs with other names are skipped. Being
    // static, the pattern is built once for all the images parsed.
    static const QRegularExpression pair(QStringLiteral("(\\w+)\\s*=\\s*'([^']*)'"));
    auto it = pair.globalMatch(v);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1) == QLatin1String("file"))
            image.path = m.captured(2);
        else if (m.captured(1) == QLatin1String("corner"))
            image.corner = ParseMargins(m.captured(2));
        else if (m.captured(1) == QLatin1String("dest")) {
            // The right and bottom values are edges just past the rectangle, while QRect's corner
            // points are inside it, hence the 1 taken off. A dest of "10,10,30,40" runs from
            // (10,10) to (29,39), which is 20 wide and 30 high.
            const QMargins d = ParseMargins(m.captured(2));
            image.dest = QRect(QPoint(d.left(), d.top()), QPoint(d.right() - 1, d.bottom() - 1));
        }
    }
    return image;
}

Control::Control(QWidget *parent)
    : QWidget(parent)
{
    GlobalManager::AssertUIThread();
    setAttribute(Qt::WA_Hover, false);
    setMouseTracking(false);
    // Qt leaves a child hidden when it is added to a parent already on screen, so it is shown
    // here. Without a parent, show() would open the control as a window of its own.
    if (parent)
        show();
}

Control::~Control() = default;

std::u16string Control::GetName() const
{
    return objectName().toStdU16String();
}

std::string Control::GetUTF8Name() const
{
    return objectName().toStdString();
}

void Control::SetName(const std::u16string &name)
{
    setObjectName(QString::fromStdU16String(name));
}

std::u16string Control::GetDataID() const
{
    return m_dataId.toStdU16String();
}

std::string Control::GetUTF8DataID() const
{
    return m_dataId.toStdString();
}

void Control::SetDataID(const std::u16string &id)
{
    m_dataId = QString::fromStdU16String(id);
}

void Control::SetUTF8DataID(const std::string &id)
{
    m_dataId = QString::fromStdString(id);
}

// Names are separated by spaces and applied in order, so where two classes set the same attribute
// the later one wins.
void Control::SetClass(const std::u16string &className)
{
    const QStringList names
        = QString::fromStdU16String(className).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        QString list;
        // The window's own class comes first, and the global table is asked only when the window
        // gives nothing. A control that is not in a window yet therefore gets the global class
        // alone.
        if (Window *window = GetWindow())
            list = window->GetClassAttributes(name);
        if (list.isEmpty())
            list = GlobalManager::GetClassAttributes(name);
        ApplyAttributeList(list);
    }
}

// m_visible is the control's own wish and is kept apart from Qt's visibility, which also depends
// on the parents. Setting the same value again raises no event and asks for no layout.
void Control::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    // A control not yet in a box must not become a window of its own.
    if (parentWidget())
        QWidget::setVisible(visible);
    // A control hidden under the pointer stops being hot at once, without a mouse-leave event. A
    // leave that Qt delivers afterwards finds m_hot already false and EndHover does nothing.
    if (!visible && m_hot) {
        m_hot = false;
        OnHotChanged();
    }
    // Handlers run before the boxes are laid out again, so the positions they read are still the
    // old ones.
    FireEvent(kEventVisibleChange, visible ? 1 : 0);
    Arrange();
}

// Qt disables the widgets inside as well, but their own m_enabled flags stay as they were, so
// IsEnabled on a child tells only what was set on that child.
void Control::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    QWidget::setEnabled(enabled);
    update();
}

void Control::SetMouseEnabled(bool enabled)
{
    m_mouseEnabled = enabled;
    // A box that takes no mouse input still lets its children take theirs:
    // it hands its own events on to its parent (event()). Qt's attribute
    // would hide the whole subtree from the pointer.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled && !dynamic_cast<Box *>(this));
}

void Control::SetFloat(bool isFloat)
{
    m_float = isFloat;
    Arrange();
}

// A caller that changes several sizes passes arrange as false and asks for one layout at the end.
// An unchanged width returns early, which spares a layout of every box up to the window.
void Control::SetFixedWidth(int width, bool arrange)
{
    if (width < 0 && width != DUI_LENGTH_AUTO && width != DUI_LENGTH_STRETCH)
        return;
    if (m_fixedWidth == width)
        return;
    m_fixedWidth = width;
    if (arrange)
        Arrange();
}

void Control::SetFixedHeight(int height, bool arrange)
{
    if (height < 0 && height != DUI_LENGTH_AUTO && height != DUI_LENGTH_STRETCH)
        return;
    if (m_fixedHeight == height)
        return;
    m_fixedHeight = height;
    if (arrange)
        Arrange();
}

void Control::SetMinWidth(int width)
{
    m_minWidth = width;
    Arrange();
}

void Control::SetMaxWidth(int width, bool arrange)
{
    m_maxWidth = width;
    if (arrange)
        Arrange();
}

void Control::SetMinHeight(int height)
{
    m_minHeight = height;
    Arrange();
}

void Control::SetMaxHeight(int height)
{
    m_maxHeight = height;
    Arrange();
}

void Control::SetMargin(const QMargins &margin, bool arrange)
{
    m_margin = margin;
    if (arrange)
        Arrange();
}

// The window's root, and a control without a window, report their own size at (0, 0).
QRect Control::GetPosInWindow() const
{
    const Window *window = GetWindow();
    const QWidget *root = window ? static_cast<const QWidget *>(window->GetRoot()) : nullptr;
    if (!root || root == this)
        return QRect(QPoint(0, 0), size());
    return QRect(mapTo(root, QPoint(0, 0)), size());
}

void Control::SetPos(const QRect &rect)
{
    setGeometry(rect);
}

// The base control has no content to measure, so an "auto" side comes out as 0. A fixed width of
// 40 with a stretching height, offered 200 by 30, gives 40 by 30. The minimum and maximum sizes
// are not applied here.
QSize Control::EstimateSize(const QSize &available)
{
    int w = m_fixedWidth >= 0 ? m_fixedWidth : 0;
    int h = m_fixedHeight >= 0 ? m_fixedHeight : 0;
    if (m_fixedWidth == DUI_LENGTH_STRETCH)
        w = available.width();
    if (m_fixedHeight == DUI_LENGTH_STRETCH)
        h = available.height();
    return QSize(w, h);
}

void Control::Arrange()
{
    // Inside a box that holds its layouts: laid out once, when it lets go.
    if (Box::HoldingLayoutsAbove(this))
        return;
    // The nearest box places its children first, then its own Arrange repeats this one level up.
    // For a label in an HBox in a root VBox, the HBox is laid out, then the VBox, then the window
    // arranges its root.
    if (Box *parent = GetParent()) {
        parent->ArrangeChildren();
        parent->Arrange();
        return;
    }
    if (Window *window = GetWindow()) {
        // Without a box above, only the window's root leads to a layout; elsewhere the request
        // ends here.
        if (static_cast<QWidget *>(window->GetRoot()) == this)
            window->ArrangeRoot();
    }
}

QString Control::ResolveColorName(const QString &value) const
{
    return value;
}

void Control::SetBkColor(const QString &color)
{
    m_bkColor = GlobalManager::ParseColor(color);
    update();
}

void Control::SetBkImage(const QString &image)
{
    m_bkImage = ImageAttribute::Parse(image);
    update();
}

void Control::SetForeNormalImage(const QString &image)
{
    m_foreImage = ImageAttribute::Parse(image);
    update();
}

void Control::SetBorderColor(const QString &color)
{
    m_borderColor = GlobalManager::ParseColor(color);
    update();
}

void Control::SetBorderSize(int size)
{
    m_borderSize = size;
    update();
}

void Control::SetBorderRound(int radius)
{
    m_borderRound = radius;
    update();
}

void Control::SetToolTipText(const std::u16string &text)
{
    setToolTip(QString::fromStdU16String(text));
}

std::u16string Control::GetText() const
{
    return std::u16string();
}

void Control::SetText(const std::u16string &) { }

// Both UTF-8 forms go through the virtual UTF-16 ones, so a control with text overrides only
// GetText and SetText.
std::string Control::GetUTF8Text() const
{
    return QString::fromStdU16String(GetText()).toStdString();
}

void Control::SetUTF8Text(const std::string &text)
{
    SetText(QString::fromStdString(text).toStdU16String());
}

void Control::SetAttribute(const std::u16string &name, const std::u16string &value)
{
    SetAttribute(QString::fromStdU16String(name), QString::fromStdU16String(value));
}

// Sizes, limits, margin and float are only stored, with no layout, since many attributes are
// usually set in a row. Code that changes one of these later by name has to call Arrange itself.
// "visible" goes through its setter and does lay out. Names are compared with their letter case.
void Control::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("name"))
        setObjectName(value);
    else if (name == QLatin1String("dataid"))
        m_dataId = value;
    else if (name == QLatin1String("class"))
        SetClass(value.toStdU16String());
    else if (name == QLatin1String("tooltiptext") || name == QLatin1String("tooltip"))
        setToolTip(value);
    else if (name == QLatin1String("bkcolor"))
        SetBkColor(value);
    else if (name == QLatin1String("bkimage"))
        SetBkImage(value);
    else if (name == QLatin1String("forenormalimage") || name == QLatin1String("foreimage"))
        SetForeNormalImage(value);
    else if (name == QLatin1String("bordercolor"))
        SetBorderColor(value);
    else if (name == QLatin1String("bordersize"))
        SetBorderSize(value.toInt());
    else if (name == QLatin1String("borderround"))
        SetBorderRound(value.split(QLatin1Char(',')).value(0).toInt());
    else if (name == QLatin1String("width"))
        SetFixedWidth(ParseLength(value), false);
    else if (name == QLatin1String("height"))
        SetFixedHeight(ParseLength(value), false);
    else if (name == QLatin1String("minwidth"))
        m_minWidth = value.toInt();
    else if (name == QLatin1String("maxwidth"))
        m_maxWidth = value.toInt();
    else if (name == QLatin1String("minheight"))
        m_minHeight = value.toInt();
    else if (name == QLatin1String("maxheight"))
        m_maxHeight = value.toInt();
    else if (name == QLatin1String("margin"))
        m_margin = ParseMargins(value);
    else if (name == QLatin1String("float"))
        m_float = ParseBool(value);
    else if (name == QLatin1String("visible"))
        SetVisible(ParseBool(value));
    else if (name == QLatin1String("enabled"))
        SetEnabled(ParseBool(value));
    else if (name == QLatin1String("mouse"))
        SetMouseEnabled(ParseBool(value));
    else if (name == QLatin1String("text"))
        SetText(value.toStdU16String());
}

void Control::ApplyAttributeList(const QString &list)
{
    static const QRegularExpression pair(QStringLiteral("([\\w-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    auto it = pair.globalMatch(list);
    while (it.hasNext()) {
        const auto m = it.next();
        // Only one of the two value groups takes part in a match: a="x" fills group 2 and a='x'
        // fills group 3. capturedStart is -1 for the group left out.
        const QString value = m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
        SetAttribute(m.captured(1), value);
    }
}

void Control::AddHandler(
    HandlerMap &map, EventType type, EventCallback callback, std::weak_ptr<kitbase::WeakFlag> flag, bool weak)
{
    Handler handler;
    handler.callback = std::move(callback);
    // An empty weak pointer also reports itself as expired, so the flag alone cannot tell a plain
    // handler from one whose owner is gone. This field does, and keeps plain handlers from being
    // dropped.
    handler.weak = weak;
    handler.flag = std::move(flag);
    map[type].push_back(std::move(handler));
}

void Control::AttachEvent(EventType type, const EventCallback &callback)
{
    AddHandler(m_handlers, type, callback);
}

void Control::AttachBubbledEvent(EventType type, const EventCallback &callback)
{
    AddHandler(m_bubbled, type, callback);
}

// Drops the control's own and its bubbled handlers of this type together, whoever attached them.
// Handlers of kEventAll are stored under their own key and keep receiving the type.
void Control::DetachEvent(EventType type)
{
    m_handlers.erase(type);
    m_bubbled.erase(type);
}

// Handlers of the exact type run first, in the order they were attached, then those of kEventAll.
// One that handles the event does not stop the others in this map; it only makes the result true,
// which stops FireEvent from going further up.
bool Control::RunHandlers(HandlerMap &map, EventArgs &args)
{
    bool handled = false;
    for (int key : {static_cast<int>(args.Type), static_cast<int>(kEventAll)}) {
        auto found = map.find(key);
        if (found == map.end())
            continue;
        // Copy: a handler may attach or detach handlers while it runs.
        std::vector<Handler> handlers = found->second;
        for (const Handler &handler : handlers) {
            // Checked right before each call, because an earlier handler in this round may have
            // destroyed the owner of a later one.
            if (handler.weak && handler.flag.expired())
                continue;
            if (handler.callback && handler.callback(&args))
                handled = true;
        }
        // Handlers whose owners are gone leave the list.
        auto again = map.find(key);
        // Looked up again because a handler may have called DetachEvent, which erases the entry
        // and leaves the first iterator invalid.
        if (again != map.end()) {
            auto &list = again->second;
            list.erase(std::remove_if(list.begin(), list.end(),
                           [](const Handler &h) { return h.weak && h.flag.expired(); }),
                list.end());
        }
        // An event raised as kEventAll itself has just run this list; going round again would run
        // it twice.
        if (key == kEventAll)
            break;
    }
    return handled;
}

bool Control::FireEvent(EventType type, WPARAM wParam, LPARAM lParam, const QPoint &mouse)
{
    EventArgs args;
    args.Type = type;
    args.wParam = wParam;
    args.lParam = lParam;
    args.ptMouse = mouse;
    return FireEvent(args);
}

bool Control::FireEvent(EventArgs &args)
{
    GlobalManager::AssertUIThread();
    // A sender or timestamp already set is kept, so an event passed on from another control still
    // names where it began.
    if (!args.pSender)
        args.pSender = this;
    if (args.dwTimestamp == 0)
        args.dwTimestamp = QDateTime::currentMSecsSinceEpoch();
    Window *window = GetWindow();
    Window::DispatchGuard guard;
    // The window (and so this control) may go during a handler; stop then.
    QPointer<QWidget> self(this);
    if (RunHandlers(m_handlers, args))
        return true;
    // Reported as handled when the control is gone, so the climb ends before it touches the
    // deleted object.
    if (!self)
        return true;
    // Climbs by owner and not by Qt parent, so events of a parked row pass its hidden holder and
    // reach the list. The first owner that is not a Control ends the climb, and so does a retired
    // holder.
    for (QWidget *p = ParkedRows::OwnerOf(this); p; p = ParkedRows::OwnerOf(p)) {
        Control *box = dynamic_cast<Control *>(p);
        if (!box)
            break;
        QPointer<QWidget> guardBox(p);
        if (RunHandlers(box->m_bubbled, args))
            return true;
        // The box is needed to find the next owner, and the sender is still named in args, so
        // losing either ends the dispatch.
        if (!guardBox || !self)
            return true;
    }
    if (window)
        return window->Notify(args);
    return false;
}

// Null when the owner is not a Box, as for a control in a retired holder. Arrange then treats the
// control as the top of its tree.
Box *Control::GetParent() const
{
    return dynamic_cast<Box *>(ParkedRows::OwnerOf(this));
}

namespace {

    const QString &ParkedRowsName()
    {
        static const QString name = QStringLiteral("parkedRows");
        return name;
    }

} // namespace

ParkedRows::ParkedRows(QWidget *list)
    : QWidget(list)
{
    // Parks looks for this name before it tries a cast; under another name the rows inside would
    // no longer count as parked.
    setObjectName(ParkedRowsName());
    // An explicit hide makes Qt keep the holder hidden when the list itself is shown, so the rows
    // inside are not painted.
    hide();
}

bool ParkedRows::event(QEvent *event)
{
    // Polishing a holder polishes every row in it: they are polished as
    // they are shown.
    if (event->type() == QEvent::PolishRequest)
        return true;
    return QWidget::event(event);
}

bool ParkedRows::Parks(const QWidget *widget)
{
    // By name first: a failed dynamic_cast at each level up would cost
    // more than the polish it saves.
    for (const QWidget *parent = widget->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        // The cast confirms the name, as any other widget could be given the same object name.
        if (parent->objectName() == ParkedRowsName() && dynamic_cast<const ParkedRows *>(parent))
            return true;
    }
    return false;
}

// Passes through nested holders: for a row in a holder that sits in another holder of a list, the
// result is the list. A retired holder is returned itself, and as it is neither a Box nor a
// Control, layout requests and bubbling end there. A null widget or a missing parent gives null.
QWidget *ParkedRows::OwnerOf(const QWidget *widget)
{
    QWidget *parent = widget ? widget->parentWidget() : nullptr;
    while (auto *parked = dynamic_cast<ParkedRows *>(parent)) {
        if (parked->m_retired)
            return parked;
        parent = parent->parentWidget();
    }
    return parent;
}

Window *Control::GetWindow() const
{
    return Window::FromWidget(const_cast<Control *>(this));
}

void Control::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

// The check on m_hot gives one mouse-leave for each time the control was hot, however often this
// is called. The flag is cleared first, so OnHotChanged and the handlers already see the control
// as not hot.
void Control::EndHover()
{
    if (!m_hot)
        return;
    m_hot = false;
    OnHotChanged();
    FireEvent(kEventMouseLeave);
}

bool Control::event(QEvent *event)
{
    // Every widget asks to be polished once it is made. A row parked far
    // from a list's view is polished when it is shown instead: a list of
    // thousands of rows polishes only the ones that come into view.
    if (event->type() == QEvent::PolishRequest && ParkedRows::Parks(this))
        return true;
    if (!m_mouseEnabled) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            // Unaccepted, the event goes on to the parent.
            event->ignore();
            return false;
        // Swallowed, so a control without mouse input does not turn hot and raises no enter or
        // leave event.
        case QEvent::Enter:
        case QEvent::Leave:
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void Control::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Smoothing is needed only for round corners; straight edges stay sharp without it.
    painter.setRenderHint(QPainter::Antialiasing, m_borderRound > 0);
    PaintBkColor(painter);
    PaintBkImage(painter);
    PaintStatusImage(painter);
    PaintText(painter);
    PaintBorder(painter);
}

void Control::enterEvent(QEvent *)
{
    if (!m_enabled)
        return;
    // The flag and the window's hover control are set before handlers run, so a handler of
    // mouse-enter sees the new state.
    m_hot = true;
    if (Window *window = GetWindow())
        window->SetHoverControl(this);
    OnHotChanged();
    FireEvent(kEventMouseEnter);
}

void Control::leaveEvent(QEvent *)
{
    EndHover();
}

void Control::contextMenuEvent(QContextMenuEvent *event)
{
    FireEvent(kEventMouseMenu, 0, 0, event->globalPos());
    // Accepted even when no handler took it: FireEvent has already offered it to the boxes above,
    // and Qt would otherwise pass it to the parent, which would raise it again.
    event->accept();
}

void Control::PaintBkColor(QPainter &painter)
{
    if (!m_bkColor.isValid() || m_bkColor.alpha() == 0)
        return;
    if (m_borderRound > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_borderRound, m_borderRound);
        painter.fillPath(path, m_bkColor);
    } else {
        painter.fillRect(rect(), m_bkColor);
    }
}

void Control::PaintBkImage(QPainter &painter)
{
    if (m_borderRound <= 0) {
        DrawImage(painter, m_bkImage, rect());
        return;
    }
    // A round control (a person's photo) shows its picture inside its round
    // border, not as the picture's square.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_borderRound, m_borderRound);
    // Saving and restoring keeps the round clip and the smoothing away from the fore image, text
    // and border painted next. Intersecting keeps the clip that was already set.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipPath(path, Qt::IntersectClip);
    DrawImage(painter, m_bkImage, rect());
    painter.restore();
}

void Control::PaintStatusImage(QPainter &painter)
{
    DrawImage(painter, m_foreImage, rect());
}

void Control::PaintText(QPainter &) { }

void Control::PaintBorder(QPainter &painter)
{
    if (m_borderSize <= 0 || !m_borderColor.isValid())
        return;
    QPen pen(m_borderColor, m_borderSize);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen draws half its width on each side of the line, so the outline is moved in by that half
    // to stay inside the control. For a control of 100 by 40 with a border of 2, it runs from
    // (1,1) to (99,39).
    const qreal half = m_borderSize / 2.0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    if (m_borderRound > 0)
        painter.drawRoundedRect(r, m_borderRound, m_borderRound);
    else
        painter.drawRect(r);
}

bool Control::DrawImage(QPainter &painter, const ImageAttribute &image, const QRect &area)
{
    // dest is relative to the area's top left corner; when it is absent or empty the picture takes
    // the whole area.
    const QRect target = image.dest.isValid() ? image.dest.translated(area.topLeft()) : area;
    if (image.IsEmpty() || target.isEmpty())
        return false;
    const Window *window = GetWindow();
    const QString folder = window ? window->GetSkinFolderPath() : QString();
    const QPixmap pixmap = GlobalManager::GetImage(GlobalManager::GetResFullPath(folder, image.path));
    if (pixmap.isNull())
        return false;
    const QMargins c = image.corner;
    // Without corners the whole picture is stretched over the target. Sizes are compared in
    // logical units: 80 by 80 pixels at a ratio of 2 count as 40 by 40, so a target of 40 by 40 is
    // no resize.
    if (c.isNull()) {
        // A picture fitted to a box of another size (a person's photo in a
        // head) is scaled smoothly: scaled pixel by pixel, its edges (the
        // round head in the photo) come out stepped. A skin's picture drawn
        // at its own size, also on a screen at twice the scale, is left as
        // it is drawn.
        const bool resized = QSizeF(pixmap.size()) / pixmap.devicePixelRatioF() != QSizeF(target.size());
        const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
        if (resized && !smooth)
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawPixmap(target, pixmap);
        // Turned off only if it was turned on here, so a hint set by the caller survives.
        if (resized && !smooth)
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        return true;
    }
    // Nine patches: corners unscaled, edges and middle stretched.
    const int sw = pixmap.width();
    const int sh = pixmap.height();
    // Four cut lines for each axis, first in the picture, then in the target, where 1 is added
    // because QRect's right and bottom lie inside it. With a picture 30 wide, corners of 10 and 8
    // and a target of 100 at 0, the cuts are 0, 10, 22, 30 and 0, 10, 92, 100: the middle 12
    // pixels stretch over 82.
    const int xs[4] = {0, c.left(), sw - c.right(), sw};
    const int ys[4] = {0, c.top(), sh - c.bottom(), sh};
    const int xd[4]
        = {target.left(), target.left() + c.left(), target.right() + 1 - c.right(), target.right() + 1};
    const int yd[4]
        = {target.top(), target.top() + c.top(), target.bottom() + 1 - c.bottom(), target.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRect src(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            const QRect dst(xd[col], yd[row], xd[col + 1] - xd[col], yd[row + 1] - yd[row]);
            // Empty patches are skipped, as with a corner of 0 on one side. In a target 12 wide
            // with corners of 10 and 8 the middle column comes to -6 and is left out, while the
            // outer columns overlap.
            if (src.isValid() && dst.isValid() && !src.isEmpty() && !dst.isEmpty())
                painter.drawPixmap(dst, pixmap, src);
        }
    }
    return true;
}

} // namespace ui
