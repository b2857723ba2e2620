/*
 * Turns a sticker message's JSON attachment into the background picture of the bubble's cell.
 * BuildControls must run first, as it loads the cell that LoadMessage paints. LoadMessage parses
 * the attachment, asks StickerPath for a file and hands that path to the cell; a check that fails
 * on the way leads to the shared error log at the end.
 */
#include <im/gui/session/msg_bubble_sticker.h>

#include <im/gui/session/emoji_catalogue.h>
#include <platform/kitbase/logger.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace dvz_comp {

void MsgBubbleSticker::BuildControls(bool onRight)
{
    MsgBubbleItem::BuildControls(onRight);
    m_cell = LoadCell("session/sticker_left.xml", "session/sticker_right.xml");
    BindMenu(m_cell, false, true, true);
    // A sticker stands on its own, without the bubble's frame.
    if (m_contentBox) {
        m_contentBox->SetBkColor(QStringLiteral("#00000000"));
        m_contentBox->SetBorderSize(0);
    }
}

void MsgBubbleSticker::LoadMessage(const dvz::IMMessage &msg)
{
    MsgBubbleItem::LoadMessage(msg);
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(msg.attach));
    // An attachment that is broken JSON or an array gives an empty object here, so the lookups
    // below find nothing instead of failing.
    const QJsonObject attach = document.object();
    if (document.isObject() && attach.value(QStringLiteral("type")).toInt() == 3
        && attach.value(QStringLiteral("data")).isObject()) {
        const QJsonObject data = attach.value(QStringLiteral("data")).toObject();
        const QString path = QString::fromStdU16String(
            StickerPath(data.value(QStringLiteral("catalog")).toString().toStdString(),
                data.value(QStringLiteral("chartlet")).toString().toStdString()));
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            if (m_cell)
                m_cell->SetBkImage(path);
            return;
        }
    }
    KITLOG_ERR("sticker msg attach error: {0}") << msg.attach;
}

} // namespace dvz_comp
