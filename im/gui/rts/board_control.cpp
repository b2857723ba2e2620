/*
 * Collects the strokes of two people and paints them through one picture, m_cache. An own stroke
 * runs from OnLButtonDown through OnMouseMove to OnLButtonUp and is reported step by step as
 * fractions of the board; OnRecvDrawInfos builds the peer's strokes from the same kind of steps. A
 * finished stroke moves from its in-progress pointer to a list, and PaintBoard brings the picture
 * up to date. Whatever removes strokes must drop m_cache, since painted pixels cannot be taken out
 * singly.
 */
#include <im/gui/rts/board_control.h>

#include <QMouseEvent>
#include <QPainter>

namespace ui {

BoardControl::BoardControl(QWidget *parent)
    : Box(parent)
{
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(false);
}

BoardControl::~BoardControl()
{
    ReleaseAllDrawUnits(kAll);
}

QRect BoardControl::BoardRect() const
{
    return GetPosInWindow();
}

void BoardControl::Report(int op, double x, double y)
{
    if (!m_drawCallback)
        return;
    DrawOpInfo info;
    info.op = op;
    info.x = float(x);
    info.y = float(y);
    m_drawCallback(info);
}

void BoardControl::ReportPoint(int op, const QPoint &boardPoint)
{
    const QRect board = BoardRect();
    if (board.width() <= 0 || board.height() <= 0)
        return;
    // Point (200, 100) on an 800 x 400 board is sent as (0.25, 0.25), so a board of another size
    // can place it. An empty board would divide by zero and has returned above.
    Report(op, double(boardPoint.x()) / board.width(), double(boardPoint.y()) / board.height());
}

QPoint BoardControl::BoardPointOf(const DrawOpInfo &info) const
{
    const QRect board = BoardRect();
    return QPoint(int(float(board.width()) * info.x), int(float(board.height()) * info.y));
}

void BoardControl::OnLButtonDown(int x, int y)
{
    const QRect board = BoardRect();
    // Only the start is held to the board; later points are not checked here and can give
    // fractions below 0 or above 1.
    if (!board.contains(x, y))
        return;
    m_drawing = true;
    const QPoint point(x - board.left(), y - board.top());
    m_ownInProgress = std::make_unique<DrawSinglePen>(point.x(), point.y());
    ReportPoint(DrawOpInfo::kStart, point);
}

void BoardControl::OnMouseMove(int x, int y)
{
    if (!m_drawing || !m_ownInProgress)
        return;
    const QRect board = BoardRect();
    const QPoint point(x - board.left(), y - board.top());
    // A point the stroke refuses is neither painted nor sent.
    if (!m_ownInProgress->AddPoint(point.x(), point.y()))
        return;
    Invalidate();
    ReportPoint(DrawOpInfo::kPoint, point);
}

void BoardControl::OnLButtonUp(int x, int y)
{
    if (!m_drawing || !m_ownInProgress)
        return;
    const QRect board = BoardRect();
    const QPoint point(x - board.left(), y - board.top());
    m_ownInProgress->AddPoint(point.x(), point.y());
    // Segments added since the last paint go into the picture now: a
    // finished stroke is painted whole again only when the picture is rebuilt.
    if (!m_cache.isNull() && (m_showType == 0 || m_showType == 1)) {
        QPainter painter(&m_cache);
        RenderStroke(painter, *m_ownInProgress, true);
    }
    m_own.push_back(std::move(m_ownInProgress));
    // A new stroke ends what undo took back: it cannot come back any more.
    m_undone.clear();
    m_drawing = false;
    Invalidate();
    ReportPoint(DrawOpInfo::kEnd, point);
}

bool BoardControl::MyUndo()
{
    if (m_own.empty())
        return false;
    m_cache = QImage();
    m_undone.push_back(std::move(m_own.back()));
    m_own.pop_back();
    Invalidate();
    Report(DrawOpInfo::kUndo, 0, 0);
    return true;
}

bool BoardControl::OtherUndo()
{
    if (m_peer.empty() && m_newPeer.empty())
        return false;
    m_cache = QImage();
    // m_newPeer holds strokes that finished after those in m_peer, so the newest is taken from
    // there first. A stroke in progress is not undone.
    Strokes &from = m_newPeer.empty() ? m_peer : m_newPeer;
    from.pop_back();
    // The picture is rebuilt: strokes in progress are drawn whole again.
    if (m_peerInProgress)
        m_peerInProgress->ResetDrawnCount();
    if (m_ownInProgress)
        m_ownInProgress->ResetDrawnCount();
    Invalidate();
    return true;
}

void BoardControl::ReleaseAllDrawUnits(int kind)
{
    if (kind == kAll || kind == kOwn) {
        m_own.clear();
        m_undone.clear();
        m_ownInProgress.reset();
        // Ends a press still going on: later moves are ignored until the next button press.
        m_drawing = false;
    }
    if (kind == kAll || kind == kPeer) {
        m_peer.clear();
        m_newPeer.clear();
        m_peerInProgress.reset();
    }
    m_cache = QImage();
}

void BoardControl::OnRecvDrawInfos(const std::vector<DrawOpInfo> &items)
{
    bool changed = false;
    for (const DrawOpInfo &item : items) {
        const QPoint point = BoardPointOf(item);
        switch (item.op) {
        case DrawOpInfo::kStart:
            // A start without an end before it closes the open stroke, which is kept rather than
            // lost.
            if (m_peerInProgress)
                m_newPeer.push_back(std::move(m_peerInProgress));
            m_peerInProgress = std::make_unique<DrawSinglePen>(point.x(), point.y());
            changed = true;
            break;
        case DrawOpInfo::kPoint:
            // Without a start there is no stroke to extend, and the step is dropped.
            if (m_peerInProgress && m_peerInProgress->AddPoint(point.x(), point.y()))
                changed = true;
            break;
        case DrawOpInfo::kEnd:
            if (m_peerInProgress) {
                m_peerInProgress->AddPoint(point.x(), point.y());
                m_newPeer.push_back(std::move(m_peerInProgress));
                changed = true;
            }
            break;
        case DrawOpInfo::kUndo:
            OtherUndo();
            changed = true;
            break;
        case DrawOpInfo::kClear:
            ReleaseAllDrawUnits(kAll);
            // A clear is answered, but kClearDone is not, so two boards do not reply to each other
            // without end.
            Report(DrawOpInfo::kClearDone, 0, 0);
            changed = true;
            break;
        case DrawOpInfo::kClearDone:
            ReleaseAllDrawUnits(kPeer);
            changed = true;
            break;
        default:
            break;
        }
    }
    if (changed)
        Invalidate();
}

void BoardControl::SetShowType(int type)
{
    if (type == m_showType)
        return;
    m_showType = type;
    // The picture holds strokes of the old type, which go only by painting it anew.
    m_cache = QImage();
    Invalidate();
}

void BoardControl::RenderStroke(QPainter &painter, DrawBaseTool &stroke, bool incremental)
{
    painter.setPen(QPen(stroke.GetColor(), stroke.GetPenWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    stroke.Render(painter, incremental);
}

void BoardControl::PaintBoard(QPainter &target)
{
    const QSize size = this->size();
    if (size.isEmpty())
        return;
    const bool fresh = m_cache.isNull();
    if (fresh) {
        m_cache = QImage(size, QImage::Format_RGB32);
        m_cache.fill(Qt::white);
    }
    const bool showPeer = m_showType == 0 || m_showType == 2;
    const bool showOwn = m_showType == 0 || m_showType == 1;
    {
        QPainter painter(&m_cache);
        // A kept picture already has the finished strokes, so the lists are walked only for a new
        // one.
        if (fresh && showPeer)
            for (auto &stroke : m_peer)
                RenderStroke(painter, *stroke, false);
        if (fresh && showOwn)
            for (auto &stroke : m_own)
                RenderStroke(painter, *stroke, false);
        if (showPeer) {
            // These follow the strokes of m_peer, which keeps the order, and are moved there so
            // that later paints skip them. With the peer hidden they stay waiting in m_newPeer.
            for (auto &stroke : m_newPeer) {
                RenderStroke(painter, *stroke, false);
                m_peer.push_back(std::move(stroke));
            }
            m_newPeer.clear();
            if (m_peerInProgress)
                RenderStroke(painter, *m_peerInProgress, true);
        }
        if (showOwn && m_ownInProgress)
            RenderStroke(painter, *m_ownInProgress, true);
    }
    target.drawImage(QPoint(0, 0), m_cache);
}

void BoardControl::paintEvent(QPaintEvent *event)
{
    Box::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(event->rect());
    PaintBoard(painter);
}

void BoardControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return Box::mousePressEvent(event);
    // With the board at (10, 40) in the window, (5, 5) in the control is raised as (15, 45);
    // OnLButtonDown subtracts the corner again.
    FireEvent(kEventMouseButtonDown, 0, 0, BoardRect().topLeft() + event->pos());
}

void BoardControl::mouseMoveEvent(QMouseEvent *event)
{
    // Qt keeps sending moves and the release here while the button is held, even outside the
    // control, so a stroke can end there.
    FireEvent(kEventMouseMove, 0, 0, BoardRect().topLeft() + event->pos());
}

void BoardControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return Box::mouseReleaseEvent(event);
    FireEvent(kEventMouseButtonUp, 0, 0, BoardRect().topLeft() + event->pos());
}

} // namespace ui
