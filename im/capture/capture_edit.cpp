/*
 * Draws shapes, effects and text over a desktop picture, inside the clip rectangle. BeginDrawing
 * makes a unit for the current tool, mouse moves drag its end point, and FinishUnit pushes it on
 * the undo list or, for text, puts up an edit box that CommitText later turns into a unit.
 * Painting composes the units in list order on canvas_. composite_ keeps the composed clip and
 * snapshot_ the filtered picture for effects, so a change of the undo list must go with
 * DropCaches. Units use widget coordinates; ratio_ converts them to picture pixels.
 */
#include <im/capture/capture_edit.h>
#include <im/capture/capture_filters.h>
#include <im/capture/color_palette.h>
#include <platform/ui/box.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/window.h>

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace dvz_comp {

namespace {
    // Pens wider than a pixel reach past the clip; the canvas is reset this
    // far around it before every paint.
    constexpr int kCanvasMargin = 40;
} // namespace

// The rectangle is kept because the widget itself is made larger and shifted; CommitText places
// the finished text by this one.
CCaptureTextEdit::CCaptureTextEdit(const CaptureRect &box, QWidget *parent)
    : ui::RichEdit(parent)
    , box_(box)
{
}

void CCaptureTextEdit::PaintBkColor(QPainter &painter)
{
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(frame_color_, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines just outside the given rectangle, so it is
    // shrunk by one to keep them inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

CCaptureEdit::CCaptureEdit(QWidget *parent)
    : ui::Control(parent)
{
}

CCaptureEdit::~CCaptureEdit() = default;

QRect CCaptureEdit::PixelRect(const CaptureRect &r, qreal ratio)
{
    // Whole percents, as the crop of the result counts them.
    const int scale = qRound(ratio * 100);
    // Both edges belong to the rectangle, hence the + 1. At a ratio of 1.5, left 10 and right 19
    // give x = 1500 / 100 = 15 and width 10 * 150 / 100 = 15. Fractions are cut off: at 1.25, left
    // 3 becomes 3.
    const CaptureRect n = r.Normalized();
    return QRect(n.left * scale / 100, n.top * scale / 100, (n.right - n.left + 1) * scale / 100,
        (n.bottom - n.top + 1) * scale / 100);
}

void CCaptureEdit::SetBackground(const QImage &picture, qreal ratio)
{
    background_ = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    canvas_ = background_.copy();
    // A ratio of zero or less would give empty pixel rectangles, so it falls back to 1.
    ratio_ = ratio > 0 ? ratio : 1.0;
    DropCaches();
    update();
}

bool CCaptureEdit::BeginDrawing(int x, int y, const CaptureRect &toolbar)
{
    // An open text box blocks new shapes until its text is committed, so there is one box at most.
    if (!clip_.ContainsExclusive(x, y) || text_box_)
        return false;
    if (toolbar.ContainsExclusive(x, y)) {
        SetCursorShape(Qt::ArrowCursor);
        return false;
    }
    // Has to precede CreateUnit, which clears it again when the tool draws nothing.
    drawing_ = true;
    CreateUnit(x, y);
    return true;
}

void CCaptureEdit::CreateUnit(int x, int y)
{
    current_draw_unit_.reset();
    const int strength = palette_ ? palette_->GetEffectStrength() : 1;
    std::unique_ptr<DrawUnit> unit;
    switch (tool_) {
    case kToolRectangle:
        unit = std::make_unique<DrawUnitRectangle>(x, y, clip_);
        break;
    case kToolEllipse:
        unit = std::make_unique<DrawUnitEllipse>(x, y, clip_);
        break;
    case kToolLine:
        unit = std::make_unique<DrawUnitLine>(x, y, clip_);
        break;
    case kToolArrow:
        unit = std::make_unique<DrawUnitArrow>(x, y, clip_);
        break;
    case kToolText:
        unit = std::make_unique<DrawUnitText>(
            x, y, clip_, palette_ ? palette_->GetColor() : kDefaultShapeColor, false);
        break;
    case kToolBrush:
        unit = std::make_unique<DrawUnitBrush>(x, y, clip_);
        break;
    case kToolMosaic:
    case kToolBlur:
        // An effect is a brush stroke that also carries an effect and a strength. Both are set
        // before the palette block below, which chooses the width by the strength.
        unit = std::make_unique<DrawUnitBrush>(x, y, clip_);
        unit->effect_ = tool_ == kToolMosaic ? DrawUnit::kEffectMosaic : DrawUnit::kEffectBlur;
        unit->effect_strength_ = strength;
        break;
    default:
        drawing_ = false;
        return;
    }
    // Without a palette every shape keeps its defaults (width 1).
    if (palette_) {
        unit->color_ = palette_->GetColor();
        // A strength above 0 takes the palette's effect width, otherwise the pen width applies.
        unit->width_ = unit->effect_strength_ <= 0 ? palette_->GetPenWidth() : palette_->GetEffectWidth();
    }
    current_draw_unit_ = std::move(unit);
}

void CCaptureEdit::TrackMouse(int x, int y, const CaptureRect &toolbar)
{
    // A drag in progress ignores the toolbar, so a stroke can pass under it without stopping.
    if (drawing_) {
        MoveEndPoint(x, y);
    } else if (toolbar.ContainsExclusive(x, y)) {
        SetCursorShape(Qt::ArrowCursor);
        return;
    }
    UpdateCursor(x, y);
}

void CCaptureEdit::MoveEndPoint(int x, int y)
{
    if (!current_draw_unit_)
        return;
    // Keeps the end point within the clip while the mouse is outside it.
    const QPoint p = clip_.Normalized().Clamp(x, y);
    current_draw_unit_->SetEndPoint(p.x(), p.y());
    update();
}

void CCaptureEdit::FinishUnit(int x, int y)
{
    // composite_ may already contain the unfinished shape, so both images go and the next paint
    // starts from undo_ alone.
    DropCaches();
    if (current_draw_unit_) {
        const QPoint p = clip_.Normalized().Clamp(x, y);
        current_draw_unit_->SetEndPoint(p.x(), p.y());
        if (tool_ == kToolText) {
            const CaptureRect r
                = CaptureRect(current_draw_unit_->start_x_, current_draw_unit_->start_y_, p.x(), p.y())
                      .Normalized();
            // For text the drag only marks out the box; the unit is dropped here and CommitText
            // makes the one that is kept.
            current_draw_unit_.reset();
            auto *parent = dynamic_cast<ui::Box *>(parentWidget());
            // A drag of 5 or less in either direction counts as a click and opens no box.
            if (r.Width() > 5 && r.Height() > 5 && parent) {
                auto *box = new CCaptureTextEdit(r);
                box->SetFloat(true);
                box->SetAttribute(QStringLiteral("multiline"), QStringLiteral("true"));
                box->SetAttribute(QStringLiteral("returnmsgwantctrl"), QStringLiteral("true"));
                box->SetAttribute(QStringLiteral("align"), QStringLiteral("left"));
                // Typed text looks as it will in the picture: the finished
                // shape's face and size, in the chosen colour.
                box->SetAttribute(QStringLiteral("textpadding"), QStringLiteral("3,3,3,3"));
                const ColorRef color = palette_ ? palette_->GetColor() : kDefaultShapeColor;
                box->SetTextColor(ToQColor(color).name(QColor::HexArgb));
                box->SetFrameColor(ToQColor(color));
                const QPoint origin = mapTo(parent, QPoint(0, 0));
                // The box is a child of the parent, so its margin adds this control's origin
                // there. It grows by 3 on each side to make room for the padding: with origin 0,
                // left 100 and width 200 it starts at 97 and is 206 wide, so the text area still
                // starts at 100.
                box->SetFixedWidth(r.Width() + 6, false);
                box->SetFixedHeight(r.Height() + 6, false);
                box->SetMargin(QMargins(origin.x() + r.left - 3, origin.y() + r.top - 3, 0, 0), false);
                parent->Add(box);
                if (QWidget *edit = box->GetEditWidget())
                    edit->setFont(DrawUnitText::TextFont(18));
                box->SetVisible(true);
                box->raise();
                box->SetFocusToEdit();
                text_box_ = box;
            }
        } else {
            undo_.push_back(std::move(current_draw_unit_));
            // A new shape ends the redo chain; otherwise Redo could put older, undone shapes on
            // top of it.
            redo_.clear();
        }
    }
    drawing_ = false;
    update();
}

void CCaptureEdit::CommitText()
{
    if (!text_box_)
        return;
    const QString text = QString::fromStdU16String(text_box_->GetText());
    const ColorRef color = palette_ ? palette_->GetColor() : kDefaultShapeColor;
    const CaptureRect r = text_box_->GetBoxRect();
    auto unit = std::make_unique<DrawUnitText>(r.left, r.top, clip_, color, true);
    unit->SetEndPoint(r.right, r.bottom);
    unit->SetText(text);
    DropCaches();
    undo_.push_back(std::move(unit));
    redo_.clear();
    current_draw_unit_.reset();
    drawing_ = false;
    update();
    CCaptureTextEdit *box = text_box_;
    // Cleared before the box is removed, so code that runs during the removal, such as a focus
    // change, finds no open box and a nested CommitText returns at once.
    text_box_ = nullptr;
    if (auto *parent = dynamic_cast<ui::Box *>(box->parentWidget()))
        parent->Remove(box);
    else
        ui::Window::DeleteWidgetSafely(box);
    // The keyboard focus was in the removed box; this control takes it back.
    SetFocus();
}

// Hands the newest unit from one list to the other, ownership included. With undo_ {A, B} and
// redo_ empty, Undo leaves {A} and {B}, and Redo restores {A, B}. An empty source changes nothing
// and keeps the caches.
void CCaptureEdit::MoveLast(
    std::vector<std::unique_ptr<DrawUnit>> &from, std::vector<std::unique_ptr<DrawUnit>> &to)
{
    if (from.empty())
        return;
    DropCaches();
    to.push_back(std::move(from.back()));
    from.pop_back();
    update();
}

void CCaptureEdit::Undo()
{
    MoveLast(undo_, redo_);
}

void CCaptureEdit::Redo()
{
    MoveLast(redo_, undo_);
}

void CCaptureEdit::Clear()
{
    undo_.clear();
    redo_.clear();
    // The shape in progress goes too: nothing may keep drawing after a reset.
    current_draw_unit_.reset();
    drawing_ = false;
    tool_ = kToolNone;
    DropCaches();
    update();
}

// Null is the sign to rebuild. The stored strength and effect stay, but DrawUnits does not trust
// them while snapshot_ is null.
void CCaptureEdit::DropCaches()
{
    composite_ = QImage();
    snapshot_ = QImage();
}

void CCaptureEdit::RenderUnit(QPainter &painter, DrawUnit *unit, bool incremental)
{
    painter.setPen(QPen(ToQColor(unit->color_), unit->width_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    unit->Render(painter, snapshot_.isNull() ? nullptr : &snapshot_, incremental);
}

void CCaptureEdit::MakeEffectSnapshot(const QImage &canvas, int effect, int strength)
{
    // Emptied first, so that an empty clip, a strength of 0 or a failed blur leaves null and units
    // get no snapshot.
    snapshot_ = QImage();
    const QRect clipPx = PixelRect(clip_, ratio_) & canvas.rect();
    if (clipPx.isEmpty() || strength <= 0)
        return;
    if (effect == DrawUnit::kEffectMosaic) {
        // The blocks line up with the desktop picture's own grid.
        const int block = 3 * strength;
        // Rounds the start down to a block edge. With strength 5 the block is 15, so a clip
        // starting at 100 gives 100 / 15 * 15 = 90, and the clip begins 10 pixels into the copied
        // area.
        const QRect area(
            QPoint(clipPx.left() / block * block, clipPx.top() / block * block), clipPx.bottomRight());
        // The desktop and what is drawn on it are opaque, so the premultiplied
        // bytes are the plain ones the filters expect.
        QImage picture = canvas.copy(area);
        Mosaic(picture.width(), picture.height(), clipPx.left() - area.left(), clipPx.top() - area.top(),
            clipPx.right() - area.left(), clipPx.bottom() - area.top(), picture.bits(), block, block,
            strength > 9);
        // The offset records where the cut-out lies on the canvas, since its own pixels count from
        // 0.
        picture.setOffset(area.topLeft());
        snapshot_ = picture;
    } else {
        // Only the clip and what its blur reaches into are filtered.
        const int reach = static_cast<int>(std::ceil(3.0 * strength)) + 1;
        const QRect area = clipPx.adjusted(-reach, -reach, reach, reach) & canvas.rect();
        QImage picture = canvas.copy(area);
        if (!GaussianBlurImage(picture, static_cast<float>(strength), GetSimdLevel() > 1))
            return;
        picture.setOffset(area.topLeft());
        snapshot_ = picture;
    }
    snapshot_strength_ = strength;
    snapshot_effect_ = effect;
}

// With a composite the finished units are not drawn again: it is copied in and only the current
// unit is added. Without one, all of undo_ is drawn and the result saved for the next paint.
void CCaptureEdit::DrawUnits(QImage &canvas)
{
    if (canvas.isNull())
        return;
    const QRect clipPx = PixelRect(clip_, ratio_) & canvas.rect();
    auto painter = std::make_unique<QPainter>(&canvas);
    auto beginScaled = [&] {
        painter = std::make_unique<QPainter>(&canvas);
        painter->scale(ratio_, ratio_);
    };
    // The snapshot reads the canvas as composed so far.
    auto snapshotNow = [&](int effect, int strength) {
        // Qt allows one active painter per image, so this one ends before the canvas is read. The
        // new painter starts with a fresh state and has to be scaled again.
        painter.reset();
        MakeEffectSnapshot(canvas, effect, strength);
        beginScaled();
    };
    auto copyComposite = [&] {
        painter.reset();
        composite_ = canvas.copy(clipPx);
        composite_.setOffset(clipPx.topLeft());
        beginScaled();
    };

    if (!composite_.isNull()) {
        // Source mode replaces the pixels instead of blending them. The image is in picture
        // pixels, so it is drawn before the scale is set.
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(composite_.offset(), composite_);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->scale(ratio_, ratio_);
    } else {
        painter->scale(ratio_, ratio_);
        for (const auto &unit : undo_) {
            const bool keyDiffers
                = unit->effect_strength_ != snapshot_strength_ || unit->effect_ != snapshot_effect_;
            if (snapshot_.isNull() || keyDiffers) {
                // Recorded for plain shapes too, which ends the reuse of an older snapshot. For
                // mosaic, mosaic, arrow, mosaic at one strength, the second unit shares the first
                // one's snapshot, while the last gets a new one that includes the arrow.
                snapshot_strength_ = unit->effect_strength_;
                snapshot_effect_ = unit->effect_;
                if (unit->effect_ != DrawUnit::kEffectNone)
                    snapshotNow(unit->effect_, unit->effect_strength_);
            }
            RenderUnit(*painter, unit.get(), false);
        }
        if (!undo_.empty())
            copyComposite();
    }
    if (DrawUnit *unit = current_draw_unit_.get()) {
        const bool valid = !snapshot_.isNull() && snapshot_strength_ == unit->effect_strength_
            && snapshot_effect_ == unit->effect_;
        bool rebuilt = false;
        if (!valid) {
            snapshot_strength_ = unit->effect_strength_;
            snapshot_effect_ = unit->effect_;
            if (unit->effect_ != DrawUnit::kEffectNone)
                snapshotNow(unit->effect_, unit->effect_strength_);
            rebuilt = true;
        }
        // After a rebuild the unit is drawn in full; incremental drawing is asked for only while
        // the snapshot was still valid.
        RenderUnit(*painter, unit, !rebuilt);
        // Saved with the unfinished unit in it, so the next paint continues from what this one
        // drew.
        if (unit->drawn_)
            copyComposite();
    }
}

void CCaptureEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (background_.isNull())
        return;
    painter.drawImage(QRectF(rect()), background_);
    if (undo_.empty() && !current_draw_unit_)
        return;
    const QRect clipPx = PixelRect(clip_, ratio_) & background_.rect();
    if (clipPx.isEmpty())
        return;
    // Back to the bare desktop around the clip, then the shapes.
    const QRect reset
        = clipPx.adjusted(-kCanvasMargin, -kCanvasMargin, kCanvasMargin, kCanvasMargin) & background_.rect();
    {
        QPainter reseter(&canvas_);
        reseter.setCompositionMode(QPainter::CompositionMode_Source);
        // Wipes what the last paint left; without it a shape being dragged would leave its earlier
        // positions behind.
        reseter.drawImage(reset.topLeft(), background_, reset);
    }
    DrawUnits(canvas_);
    const CaptureRect c = clip_.Normalized();
    // Source and target differ in size by the ratio: at 1.5, a clip from 10 to 19 is 10 wide on
    // the widget and 15 in the canvas.
    painter.drawImage(
        QRectF(QPointF(c.left, c.top), QSizeF(c.Width() + 1, c.Height() + 1)), canvas_, QRectF(clipPx));
}

std::optional<QCursor> CCaptureEdit::LoadCursorImage(const QString &name)
{
    const QString path = ui::GlobalManager::ResourceRoot() + QStringLiteral("capture_image/") + name;
    QPixmap pixmap(path);
    if (pixmap.isNull())
        return std::nullopt;
    // The hot spot is the middle of the image, so the stroke is centred on the pointer.
    return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}

void CCaptureEdit::UpdateCursor(int x, int y)
{
    QCursor cursor(Qt::ArrowCursor);
    if (clip_.Normalized().ContainsExclusive(x, y)) {
        if (tool_ == kToolText && text_box_) {
            cursor = text_box_->GetBoxRect().ContainsExclusive(x, y) ? QCursor(Qt::IBeamCursor)
                                                                     : QCursor(Qt::CrossCursor);
        } else if (tool_ == kToolMosaic || tool_ == kToolBlur) {
            // Up to 10 uses the small image and exactly 30 the big one; every other width, and the
            // 20 assumed without a palette, uses the middle one.
            const int width = palette_ ? palette_->GetStoredEffectWidth() : 20;
            std::optional<QCursor> *slot = &mid_cursor_;
            QString file = QStringLiteral("blur_cur_mid.png");
            if (width <= 10) {
                slot = &small_cursor_;
                file = QStringLiteral("blur_cur_small.png");
            } else if (width == 30) {
                slot = &big_cursor_;
                file = QStringLiteral("blur_cur_big.png");
            }
            // Loaded on first use and then kept. If the file is missing the slot stays empty, a
            // cross is shown and the next call tries again.
            if (!*slot)
                *slot = LoadCursorImage(file);
            cursor = *slot ? **slot : QCursor(Qt::CrossCursor);
        } else {
            cursor = QCursor(Qt::CrossCursor);
        }
    }
    SetCursorShape(cursor);
}

// The cursor is set on the host window's widget, not on this control; cursor_ is stored even when
// there is no window yet.
void CCaptureEdit::SetCursorShape(const QCursor &cursor)
{
    cursor_ = cursor;
    if (ui::Window *window = GetWindow()) {
        if (QWidget *host = window->GetHWND())
            host->setCursor(cursor);
    }
}

} // namespace dvz_comp
