// CRoundProgressBar: a value within a range drawn as a round figure: a grey
// disc, a sector that grows clockwise from the start angle, an inner white
// disc that turns the sector into a ring, and a centred text (by default the
// percentage). Every paint builds the figure in an off-screen image of the
// widget's smaller side and copies it once; a widget that is not square
// shows the figure at its top-left corner.
//
// Every setter keeps minimum <= maximum (a reversed pair is swapped) and the
// value inside the range. A range of zero width paints no sector and shows
// the value as 0 percent.
//
// GUI thread only.
#pragma once

#include <QGradientStops>
#include <QWidget>

class CRoundProgressBar : public QWidget
{
    Q_OBJECT
public:
    enum PaintStyle { Ring = 0, Sector = 1, Outline = 2 };

    explicit CRoundProgressBar(QWidget *parent = nullptr);

    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    double value() const { return m_value; }
    double startAngle() const { return m_startAngle; }
    int textDecimals() const { return m_decimals; }
    QString textFormat() const { return m_format; }

    void setPaintStyle(PaintStyle style);
    void setStartAngle(double degrees);
    void setBasePenWidth(double width);
    void setArcPenWidth(double width);
    void setGradientStops(const QGradientStops &stops);
    void setTextFormat(const QString &format);
    void clearTextFormat();
    void setTextDecimals(int count);

    // The centre text for a value, with the current format and decimals.
    virtual QString labelForValue(double value) const;
    // The inner disc of a figure of side `outerSize`.
    virtual void innerGeometry(
        const QRectF &baseRect, double outerSize, QRectF &innerRect, double &innerSize) const;
    // The pixel size of the centre text in an inner disc of innerSize.
    int labelPixelSize(double innerSize) const;

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

public slots:
    void setRange(double min, double max);
    void setMinimum(double min);
    void setMaximum(double max);
    void setValue(double value);
    void setValue(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    virtual void paintBackdrop(QPainter &painter, const QRectF &rect);
    virtual void paintBase(QPainter &painter, const QRectF &baseRect);
    virtual void paintValue(QPainter &painter, const QRectF &baseRect, double value, double arcLength);
    virtual void paintInnerDisc(QPainter &painter, const QRectF &innerRect);
    virtual void paintLabel(QPainter &painter, const QRectF &innerRect, double innerSize, double value);
    virtual void onTextFormatChanged();

private:
    void afterRangeChange();
    void rebuildGradient();
    double fraction(double value) const;

    double m_min = 0;
    double m_max = 100;
    double m_value = 25;
    double m_startAngle = 90;
    PaintStyle m_style = Ring;
    double m_basePenWidth = 1;
    double m_arcPenWidth = 1;
    QGradientStops m_stops;
    bool m_gradientDirty = false;
    QString m_format = QStringLiteral("%p%");
    int m_decimals = 1;
    int m_formatFlags = 2;
};
