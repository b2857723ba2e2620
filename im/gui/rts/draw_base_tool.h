// ui::DrawBaseTool: one drawn item of the whiteboard; ui::DrawSinglePen: a
// freehand stroke, the only kind there is.
//
// A stroke keeps its points in board pixels and remembers how many of them
// its last Render covered, so that a stroke still being drawn adds only its
// new segments to the board's cached picture. A stroke takes at most
// kMaxStrokePoints points; later ones are refused like a repeated point.
//
// Threads: GUI thread only.
#pragma once

#include <QColor>
#include <QPoint>

#include <vector>

class QPainter;

namespace ui {

class DrawBaseTool
{
public:
    DrawBaseTool(int x, int y);
    virtual ~DrawBaseTool() = default;
    // Keeps the point as the last one; false when the tool refuses it.
    virtual bool AddPoint(int x, int y);
    virtual void ResetDrawnCount() { }
    // Draws the item with the pen the caller selected; incremental draws
    // only what the last Render left out.
    virtual void Render(QPainter &painter, bool incremental) = 0;

    int GetPenWidth() const { return m_penWidth; }
    QColor GetColor() const { return m_color; }

protected:
    QPoint m_start;
    QPoint m_last;
    int m_penWidth = 2;
    QColor m_color = Qt::black;
};

class DrawSinglePen : public DrawBaseTool
{
public:
    static constexpr size_t kMaxStrokePoints = 20000;

    DrawSinglePen(int x, int y);
    bool AddPoint(int x, int y) override;
    void ResetDrawnCount() override { m_drawnCount = 0; }
    void Render(QPainter &painter, bool incremental) override;

    const std::vector<QPoint> &GetPoints() const { return m_points; }
    size_t GetDrawnCount() const { return m_drawnCount; }

private:
    std::vector<QPoint> m_points;
    size_t m_drawnCount = 0;
};

} // namespace ui
