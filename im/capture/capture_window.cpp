/*
 * Runs the capture window: it grabs the desktop, lets the user drag out a selection, and places
 * the dimming panels, handles, toolbars and size tip around it. Mouse messages move state_ from
 * choosing through dragging to selected; while dragging, its bits above the lowest two also say
 * which edge or corner follows the pointer. With a tool chosen, presses and moves inside the
 * selected phase go to the drawing surface instead. selection_ is kept raw and may be inverted or
 * reach past the screen, so readers pass it through ClipSelection. Closing ends in OnFinalMessage,
 * which hands the result path to the launcher.
 */
#include <app/imhost/imframe/msgbox/msgbox.h>
#include <im/capture/capture_launcher.h>
#include <im/capture/capture_window.h>
#include <im/capture/color_palette.h>
#include <platform/ui/box.h>
#include <platform/ui/label.h>
#include <platform/ui/mutilansupport.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cstdint>
#include <functional>

namespace dvz_comp {

namespace {
    // Reach of an edge on both sides: an edge at 100 is caught from 97 to 103.
    constexpr int kTolerance = 3;

    // The tool options and the tool number each one chooses.
    const struct
    {
        // The names are those of the layout's options and the numbers those of CCaptureEdit::Tool;
        // both have to stay in step. 0 is left out because it means no tool.
        const char16_t *name;
        int tool;
    } kToolOptions[]
        = {{u"rectangle_option", 1}, {u"ellipse_option", 2}, {u"line_option", 3}, {u"arrow_option", 4},
            {u"text_option", 5}, {u"brush_option", 6}, {u"mosaic_option", 7}, {u"gauss_option", 8}};

    // One grabber for the whole program, created on first use. While it is empty, InitWindow falls
    // back to GrabDesktop.
    CaptureWindow::DesktopGrabber &Grabber()
    {
        static CaptureWindow::DesktopGrabber grabber;
        return grabber;
    }

    // Each half is read as a signed 16-bit number, since a drag can leave the window to the left
    // or above: 0x000AFFFB is (-5, 10).
    QPoint PointOf(ui::LPARAM lParam)
    {
        const auto bits = static_cast<uint32_t>(lParam);
        return QPoint(static_cast<int16_t>(bits & 0xffff), static_cast<int16_t>((bits >> 16) & 0xffff));
    }

    // The host sends the second press of a double click as a press; the
    // window wants it as WM_LBUTTONDBLCLK.
    class DoubleClickForwarder : public QObject
    {
    public:
        DoubleClickForwarder(ui::Window *window, QObject *parent)
            : QObject(parent)
            , window_(window)
        {
        }

    protected:
        // Returning true keeps the event from the host, so the second press arrives as a double
        // click alone. The filter is a child of the host and goes with it; window_ is not owned.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::MouseButtonDblClick)
                return false;
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton || !window_->IsWindow())
                return false;
            // Packed the way PointOf unpacks it. The masks stop a negative x from spilling its
            // sign bits into y.
            const QPoint p = mouse->pos();
            window_->SendMessage(ui::WM_LBUTTONDBLCLK, 0,
                static_cast<ui::LPARAM>(
                    (static_cast<uint32_t>(p.y() & 0xffff) << 16) | static_cast<uint32_t>(p.x() & 0xffff)));
            return true;
        }

    private:
        ui::Window *window_;
    };
} // namespace

// Returns a picture without an image when nothing could be grabbed; InitWindow takes that as a
// failed capture. The geometry is in logical units and may start at negative coordinates, with a
// screen left of the primary one.
DesktopPicture CaptureWindow::GrabDesktop()
{
    DesktopPicture desktop;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return desktop;
    desktop.geometry = primary->virtualGeometry();
    // The highest ratio of the screens is used for all, so no screen loses detail. Two 1920 x 1080
    // screens side by side with ratios 1 and 2 give a 7680 x 2160 picture, in which the first
    // screen's shot is drawn at twice its size.
    qreal ratio = 1.0;
    for (QScreen *screen : primary->virtualSiblings())
        ratio = std::max(ratio, screen->devicePixelRatio());
    desktop.ratio = ratio;
    QImage image(desktop.geometry.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    bool any = false;
    for (QScreen *screen : primary->virtualSiblings()) {
        const QPixmap shot = screen->grabWindow(0);
        if (shot.isNull())
            continue;
        // Moved so that the desktop's top-left corner is the picture's 0, 0; a screen at x = -1920
        // would otherwise fall outside it.
        const QRect g = screen->geometry().translated(-desktop.geometry.topLeft());
        painter.drawPixmap(QRectF(g.x() * ratio, g.y() * ratio, g.width() * ratio, g.height() * ratio), shot,
            QRectF(shot.rect()));
        any = true;
    }
    if (!any && QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // The headless platform keeps no desktop of its own: what it shows
        // is the program's windows over an empty screen.
        // The active window goes last, on top of the others.
        QWidgetList windows = QApplication::topLevelWidgets();
        if (QWidget *active = QApplication::activeWindow(); active && windows.removeOne(active))
            windows.append(active);
        for (QWidget *widget : windows) {
            if (!widget->isVisible() || widget->isMinimized())
                continue;
            const QRect g = widget->geometry().translated(-desktop.geometry.topLeft());
            painter.drawPixmap(QRectF(g.x() * ratio, g.y() * ratio, g.width() * ratio, g.height() * ratio),
                widget->grab(), QRectF());
            any = true;
        }
    }
    painter.end();
    if (any)
        desktop.image = image;
    return desktop;
}

// Takes effect for windows initialised afterwards. An empty function brings GrabDesktop back.
void CaptureWindow::SetDesktopGrabber(const DesktopGrabber &grabber)
{
    Grabber() = grabber;
}

CaptureWindow::CaptureWindow(const std::u16string &userDataFolder)
    : user_data_folder_(QString::fromStdU16String(userDataFolder))
{
}

CaptureWindow::~CaptureWindow() = default;

// Has to run before InitWindow, which copies the text into the labels and measures the toolbar for
// it. An empty text leaves the window without the label and the second bar.
void CaptureWindow::SetSendInfo(const std::u16string &text)
{
    if (text.empty())
        return;
    QString format
        = ui::MutiLanSupport::GetInstance()->GetString(QStringLiteral("STRING_CAPTUREFORM_SENDINFO"));
    if (!format.contains(QLatin1String("%s")))
        format = QStringLiteral("%s");
    const QString full = QString(format).replace(QLatin1String("%s"), QString::fromStdU16String(text));
    // Bounded by UTF-16 units plus UTF-8 bytes, as the label's room was
    // measured for; the first test after the cut still counts the whole text.
    QString label = full;
    // 100 Latin letters count 200; the cut starts at 64 + 100 and stops at 63 + 63 = 126, so 63
    // letters stay. 43 Chinese characters of three bytes each count 172 and are cut to 32, as 32 +
    // 96 = 128.
    if (full.size() + full.toUtf8().size() > 128) {
        int kept = 64;
        int utf8 = full.toUtf8().size();
        while (kept > 0 && kept + utf8 > 128) {
            --kept;
            utf8 = full.left(kept).toUtf8().size();
        }
        label = full.left(kept) + QStringLiteral("...");
    }
    send_info_text_ = label;
}

// The right and bottom edges are the last positions inside: a width of 1920 gives right = 1919.
CaptureRect CaptureWindow::ClientRect() const
{
    return CaptureRect(0, 0, screen_width_ - 1, screen_height_ - 1);
}

// A rectangle wholly off the screen comes back inverted: 1925 to 1950 on a 1920 wide screen gives
// left 1925 and right 1919. Code that sizes controls from the result has to stop at zero, as Place
// does.
CaptureRect CaptureWindow::ClipSelection(const CaptureRect &rect) const
{
    CaptureRect r = rect.Normalized();
    const CaptureRect c = ClientRect();
    r.left = std::max(r.left, c.left);
    r.top = std::max(r.top, c.top);
    r.right = std::min(r.right, c.right);
    r.bottom = std::min(r.bottom, c.bottom);
    return r;
}

int CaptureWindow::HitTest(const CaptureRect &rect, int x, int y) const
{
    // The button row may lie over the selection, so it is tested first; a press on it must not
    // start a drag.
    if (toolbar_ && toolbar_->IsVisible()) {
        const CaptureRect bar = CaptureRect::FromOuter(toolbar_->GetPosInWindow());
        if (bar.ContainsInclusive(x, y))
            return kHitNone;
    }
    const CaptureRect r = rect.Normalized();
    const bool nearL = r.left - kTolerance <= x && x <= r.left + kTolerance;
    const bool nearR = r.right - kTolerance <= x && x <= r.right + kTolerance;
    const bool nearT = r.top - kTolerance <= y && y <= r.top + kTolerance;
    const bool nearB = r.bottom - kTolerance <= y && y <= r.bottom + kTolerance;
    const bool inX = r.left <= x && x <= r.right;
    const bool inY = r.top <= y && y <= r.bottom;
    // Corners go before edges because their zones overlap. For 100,100 to 300,200 the point
    // (98,102) is the top-left corner, (98,150) the left edge and (200,150) the inside. In a very
    // small selection the zones of opposite sides overlap too, and the top and left ones win.
    if (nearL && nearT)
        return kHitTopLeft;
    if (nearR && nearT)
        return kHitTopRight;
    if (nearL && nearB)
        return kHitBottomLeft;
    if (nearR && nearB)
        return kHitBottomRight;
    if (nearL && inY)
        return kHitLeft;
    if (inX && nearT)
        return kHitTop;
    if (nearR && inY)
        return kHitRight;
    if (!inX)
        return kHitNone;
    if (nearB)
        return kHitBottom;
    if (inY)
        return kHitInside;
    return kHitNone;
}

// Serves the drag and the hit tests; while a tool is active the surface picks the cursor in
// TrackMouse. Opposite corners share a diagonal, and any other code gets the arrow.
void CaptureWindow::SetCursorFor(int code)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (code) {
    case kHitInside:
        shape = Qt::SizeAllCursor;
        break;
    case kHitLeft:
    case kHitRight:
        shape = Qt::SizeHorCursor;
        break;
    case kHitTop:
    case kHitBottom:
        shape = Qt::SizeVerCursor;
        break;
    case kHitTopRight:
    case kHitBottomLeft:
        shape = Qt::SizeBDiagCursor;
        break;
    case kHitTopLeft:
    case kHitBottomRight:
        shape = Qt::SizeFDiagCursor;
        break;
    default:
        break;
    }
    if (QWidget *host = GetHWND())
        host->setCursor(shape);
}

// InitWindow passes this to the palette's layout as well, so a new custom class needs one entry
// here. nullptr stands for a name this window does not know.
ui::Control *CaptureWindow::CreateControl(const std::u16string &className)
{
    if (className == u"CaptureEdit")
        return new CCaptureEdit;
    if (className == u"ColorBlock")
        return new CColorBlock;
    if (className == u"BrushBlock")
        return new CBrushBlock;
    return nullptr;
}

// The order matters: the desktop is grabbed before the window is shown, so that it does not appear
// in its own picture, and the screen size and ratio are set before the layout and TakeScreenshot
// use them. The control pointers found here may be null if the layout lacks the control.
void CaptureWindow::InitWindow()
{
    if (ui::Box *root = GetRoot())
        root->AttachBubbledEvent(
            ui::kEventAll, ToWeakCallback([this](ui::EventArgs *args) { return OnEvent(args); }));
    QWidget *host = GetHWND();
    host->setMouseTracking(true);
    host->installEventFilter(new DoubleClickForwarder(this, host));

    DesktopPicture desktop = Grabber() ? Grabber()() : GrabDesktop();
    // A grabber may fill in the image alone; the window then takes the image's size at the origin.
    if (desktop.geometry.isEmpty())
        desktop.geometry = QRect(QPoint(0, 0), desktop.image.size());
    screen_width_ = desktop.geometry.width();
    screen_height_ = desktop.geometry.height();
    screen_left_ = desktop.geometry.left();
    screen_top_ = desktop.geometry.top();
    ratio_ = desktop.ratio > 0 ? desktop.ratio : 1.0;
    // Rounded, not truncated: 1.15 x 100 is slightly under 115 in floating point and would become
    // 114.
    scale_ = qRound(ratio_ * 100);

    surface_ = dynamic_cast<CCaptureEdit *>(FindControl(u"capture_edit"));
    toolbar_ = dynamic_cast<ui::Box *>(FindControl(u"toolbar_button"));
    auto *toolbar = FindControl(u"toolbar");
    if (toolbar)
        toolbar->setCursor(Qt::ArrowCursor);

    if (toolbar_) {
        palette_ = new CColorPalette;
        toolbar_->Add(palette_);
        palette_->LoadLayout(true, [this](const std::u16string &name) { return CreateControl(name); });
        palette_->InitControls();
        palette_->SetVisible(false);
        if (surface_)
            surface_->SetPalette(palette_);
    }

    const int toolbarWidth = toolbar_ ? std::max(toolbar_->GetFixedWidth(), 0) : 0;
    min_toolbar_width_ = toolbarWidth;
    if (auto *info = dynamic_cast<ui::Label *>(FindControl(u"send_info"));
        info && !send_info_text_.isEmpty()) {
        info->SetText(send_info_text_);
        // Measured with far more room than the text needs, so that the limit does not shape the
        // result. A text of 120 makes the label 160 wide and raises the toolbar's minimum width by
        // the same 160.
        const int measured = info->EstimateSize(QSize(9999, 9999)).width();
        info->SetFixedWidth(measured + 40);
        info->SetVisible(true);
        // The button row makes room for the label.
        min_toolbar_width_ = toolbarWidth + measured + 40;
        toolbar_->SetFixedWidth(min_toolbar_width_);
    }
    if (auto *info = dynamic_cast<ui::Label *>(FindControl(u"send_info2"));
        info && !send_info_text_.isEmpty()) {
        info->SetText(send_info_text_);
        // Kept for GetSendInfoBarRect, which sizes the second bar with it.
        send_info_bar_width_ = info->EstimateSize(QSize(9999, 9999)).width() + 16;
    }
    if (auto *head = FindControl(u"tip_head"))
        head->SetText(
            ui::MutiLanSupport::GetInstance()->GetString(QStringLiteral("STRING_CAPTUREFORM_SIZEINFO")));
    if (auto *size = FindControl(u"tip_size"))
        size->SetText(QStringLiteral("(0*0)"));

    SetPos(desktop.geometry);
    screenshot_ = desktop.image;
    if (!TakeScreenshot()) {
        // Nothing to capture: say so, and end with no result.
        ShowMsgBox(
            nullptr, u"无法获取屏幕画面，本次截图已取消。", MsgBoxResultCallback(), u"截图", u"确定", u"");
        Close(1);
        return;
    }
    UpdateToolbars(false);
    UpdateSizeTip();
    // Raised and activated by the show that follows: an unmapped window
    // cannot take the focus.
    LayoutOverlay(selection_);
}

// Needs ratio_ to be set. The surface gets the same picture and ratio that RenderResult later
// crops with, so what is drawn and what is saved line up. False means that there is no picture,
// and the surface is left without one.
bool CaptureWindow::TakeScreenshot()
{
    if (screenshot_.isNull())
        return false;
    screenshot_ = screenshot_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (surface_)
        surface_->SetBackground(screenshot_, ratio_);
    return true;
}

// Puts a control at x, y through its left and top margins. Negative sizes, which an inverted clip
// can give, become 0. Arrange is called when the visibility stays the same, so that the new place
// takes effect in that case too.
void CaptureWindow::Place(const char16_t *name, int x, int y, int w, int h, bool visible)
{
    ui::Control *control = FindControl(name);
    if (!control)
        return;
    control->SetMargin(QMargins(x, y, 0, 0), false);
    control->SetFixedWidth(std::max(w, 0), false);
    control->SetFixedHeight(std::max(h, 0), false);
    if (control->IsVisible() != visible)
        control->SetVisible(visible);
    else
        control->Arrange();
}

void CaptureWindow::LayoutOverlay(const CaptureRect &rect)
{
    const CaptureRect r = ClipSelection(rect);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // One direction is enough: a selection one pixel wide or high still counts, by the same test
    // as in OnLButtonUp.
    const bool has = w > 0 || h > 0;
    auto panel = [this](const char16_t *name, bool horizontal, int size) {
        ui::Control *control = FindControl(name);
        if (!control)
            return;
        if (horizontal)
            control->SetFixedWidth(std::max(size, 0), false);
        else
            control->SetFixedHeight(std::max(size, 0), false);
        control->SetVisible(size > 0);
        control->Arrange();
    };
    panel(u"left_panel", true, r.left);
    panel(u"top_panel", false, r.top);
    // The selection's right edge belongs to the selection, so the panel starts one pixel after it:
    // 100 to 299 on a 1920 wide screen leaves 100 on the left and 1620 on the right. Without a
    // selection nothing is subtracted, and the panels cover the screen without a gap.
    panel(u"right_panel", true, screen_width_ - r.right - (has ? 1 : 0));
    panel(u"bottom_panel", false, screen_height_ - r.bottom - (has ? 1 : 0));

    Place(u"track_left_line", r.left, r.top, 1, h, has);
    Place(u"track_right_line", r.right, r.top, 1, h, has);
    Place(u"track_top_line", r.left, r.top, w, 1, has);
    Place(u"track_bottom_line", r.left, r.bottom, w, 1, has);

    // Nine pixels centred on the corner, four to each side.
    Place(u"track_topleft", r.left - 4, r.top - 4, 9, 9, has);
    Place(u"track_topright", r.right - 4, r.top - 4, 9, 9, has);
    Place(u"track_bottomleft", r.left - 4, r.bottom - 4, 9, 9, has);
    Place(u"track_bottomright", r.right - 4, r.bottom - 4, 9, 9, has);
    // At a side of 18 the middle handle would touch both corner handles; from 19 on there is at
    // least one free pixel.
    Place(u"track_left", r.left - 4, r.top + h / 2 - 4, 9, 9, has && h > 18);
    Place(u"track_right", r.right - 4, r.top + h / 2 - 4, 9, 9, has && h > 18);
    Place(u"track_top", r.left + w / 2 - 4, r.top - 4, 9, 9, has && w > 18);
    Place(u"track_bottom", r.left + w / 2 - 4, r.bottom - 4, 9, 9, has && w > 18);
    if (surface_)
        surface_->update();
}

// Also shows or hides the palette and sets it up for the tool, because its height is part of the
// result. That is why it is not const, and why UpdateToolbars calls it afresh for each placement.
CaptureRect CaptureWindow::GetToolbarRect()
{
    const CaptureRect s = ClipSelection(selection_);
    int H = toolbar_ ? std::max(toolbar_->GetMinHeight(), 0) : 0;
    if (palette_) {
        if (palette_shown_) {
            palette_->SetVisible(true);
            palette_->ShowRange(tool_ == CCaptureEdit::kToolMosaic || tool_ == CCaptureEdit::kToolBlur);
            H += palette_->GetLayoutHeight();
        } else {
            palette_->SetVisible(false);
        }
    }
    const int W = std::max(s.right - s.left, min_toolbar_width_);
    // Aligned with the selection's right edge, but not past the screen's left: a 400 wide bar for
    // a selection ending at 300 lies from 0 to 400.
    const int left = std::max(s.right - W, 0);
    int top = s.bottom + 8;
    // Below the selection, else above it, else inside at its bottom. With a screen 1080 high and H
    // = 40, a selection from 100 to 1060 puts the bar at 52; one from 0 to 1079 leaves no room
    // above (-48) and puts it at 1031.
    if (top + H + 4 > screen_height_) {
        top = s.top - H - 8;
        if (top < 0)
            top = s.bottom - H - 8;
    }
    return CaptureRect(left, top, left + W, top + H);
}

// 30 high with a gap of 4 above the selection, or 4 below its top edge when there is no room: a
// top of 20 gives -14, so 24. A bar that would pass the right screen edge is moved left until it
// ends there.
CaptureRect CaptureWindow::GetSendInfoBarRect() const
{
    const CaptureRect s = ClipSelection(selection_);
    int left = s.left;
    if (left + send_info_bar_width_ > screen_width_)
        left = screen_width_ - send_info_bar_width_;
    int top = s.top - 34;
    if (top < 0)
        top = s.top + 4;
    return CaptureRect(left, top, left + send_info_bar_width_, top + 30);
}

// Call it after every change of the phase, the selection or the tool, since it reads all three.
// Outside the selected phase the bars are hidden and their rectangles are not computed.
void CaptureWindow::UpdateToolbars(bool drawing)
{
    const bool visible = GetPhase() == kPhaseSelected;
    // A bar inside the selection gives way while a shape is drawn.
    auto place = [this, visible, drawing](ui::Control *bar, const std::function<CaptureRect()> &rectOf) {
        bool show = visible;
        if (visible) {
            const CaptureRect rect = rectOf();
            const CaptureRect s = ClipSelection(selection_);
            // Only the vertical position is compared, as a bar lies inside the selection just when
            // neither place outside had room. Its margins stay as they were until the next call
            // without drawing, which OnLButtonUp makes.
            if (drawing && rect.top > s.top && rect.bottom < s.bottom) {
                show = false;
            } else {
                bar->SetMargin(QMargins(rect.left, rect.top, 0, 0), false);
                bar->SetFixedWidth(rect.Width(), false);
                bar->SetFixedHeight(rect.Height(), false);
            }
        }
        bar->SetVisible(show);
        bar->Arrange();
    };
    if (ui::Control *toolbar = FindControl(u"toolbar"))
        place(toolbar, [this] { return GetToolbarRect(); });
    if (ui::Control *bar = FindControl(u"toolbar2"); bar && !send_info_text_.isEmpty())
        place(bar, [this] { return GetSendInfoBarRect(); });
}

// The tip is 75 x 40 and keeps 10 from the pointer, on the outer side of the edge being dragged.
// It changes sides where it would leave the screen: on a 1920 wide screen, a pointer at 1900 on
// the right edge would need 1985, so the tip starts at 1815.
CaptureRect CaptureWindow::GetSizeTipRect(const QPoint &cursor) const
{
    const int cx = cursor.x() - screen_left_;
    const int cy = cursor.y() - screen_top_;
    const CaptureRect s = ClipSelection(selection_);
    int x;
    if (cx < s.right - 3) {
        x = cx - 85;
        if (x < 0)
            x = cx + 10;
    } else {
        x = cx + 10;
        if (x + 75 > screen_width_)
            x = cx - 85;
    }
    int y;
    if (cy < s.bottom - 3) {
        y = cy - 50;
        if (y < 0)
            y = cy + 10;
    } else {
        y = cy + 10;
        if (y + 40 > screen_height_)
            y = cy - 50;
    }
    return CaptureRect(x, y, x + 75, y + 40);
}

// Both edges count, hence the + 1: 100 to 299 is 200 wide. The numbers are window units, not
// pixels of the saved picture.
QString CaptureWindow::SizeTipText() const
{
    const CaptureRect s = ClipSelection(selection_);
    return QStringLiteral("(%1*%2)").arg(s.right - s.left + 1).arg(s.bottom - s.top + 1);
}

void CaptureWindow::UpdateSizeTip()
{
    ui::Control *tip = FindControl(u"size_tip");
    if (!tip)
        return;
    // The pointer as the window last saw it, in desktop coordinates.
    const CaptureRect r = GetSizeTipRect(cursor_ + QPoint(screen_left_, screen_top_));
    tip->SetMargin(QMargins(r.left, r.top, 0, 0), false);
    tip->SetFixedWidth(75, false);
    tip->SetFixedHeight(40, false);
    if (ui::Control *size = FindControl(u"tip_size"))
        size->SetText(SizeTipText());
    tip->SetVisible(GetPhase() == kPhaseDragging);
    tip->Arrange();
}

// Changes selection_ without sorting or clipping it. The edge under the pointer may cross the
// opposite one, say left 200 and right 150, and go on following the pointer; sorting during the
// drag would swap the edge that mode refers to.
void CaptureWindow::ApplyDrag(int mode, int x, int y)
{
    switch (mode) {
    case kHitInside: {
        // A move is relative to the last position, so the caller may update last_x_ and last_y_
        // only afterwards.
        const int dx = x - last_x_;
        const int dy = y - last_y_;
        selection_.left += dx;
        selection_.right += dx;
        selection_.top += dy;
        selection_.bottom += dy;
        break;
    }
    case kHitLeft:
        selection_.left = x;
        break;
    case kHitRight:
        selection_.right = x;
        break;
    case kHitTop:
        selection_.top = y;
        break;
    case kHitBottom:
        selection_.bottom = y;
        break;
    case kHitTopRight:
        selection_.right = x;
        selection_.top = y;
        break;
    case kHitTopLeft:
        selection_.left = x;
        selection_.top = y;
        break;
    case kHitBottomRight:
        selection_.right = x;
        selection_.bottom = y;
        break;
    case kHitBottomLeft:
        selection_.left = x;
        selection_.bottom = y;
        break;
    default:
        break;
    }
}

// Without a visible toolbar the result is all zeros, which contains no point once the right and
// bottom edges are excluded.
CaptureRect CaptureWindow::ToolbarRectForSurface() const
{
    ui::Control *toolbar = FindControl(u"toolbar");
    if (!toolbar || !toolbar->IsVisible())
        return CaptureRect();
    return CaptureRect::FromOuter(toolbar->GetPosInWindow());
}

// Stores the press in last_x_ and last_y_ in every phase; the drag, the double click and Reset
// build on it.
ui::LRESULT CaptureWindow::OnLButtonDown(ui::UINT, ui::WPARAM, ui::LPARAM lParam, ui::BOOL &handled)
{
    const QPoint p = PointOf(lParam);
    cursor_ = p;
    last_x_ = p.x();
    last_y_ = p.y();
    bool started = false;
    handled = ui::FALSE;
    if (GetPhase() == kPhaseChoosing) {
        // Starts as a single point dragged by its bottom-right corner, so the pressed point stays
        // put and the other corner follows the pointer in any direction.
        selection_ = CaptureRect(p.x(), p.y(), p.x(), p.y());
        state_ = kHitBottomRight | kPhaseDragging;
        handled = ui::TRUE;
    } else if (GetPhase() == kPhaseSelected && tool_ > 0) {
        if (surface_) {
            // The clip goes first, because the surface checks the press against it and the
            // selection may have changed since the last shape.
            surface_->SetClip(selection_);
            const CaptureRect bar = ToolbarRectForSurface();
            started = surface_->BeginDrawing(p.x(), p.y(), bar);
            surface_->TrackMouse(p.x(), p.y(), bar);
        }
    } else if (GetPhase() == kPhaseSelected) {
        const int code = HitTest(ClipSelection(selection_), p.x(), p.y());
        SetCursorFor(code);
        if (code > 0) {
            // Mode and phase share one number, which works only while the hit codes leave the two
            // lowest bits clear. The UpdateToolbars call below then hides the bars for the length
            // of the drag.
            state_ = code | kPhaseDragging;
            handled = ui::TRUE;
        }
    }
    UpdateToolbars(started);
    return 0;
}

ui::LRESULT CaptureWindow::OnMouseMove(ui::UINT, ui::WPARAM, ui::LPARAM lParam, ui::BOOL &handled)
{
    const QPoint p = PointOf(lParam);
    cursor_ = p;
    handled = ui::FALSE;
    if (GetPhase() == kPhaseDragging) {
        // A repeated position changes nothing, so the layout work is skipped.
        if (p.x() != last_x_ || p.y() != last_y_) {
            // Clears the two phase bits and leaves the hit code stored by the press.
            const int mode = state_ & ~3;
            ApplyDrag(mode, p.x(), p.y());
            LayoutOverlay(selection_);
            UpdateSizeTip();
            SetCursorFor(mode);
            last_x_ = p.x();
            last_y_ = p.y();
        }
        handled = ui::TRUE;
    } else if (GetPhase() == kPhaseSelected) {
        if (tool_ == 0)
            SetCursorFor(HitTest(ClipSelection(selection_), p.x(), p.y()));
        else if (surface_)
            surface_->TrackMouse(p.x(), p.y(), ToolbarRectForSurface());
    }
    return 0;
}

ui::LRESULT CaptureWindow::OnLButtonUp(ui::UINT, ui::WPARAM, ui::LPARAM lParam, ui::BOOL &handled)
{
    const QPoint p = PointOf(lParam);
    cursor_ = p;
    handled = ui::FALSE;
    if (GetPhase() == kPhaseDragging) {
        // Sorted once at the end of the drag, so that the next one starts with left really on the
        // left.
        selection_ = selection_.Normalized();
        if (selection_.right > selection_.left || selection_.bottom > selection_.top) {
            state_ = kPhaseSelected;
            SetCursorFor(HitTest(ClipSelection(selection_), last_x_, last_y_));
            LayoutOverlay(selection_);
        } else {
            // A plain click without movement selects nothing; the user may press again.
            state_ = kPhaseChoosing;
            SetCursorFor(kHitNone);
        }
        UpdateSizeTip();
        handled = ui::TRUE;
    } else if (GetPhase() == kPhaseSelected) {
        if (surface_ && surface_->IsDrawing())
            surface_->FinishUnit(p.x(), p.y());
    }
    // Comes after the phase change, so the bars appear for a new selection and return after a
    // finished shape.
    UpdateToolbars(false);
    return 0;
}

int CaptureWindow::OptionTool(const QString &name)
{
    for (const auto &option : kToolOptions)
        if (name == QStringView(option.name))
            return option.tool;
    return 0;
}

// Choosing the current tool again folds the palette, and further repeats leave it folded; a
// different tool opens it. Tool 0 does not open it.
void CaptureWindow::SetTool(int tool)
{
    if (tool == tool_ && tool > 0) {
        palette_shown_ = false;
    } else {
        tool_ = tool;
        if (tool > 0)
            palette_shown_ = true;
    }
    if (surface_)
        surface_->SetTool(tool_);
    UpdateToolbars(false);
}

// The buttons' clicks are consumed with true, while the options' events return false after the
// tool is set.
bool CaptureWindow::OnEvent(ui::EventArgs *args)
{
    if (!args || !args->pSender)
        return false;
    const QString name = args->pSender->GetQName();
    switch (args->Type) {
    case ui::kEventClick:
        if (name == QLatin1String("send_btn")) {
            // Must precede Close, since OnFinalMessage reports the path stored here. The window
            // closes even if no file was written; the path is then empty and the capture is
            // reported as not done.
            CompleteCapture();
            Close(1);
            return true;
        }
        if (name == QLatin1String("cancel_btn")) {
            Close(1);
            return true;
        }
        if (name == QLatin1String("save_btn")) {
            // The window stays open here; OnSaveDialogDone closes it after a successful save.
            ShowSaveDialog();
            return true;
        }
        if (name == QLatin1String("undo_btn")) {
            if (surface_)
                surface_->Undo();
            return true;
        }
        if (name == QLatin1String("redo_btn")) {
            if (surface_)
                surface_->Redo();
            return true;
        }
        // Choosing the chosen tool again folds the palette away.
        if (const int tool = OptionTool(name); tool > 0) {
            if (auto *option = dynamic_cast<ui::Option *>(args->pSender); option && option->IsSelected())
                SetTool(tool);
        }
        return false;
    case ui::kEventSelect:
        // Brings the surface's clip up to the selection before the tool takes effect.
        if (surface_)
            surface_->SetClip(selection_);
        if (const int tool = OptionTool(name); tool > 0)
            SetTool(tool);
        return false;
    default:
        return false;
    }
}

// Drops the tool and every shape, and unselects the options so that the toolbar shows no tool as
// active. The palette flag is cleared last; the palette itself is hidden when GetToolbarRect next
// runs.
void CaptureWindow::ResetSelection()
{
    tool_ = 0;
    if (surface_)
        surface_->SetTool(0);
    UpdateToolbars(false);
    if (surface_)
        surface_->Clear();
    for (const auto &entry : kToolOptions) {
        if (auto *option = dynamic_cast<ui::Option *>(FindControl(entry.name)))
            option->Selected(false, false);
    }
    palette_shown_ = false;
}

// Back to choosing with the same frozen desktop. The phase is set before UpdateToolbars, which
// hides the bars by it, and the selection shrinks to one point, for which LayoutOverlay hides the
// frame and dims the whole screen.
void CaptureWindow::Reset()
{
    ResetSelection();
    state_ = kPhaseChoosing;
    UpdateToolbars(false);
    selection_ = CaptureRect(last_x_, last_y_, last_x_, last_y_);
    LayoutOverlay(selection_);
    SetCursorFor(kHitNone);
}

ui::LRESULT CaptureWindow::HandleMessage(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam)
{
    switch (uMsg) {
    case ui::WM_LBUTTONDBLCLK:
        // Tests the first press's position, as the second does not pass through OnLButtonDown.
        // HitTest returns kHitNone over the button row, so a fast double click there does not
        // complete the capture.
        if (state_ == kPhaseSelected && HitTest(ClipSelection(selection_), last_x_, last_y_) == kHitInside) {
            CompleteCapture();
            Close(1);
        }
        break;
    case ui::WM_KEYDOWN:
        if (static_cast<int>(wParam) == ui::VK_ESCAPE)
            Close(1);
        break;
    // During a drag neither branch applies, and the right button changes nothing.
    case ui::WM_RBUTTONUP:
        // The right button: leave when nothing is chosen, choose again otherwise.
        if (GetPhase() == kPhaseChoosing)
            Close(1);
        else if (GetPhase() == kPhaseSelected)
            Reset();
        break;
    default:
        break;
    }
    return ui::WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

// Takes the path and tells the launcher before the base class finishes the window. The path is
// empty after a cancel or a save to a file, which the launcher passes on as false.
void CaptureWindow::OnFinalMessage(ui::HWND hWnd)
{
    const std::u16string path = result_path_.toStdU16String();
    CaptureLauncher::GetInstance()->OnCaptureDone(path);
    ui::WindowImplBase::OnFinalMessage(hWnd);
}

} // namespace dvz_comp
