/*
 * Paints a round day number by replacing the label's whole style sheet at each change, so the last
 * look set is the one seen. Selection, mark and lock are kept apart from the look: a press on a
 * locked label still toggles the selection and reports it, but leaves the colours as they are.
 */
#include "ccallabel.h"

namespace {

QString rgbText(const QColor &color)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// The week looks below leave this rule out, so days in a band do not change under the mouse.
QString hoverRule(int radius)
{
    return QStringLiteral("QLabel:hover{border:1px solid rgb(231, 231, 231);border-radius:%1px;color:#333333;"
                          "background-color:rgb(231, 231, 231);}")
        .arg(radius);
}

} // namespace

CCalLabel::CCalLabel(QWidget *parent)
    : QLabel(parent)
{
}

int CCalLabel::dayNumber() const
{
    // Text that is empty or no number gives 0.
    return text().toInt(nullptr, 10);
}

// arg() fills the lowest-numbered marker wherever it occurs, so the radius reaches both rules
// before the background takes %2. Without a background the text is empty and what lies behind
// shows.
void CCalLabel::applyPlainLook(bool withBackground)
{
    const QString background = withBackground ? QStringLiteral("background-color:#ffffff;") : QString();
    setStyleSheet(
        QStringLiteral("QLabel{font: 14px \"微软雅黑\";color:#333333;border:1px solid #ffffff;"
                       "border-radius:%1px;%2}"
                       "QLabel:disabled{color:#999999;border:1px solid #ffffff;border-radius:%1px;}")
            .arg(m_radius)
            .arg(background)
        + hoverRule(m_radius));
}

void CCalLabel::applyFilledLook(const QColor &color)
{
    setStyleSheet(
        QStringLiteral("QLabel{font: 14px \"微软雅黑\";color:rgb(255, 255, 255);border:1px solid #ffffff;"
                       "border-radius:%1px;background-color:%2;}"
                       "QLabel:disabled{color:#999999;border:1px solid #ffffff;border-radius:%1px;}")
            .arg(m_radius)
            .arg(rgbText(color))
        + hoverRule(m_radius));
}

void CCalLabel::setSelected(bool selected)
{
    m_selected = selected;
    m_marked = false;
    // Going plain ignores the lock; only the fill respects it, which leaves a locked mark's colour
    // in place.
    if (!selected)
        applyPlainLook(true);
    else if (!m_locked)
        applyFilledLook(m_color);
}

void CCalLabel::setMarked(bool selected, const QColor &color, int kind)
{
    m_marked = true;
    // Other kinds only note that the label is marked; its selection and colours stay.
    if (kind != 1)
        return;
    m_selected = selected;
    if (selected)
        applyFilledLook(color);
    else
        applyPlainLook(false);
}

void CCalLabel::setRangeEndStyle()
{
    const QString rule
        = QStringLiteral("{font: 14px \"微软雅黑\";color:rgb(255, 255, 255);border:1px solid #409cf2;"
                         "border-radius:15px;background-color:#409cf2;}");
    // Disabled days get the same rule, so neighbouring months' days do not break the band.
    setStyleSheet(QStringLiteral("QLabel") + rule + QStringLiteral("QLabel:disabled") + rule);
}

void CCalLabel::setRangeStyle(bool inRange)
{
    if (inRange) {
        const QString rule = QStringLiteral("{font: 14px \"微软雅黑\";color:rgb(255, 255, 255);"
                                            "border:1px solid rgb(116, 186, 255);border-radius:15px;"
                                            "background-color:rgb(116, 186, 255);}");
        setStyleSheet(QStringLiteral("QLabel") + rule + QStringLiteral("QLabel:disabled") + rule);
        return;
    }
    setStyleSheet(QStringLiteral(
        "QLabel{font: 14px \"微软雅黑\";color:#333333;border:1px solid #ffffff;border-radius:15px;}"
        "QLabel:disabled{font: 14px \"微软雅黑\";color:#999999;border:1px solid #ffffff;"
        "border-radius:15px;}"));
}

void CCalLabel::mousePressEvent(QMouseEvent *event)
{
    // Toggled and painted before the signal, so a receiver that restyles the cell has the last
    // word.
    m_selected = !m_selected;
    if (!m_locked) {
        if (m_selected)
            applyFilledLook(m_color);
        else
            applyPlainLook(true);
    }
    emit signal_select(m_selected);
    QLabel::mousePressEvent(event);
}
