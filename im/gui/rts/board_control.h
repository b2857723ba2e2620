// ui::BoardControl: the drawing surface of the whiteboard window ("BoardBox"
// in layouts). The user draws black freehand strokes with the mouse; the
// peer's strokes appear as their steps arrive. Every own step is reported to
// the owner's draw callback as a ui::DrawOpInfo relative to the board's size.
//
// Painting goes through a cached picture: strokes in progress add only their
// new segments, finished peer strokes go in once, and the picture is rebuilt
// from the stroke lists only after an undo, a clear or a change of what is
// shown (show type 0 all, 1 own strokes, 2 the peer's). While only own
// strokes are shown, new peer strokes wait and appear when shown again.
//
// The board's mouse events are raised as toolkit events (window client
// coordinates) for the owner, which passes them back to OnLButtonDown,
// OnMouseMove and OnLButtonUp.
//
// Threads: GUI thread only.
#pragma once

#include <im/gui/rts/draw_base_tool.h>
#include <im/gui/rts/draw_op_info.h>
#include <platform/kitbase/weakcallback.h>
#include <platform/ui/box.h>

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class BoardControl : public Box, public kitbase::SupportWeakCallback
{
public:
    using DrawCallback = std::function<void(const DrawOpInfo &)>;
    enum Kind { kAll = 0, kOwn = 1, kPeer = 2 };

    explicit BoardControl(QWidget *parent = nullptr);
    ~BoardControl() override;
    QString GetControlClass() const override { return QStringLiteral("BoardBox"); }

    void SetDrawCallback(const DrawCallback &callback) { m_drawCallback = callback; }

    // Window client coordinates.
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);

    bool MyUndo();
    bool OtherUndo();
    void ReleaseAllDrawUnits(int kind);
    void OnRecvDrawInfos(const std::vector<DrawOpInfo> &items);
    void SetShowType(int type);
    int GetShowType() const { return m_showType; }

    // What the board holds (tests and the window's status).
    size_t OwnStrokeCount() const { return m_own.size(); }
    size_t UndoneStrokeCount() const { return m_undone.size(); }
    size_t PeerStrokeCount() const { return m_peer.size() + m_newPeer.size(); }
    size_t WaitingPeerStrokeCount() const { return m_newPeer.size(); }
    bool IsDrawing() const { return m_drawing; }
    bool HasCachedPicture() const { return !m_cache.isNull(); }
    // The picture as painted last (null before the first paint).
    QImage CachedPicture() const { return m_cache; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    using Strokes = std::vector<std::unique_ptr<DrawBaseTool>>;

    QRect BoardRect() const;
    void Report(int op, double x, double y);
    void ReportPoint(int op, const QPoint &boardPoint);
    QPoint BoardPointOf(const DrawOpInfo &info) const;
    void PaintBoard(QPainter &target);
    static void RenderStroke(QPainter &painter, DrawBaseTool &stroke, bool incremental);

    DrawCallback m_drawCallback;
    Strokes m_own;
    Strokes m_peer;
    Strokes m_newPeer;
    Strokes m_undone;
    std::unique_ptr<DrawSinglePen> m_ownInProgress;
    std::unique_ptr<DrawSinglePen> m_peerInProgress;
    bool m_drawing = false;
    QImage m_cache;
    int m_showType = 0;
};

} // namespace ui
