#include <im/gui/rts/draw_op_info.h>

#include <QByteArray>

#include <cmath>

namespace ui {

namespace {
    bool IsUsable(float value)
    {
        return std::isfinite(value) && value >= -kDrawPositionLimit && value <= 1.0f + kDrawPositionLimit;
    }

    // One piece "op:x,y" (no ';'); op -1 when it is anything else.
    DrawOpInfo ParsePiece(const QByteArray &piece)
    {
        DrawOpInfo info;
        const int colon = piece.indexOf(':');
        const int comma = piece.indexOf(',', colon + 1);
        if (colon <= 0 || comma < 0)
            return info;
        bool opOk = false, xOk = false, yOk = false;
        const int op = piece.left(colon).trimmed().toInt(&opOk);
        // Converted to float as the sender's value was.
        const float x = float(piece.mid(colon + 1, comma - colon - 1).trimmed().toDouble(&xOk));
        const float y = float(piece.mid(comma + 1).trimmed().toDouble(&yOk));
        if (!opOk || !xOk || !yOk || !IsUsable(x) || !IsUsable(y))
            return info;
        info.op = op;
        info.x = x;
        info.y = y;
        return info;
    }
} // namespace

std::string FormatDrawOp(const DrawOpInfo &info)
{
    QByteArray text = QByteArray::number(info.op);
    text += ':';
    text += QByteArray::number(double(info.x), 'f', 6);
    text += ',';
    text += QByteArray::number(double(info.y), 'f', 6);
    text += ';';
    return text.toStdString();
}

std::vector<DrawOpInfo> ParseDrawOps(const std::string &data)
{
    std::vector<DrawOpInfo> items;
    size_t begin = 0;
    for (size_t end = data.find(';');
         end != std::string::npos && items.size() < size_t(kMaxDrawOpsPerMessage);
         end = data.find(';', begin)) {
        items.push_back(ParsePiece(QByteArray(data.data() + begin, int(end - begin))));
        begin = end + 1;
    }
    return items;
}

} // namespace ui
