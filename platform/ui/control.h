// ui::Control: the base of every control of the IM window toolkit.
//
// A control is a QWidget placed by its box (ui::Box) from its fixed size,
// margin and float flag; it paints its background colour, background image,
// fore image and border, carries a name and a data id, and raises events
// (ui::EventType) to the handlers attached to it and to the "bubbled"
// handlers of its boxes, then to its window.
//
// Sizes: a fixed width or height >= 0 is used as is; DUI_LENGTH_STRETCH
// takes the room the box leaves; DUI_LENGTH_AUTO takes the natural size
// (EstimateSize). Attributes are set from the skin XML by name
// (SetAttribute) and can be changed later by code.
//
// Threads: GUI thread only.
#pragma once

#include <platform/kitbase/weakcallback.h>
#include <platform/ui/uidefs.h>

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Box;
class Window;

// An image as skins name it: a path (under the skin folder, the resource
// root, or ":/"), or file='path' with an optional nine-patch corner='l,t,r,b'
// and dest='l,t,r,b' (the rectangle within the control to draw into).
struct ImageAttribute
{
    QString path;
    QMargins corner;
    QRect dest;
    bool IsEmpty() const { return path.isEmpty(); }
    static ImageAttribute Parse(const QString &value);
};

// Where a scrolling list keeps the rows it does not show: a hidden child of
// the list whose children count as the list's own (their box and the boxes
// their events bubble through), also through holders nested in it. Qt goes
// through every child of a widget at each of its paints; a list of thousands
// of rows keeps only those near the view as its children.
class ParkedRows : public QWidget
{
public:
    explicit ParkedRows(QWidget *list);
    // The widget a control belongs to: its parent, or the list of a parked row.
    static QWidget *OwnerOf(const QWidget *widget);
    // Whether the widget is inside a holder of parked rows (a row far from
    // its list's view, or a control in one).
    static bool Parks(const QWidget *widget);
    // The rows inside are no list's rows any more (taken off, they wait to
    // be deleted): the holder is their owner, which is no box.
    void Retire() { m_retired = true; }

protected:
    bool event(QEvent *event) override;

private:
    bool m_retired = false;
};

class Control : public QWidget
{
public:
    explicit Control(QWidget *parent = nullptr);
    ~Control() override;

    // The XML class name this control was made from ("Label", "Button", ...).
    virtual QString GetControlClass() const { return QStringLiteral("Control"); }

    std::u16string GetName() const;
    std::string GetUTF8Name() const;
    QString GetQName() const { return objectName(); }
    void SetName(const std::u16string &name);
    void SetName(const QString &name) { setObjectName(name); }
    std::u16string GetDataID() const;
    std::string GetUTF8DataID() const;
    void SetDataID(const std::u16string &id);
    void SetUTF8DataID(const std::string &id);
    // Applies the attributes of a class of the global or window class table.
    void SetClass(const std::u16string &className);

    bool IsVisible() const { return m_visible; }
    virtual void SetVisible(bool visible);
    bool IsEnabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);
    bool IsMouseEnabled() const { return m_mouseEnabled; }
    void SetMouseEnabled(bool enabled);
    bool IsFloat() const { return m_float; }
    void SetFloat(bool isFloat);

    int GetFixedWidth() const { return m_fixedWidth; }
    int GetFixedHeight() const { return m_fixedHeight; }
    void SetFixedWidth(int width, bool arrange = true);
    void SetFixedHeight(int height, bool arrange = true);
    int GetMinWidth() const { return m_minWidth; }
    int GetMaxWidth() const { return m_maxWidth; }
    int GetMinHeight() const { return m_minHeight; }
    int GetMaxHeight() const { return m_maxHeight; }
    void SetMinWidth(int width);
    void SetMaxWidth(int width, bool arrange = true);
    void SetMinHeight(int height);
    void SetMaxHeight(int height);
    QMargins GetMargin() const { return m_margin; }
    void SetMargin(const QMargins &margin, bool arrange = true);

    // The rectangle in the box's coordinates, and in the window's root.
    QRect GetPos() const { return geometry(); }
    QRect GetPosInWindow() const;
    // Places the control (boxes call this); a box lays out its children.
    virtual void SetPos(const QRect &rect);
    // The natural size within `available` (fixed sizes win).
    virtual QSize EstimateSize(const QSize &available);
    // Lays this control's box (and the boxes above it) out again.
    void Arrange();
    void Invalidate() { update(); }

    QColor GetBkColor() const { return m_bkColor; }
    void SetBkColor(const QString &color);
    void SetBkImage(const QString &image);
    QString GetBkImage() const { return m_bkImage.path; }
    void SetForeNormalImage(const QString &image);
    QString GetForeNormalImage() const { return m_foreImage.path; }
    void SetBorderColor(const QString &color);
    void SetBorderSize(int size);
    void SetBorderRound(int radius);
    int GetBorderRound() const { return m_borderRound; }
    void SetToolTipText(const std::u16string &text);

    // Text: controls without text ignore it; labels, buttons and edits show it.
    virtual std::u16string GetText() const;
    virtual void SetText(const std::u16string &text);
    std::string GetUTF8Text() const;
    void SetUTF8Text(const std::string &text);
    void SetText(const QString &text) { SetText(text.toStdU16String()); }

    // Sets one attribute by its skin name; unknown names are ignored.
    virtual void SetAttribute(const QString &name, const QString &value);
    void SetAttribute(const std::u16string &name, const std::u16string &value);
    // Applies a list of name="value" pairs (single or double quotes).
    void ApplyAttributeList(const QString &list);

    // Handlers of this control's own events.
    void AttachEvent(EventType type, const EventCallback &callback);
    // Handlers of the events of this control and every control inside it.
    void AttachBubbledEvent(EventType type, const EventCallback &callback);
    // Weakly bound handlers: dropped once their owner is gone.
    template <typename F>
    void AttachEvent(EventType type, const kitbase::WeakCallback<F> &callback)
    {
        AddHandler(m_handlers, type, EventCallback(callback), callback.Flag(), true);
    }
    template <typename F>
    void AttachBubbledEvent(EventType type, const kitbase::WeakCallback<F> &callback)
    {
        AddHandler(m_bubbled, type, EventCallback(callback), callback.Flag(), true);
    }
    template <typename C>
    void AttachClick(const C &callback)
    {
        AttachEvent(kEventClick, callback);
    }
    template <typename C>
    void AttachSelect(const C &callback)
    {
        AttachEvent(kEventSelect, callback);
    }
    template <typename C>
    void AttachUnSelect(const C &callback)
    {
        AttachEvent(kEventUnSelect, callback);
    }
    // A right click on the control or on any control inside it (a picture
    // in a button, the labels of a row): the menu belongs to the whole area.
    template <typename C>
    void AttachMenu(const C &callback)
    {
        AttachEvent(kEventMouseMenu, callback);
        AttachBubbledEvent(kEventMouseMenu, callback);
    }
    template <typename C>
    void AttachReturn(const C &callback)
    {
        AttachEvent(kEventReturn, callback);
    }
    template <typename C>
    void AttachTextChange(const C &callback)
    {
        AttachEvent(kEventTextChange, callback);
    }
    template <typename C>
    void AttachAllEvents(const C &callback)
    {
        AttachEvent(kEventAll, callback);
    }
    void DetachEvent(EventType type);

    // Raises an event: this control's handlers, then the bubbled handlers of
    // its boxes from the nearest up (until one handled it), then the
    // window's Notify. Returns true when some handler handled it.
    bool FireEvent(EventType type, WPARAM wParam = 0, LPARAM lParam = 0, const QPoint &mouse = QPoint());
    bool FireEvent(EventArgs &args);

    Box *GetParent() const;
    Window *GetWindow() const;
    bool IsHot() const { return m_hot; }
    void SetFocus();
    // Ends the hot state (the window lost the focus): raises mouse-leave.
    virtual void EndHover();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    // Painting steps, in this order.
    virtual void PaintBkColor(QPainter &painter);
    virtual void PaintBkImage(QPainter &painter);
    virtual void PaintStatusImage(QPainter &painter);
    virtual void PaintText(QPainter &painter);
    virtual void PaintBorder(QPainter &painter);
    // Draws an image attribute into rect; false when it could not be loaded.
    bool DrawImage(QPainter &painter, const ImageAttribute &image, const QRect &rect);
    virtual void OnHotChanged() { update(); }
    QString ResolveColorName(const QString &value) const;

private:
    struct Handler
    {
        EventCallback callback;
        std::weak_ptr<kitbase::WeakFlag> flag;
        bool weak = false;
    };
    using HandlerMap = std::map<int, std::vector<Handler>>;
    void AddHandler(HandlerMap &map, EventType type, EventCallback callback,
        std::weak_ptr<kitbase::WeakFlag> flag = std::weak_ptr<kitbase::WeakFlag>(), bool weak = false);
    static bool RunHandlers(HandlerMap &map, EventArgs &args);

    HandlerMap m_handlers;
    HandlerMap m_bubbled;
    QString m_dataId;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_mouseEnabled = true;
    bool m_float = false;
    bool m_hot = false;
    int m_fixedWidth = DUI_LENGTH_STRETCH;
    int m_fixedHeight = DUI_LENGTH_STRETCH;
    int m_minWidth = -1;
    int m_maxWidth = 9999;
    int m_minHeight = -1;
    int m_maxHeight = 9999;
    QMargins m_margin;
    QColor m_bkColor;
    QColor m_borderColor;
    int m_borderSize = 0;
    int m_borderRound = 0;
    ImageAttribute m_bkImage;
    ImageAttribute m_foreImage;
};

// Parses "l,t,r,b" (missing values 0).
QMargins ParseMargins(const QString &value);
// Parses "x,y" / "w,h".
QSize ParseSize(const QString &value);
// "true"/"false"
bool ParseBool(const QString &value);
// A width / height attribute: a number, "auto" or "stretch".
int ParseLength(const QString &value);

} // namespace ui
