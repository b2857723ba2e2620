// The strokes a seeded peer draws on a whiteboard it joins: a smiling face
// (the outline, two eyes and the mouth), one data message per stroke, in
// the whiteboard's text form "op:x,y;" as the clients write it. The
// in-process stand-in and the relay's peers draw the same.
//
// Header only: both sides include it.
#pragma once

#include <QByteArray>

#include <cmath>
#include <string>
#include <vector>

namespace dvzlink {

inline std::string StrokeItem(int op, double x, double y)
{
    // Written as the clients write it, whatever the locale.
    return (QByteArray::number(op) + ':' + QByteArray::number(x, 'f', 6) + ',' + QByteArray::number(y, 'f', 6)
        + ';')
        .toStdString();
}

inline std::vector<std::string> FaceStrokes()
{
    std::vector<std::string> strokes;
    auto arc = [](double cx, double cy, double rx, double ry, double from, double to, int steps) {
        std::string data;
        for (int i = 0; i <= steps; ++i) {
            const double a = from + (to - from) * i / steps;
            data += StrokeItem(
                i == 0 ? 1 : (i == steps ? 3 : 2), cx + rx * std::cos(a), cy + ry * std::sin(a));
        }
        return data;
    };
    const double pi = 3.14159265358979;
    strokes.push_back(arc(0.72, 0.45, 0.14, 0.28, 0, 2 * pi, 48));
    strokes.push_back(arc(0.67, 0.36, 0.015, 0.03, 0, 2 * pi, 12));
    strokes.push_back(arc(0.77, 0.36, 0.015, 0.03, 0, 2 * pi, 12));
    strokes.push_back(arc(0.72, 0.5, 0.08, 0.12, 0.15 * pi, 0.85 * pi, 20));
    return strokes;
}

} // namespace dvzlink
