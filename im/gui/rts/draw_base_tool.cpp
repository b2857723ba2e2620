#include <im/gui/rts/draw_base_tool.h>

#include <QPainter>

namespace ui {

DrawBaseTool::DrawBaseTool(int x, int y)
    : m_start(x, y)
    , m_last(x, y)
{
}

bool DrawBaseTool::AddPoint(int x, int y)
{
    m_last = QPoint(x, y);
    return true;
}

DrawSinglePen::DrawSinglePen(int x, int y)
    : DrawBaseTool(x, y)
    , m_points {QPoint(x, y)}
{
}

bool DrawSinglePen::AddPoint(int x, int y)
{
    const QPoint point(x, y);
    if (point == m_points.back() || m_points.size() >= kMaxStrokePoints)
        return false;
    m_points.push_back(point);
    DrawBaseTool::AddPoint(x, y);
    return true;
}

void DrawSinglePen::Render(QPainter &painter, bool incremental)
{
    size_t first = incremental ? m_drawnCount : 0;
    if (first == 0 && m_points.size() == 1) {
        // A click without movement still leaves a dot.
        painter.drawPoint(m_points.front());
        first = 1;
    }
    for (size_t i = std::max<size_t>(first, 1); i < m_points.size(); ++i)
        painter.drawLine(m_points[i - 1], m_points[i]);
    m_drawnCount = m_points.size();
}

} // namespace ui
