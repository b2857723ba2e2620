// CCaptureEdit: the transparent surface of the capture window on which the
// user draws. It turns pointer input into shapes (draw_unit.h) for the
// current tool, keeps the finished shapes in undo and redo lists, paints the
// frozen desktop and the shapes, prepares the filtered pictures the mosaic
// and blur strokes uncover, chooses the cursor and runs the text tool with
// its in-place box, CCaptureTextEdit.
//
// Coordinates are the window's (logical) ones; the desktop picture may hold
// more pixels (device pixel ratio). Shapes are drawn through a painter
// scaled by that ratio onto a picture of the desktop's size, so that what
// the user sees, the result crop and the filters all line up.
//
// Two caches keep a drag cheap however long the history is: the composite
// (every finished shape already painted, within the clip) and the effect
// snapshot (the picture as composed when an effect stroke began, filtered
// once per strength and effect). Any change of the history drops both.
//
// Threads: GUI thread only.
#pragma once

#include <im/capture/capture_geometry.h>
#include <im/capture/draw_unit.h>
#include <platform/kitbase/weakcallback.h>
#include <platform/ui/control.h>
#include <platform/ui/richedit.h>

#include <QCursor>
#include <QImage>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace dvz_comp {

class CColorPalette;

// The text box of the text tool: a rich edit over the dragged rectangle,
// framed 3 pixels outside it with a dotted line on white.
class CCaptureTextEdit : public ui::RichEdit
{
public:
    explicit CCaptureTextEdit(const CaptureRect &box, QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("CaptureTextEdit"); }
    CaptureRect GetBoxRect() const { return box_; }
    void SetFrameColor(const QColor &color) { frame_color_ = color; }

protected:
    void PaintBkColor(QPainter &painter) override;

private:
    CaptureRect box_;
    QColor frame_color_ = QColor(0x40, 0x9c, 0xf2);
};

class CCaptureEdit : public ui::Control, public kitbase::SupportWeakCallback
{
public:
    enum Tool {
        kToolNone = 0,
        kToolRectangle = 1,
        kToolEllipse = 2,
        kToolLine = 3,
        kToolArrow = 4,
        kToolText = 5,
        kToolBrush = 6,
        kToolMosaic = 7,
        kToolBlur = 8,
    };

    explicit CCaptureEdit(QWidget *parent = nullptr);
    ~CCaptureEdit() override;
    QString GetControlClass() const override { return QStringLiteral("CaptureEdit"); }

    void SetTool(int tool) { tool_ = tool; }
    int GetTool() const { return tool_; }
    void SetClip(const CaptureRect &clip) { clip_ = clip; }
    CaptureRect GetClip() const { return clip_; }
    void SetPalette(CColorPalette *palette) { palette_ = palette; }
    // The frozen desktop, and how many of its pixels one window unit covers.
    void SetBackground(const QImage &picture, qreal ratio);
    qreal GetRatio() const { return ratio_; }

    bool BeginDrawing(int x, int y, const CaptureRect &toolbar);
    void TrackMouse(int x, int y, const CaptureRect &toolbar);
    void FinishUnit(int x, int y);
    void Undo();
    void Redo();
    void Clear();
    void CommitText();
    // Paints every shape onto a picture of the desktop's size that holds the
    // desktop (the result, or the window's canvas).
    void DrawUnits(QImage &canvas);
    bool IsDrawing() const { return drawing_; }

    int UndoCount() const { return static_cast<int>(undo_.size()); }
    int RedoCount() const { return static_cast<int>(redo_.size()); }
    const DrawUnit *CurrentUnit() const { return current_draw_unit_.get(); }
    const std::vector<std::unique_ptr<DrawUnit>> &Units() const { return undo_; }
    bool HasCompositeCache() const { return !composite_.isNull(); }
    bool HasEffectSnapshot() const { return !snapshot_.isNull(); }
    CCaptureTextEdit *TextBox() const { return text_box_; }
    // The cursor last chosen for the pointer (tests read it).
    QCursor CurrentCursor() const { return cursor_; }
    // The device pixels of a rectangle of window units.
    static QRect PixelRect(const CaptureRect &r, qreal ratio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void CreateUnit(int x, int y);
    void MoveEndPoint(int x, int y);
    void UpdateCursor(int x, int y);
    void SetCursorShape(const QCursor &cursor);
    void DropCaches();
    // Undo and redo: the last shape of one list to the end of the other.
    void MoveLast(std::vector<std::unique_ptr<DrawUnit>> &from, std::vector<std::unique_ptr<DrawUnit>> &to);
    void RenderUnit(QPainter &painter, DrawUnit *unit, bool incremental);
    void MakeEffectSnapshot(const QImage &canvas, int effect, int strength);
    std::optional<QCursor> LoadCursorImage(const QString &name);

    std::vector<std::unique_ptr<DrawUnit>> undo_;
    std::vector<std::unique_ptr<DrawUnit>> redo_;
    std::unique_ptr<DrawUnit> current_draw_unit_;
    bool drawing_ = false;
    CaptureRect clip_;
    int tool_ = kToolNone;
    QPointer<CCaptureTextEdit> text_box_;
    CColorPalette *palette_ = nullptr;
    QImage background_;
    QImage canvas_;
    qreal ratio_ = 1.0;
    QImage composite_;
    QImage snapshot_;
    int snapshot_strength_ = 0;
    int snapshot_effect_ = 0;
    std::optional<QCursor> big_cursor_, mid_cursor_, small_cursor_;
    QCursor cursor_;
};

} // namespace dvz_comp
