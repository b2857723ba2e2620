/*
 * Shows a pop-up with a grid of faces and tabbed grids of stickers, and reports the choice through
 * callbacks. ShowPicker stores the callbacks and the mode and then creates the window; InitWindow
 * fills the face grid, while OnSelect has a sticker page filled when its tab is first chosen. What
 * a click needs travels in the controls: the tooltip holds the face, the data IDs hold the sticker
 * and its collection. The click handlers post the callback first and close the window afterwards.
 */
#include <im/gui/emoji/emoji_form.h>

#include <app/imhost/imframe/util/post_task_to_ui.h>
#include <im/gui/session/emoji_catalogue.h>
#include <platform/kitbase/stringutil.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/window.h>

namespace dvz_comp {

namespace {

    // A box that lays its children out in rows of cells of one size.
    class TileBox : public ui::Box
    {
    public:
        QString GetControlClass() const override { return QStringLiteral("TileBox"); }
        void SetAttribute(const QString &name, const QString &value) override
        {
            if (name == QLatin1String("itemsize"))
                m_item = ui::ParseSize(value);
            else
                ui::Box::SetAttribute(name, value);
        }
        // Hidden children take no cell, so the visible ones close up without gaps. With an inner
        // width of 100 and cells 36 wide there are 2 columns, and index 3 lands in column 1 of row
        // 1, at left + 36. Both std::max calls matter: they prevent a division by zero for a cell
        // without width, and keep one column when the box is narrower than a cell.
        void ArrangeChildren() override
        {
            const QRect inner = rect().marginsRemoved(GetPadding());
            const int columns = std::max(1, inner.width() / std::max(1, m_item.width()));
            int index = 0;
            for (ui::Control *child : m_items) {
                if (!child->IsVisible())
                    continue;
                child->SetPos(QRect(inner.left() + index % columns * m_item.width(),
                    inner.top() + index / columns * m_item.height(), m_item.width(), m_item.height()));
                ++index;
            }
        }

    private:
        QSize m_item = QSize(36, 36);
    };

    // Has to match the length of the prefix: OnSelect cuts this many characters, so
    // "sticker_op_cat" becomes "cat" and leads to the page "sticker_cat".
    const int kOptionPrefixLength = 11; // "sticker_op_"

} // namespace

bool EmojiForm::ShowPicker(bool facesOnly, const QPoint &position, const FaceCallback &onFace,
    const StickerCallback &onSticker, const kitbase::Closure &onClose)
{
    // Stored before Create, because InitWindow reads m_facesOnly when it fills the window.
    m_facesOnly = facesOnly;
    m_onFace = onFace;
    m_onSticker = onSticker;
    m_onClose = onClose;
    if (!Create(nullptr, kClassName, 0, ui::WS_EX_TOOLWINDOW | ui::WS_EX_TOPMOST))
        return false;
    const QRect pos = GetPos();
    SetPos(QRect(position, pos.size()));
    SetTopMost(true);
    ShowWindow(true, true);
    return true;
}

ui::Control *EmojiForm::CreateControl(const std::u16string &className)
{
    if (className == u"TileBox")
        return new TileBox;
    return nullptr;
}

void EmojiForm::InitWindow()
{
    GetRoot()->AttachBubbledEvent(
        ui::kEventSelect, ToWeakCallback([this](ui::EventArgs *args) { return OnSelect(args); }));
    auto *faces = dynamic_cast<ui::Box *>(FindControl(u"tile_emoj"));
    if (m_facesOnly) {
        if (ui::Control *stickers = FindControl(u"sticker_vector_container"))
            stickers->SetVisible(false);
    }
    if (!faces)
        return;
    for (const EmojiEntry &entry : GetEmojiList()) {
        ui::Box *item = ui::GlobalManager::CreateBox(u"emoji/emoji_item.xml");
        if (!item)
            return;
        faces->Add(item);
        // The tooltip is the tag without its first and last character, "[smile]" becoming "smile".
        // OnFaceClicked puts the brackets back to recover the tag, so changing the tooltip changes
        // what is sent. A tag of two characters or fewer gets no tooltip, and clicking it only
        // closes the picker.
        item->SetToolTipText(
            entry.tag.size() > 2 ? entry.tag.substr(1, entry.tag.size() - 2) : std::u16string());
        if (ui::Control *image = item->FindSubControl(QStringLiteral("ctrl_emoj")))
            image->SetBkImage(QString::fromStdU16String(entry.path));
        item->AttachClick(ToWeakCallback([this](ui::EventArgs *args) { return OnFaceClicked(args); }));
    }
}

bool EmojiForm::OnSelect(ui::EventArgs *args)
{
    ui::Control *option = args->pSender;
    if (!option)
        return false;
    const QString name = option->GetQName();
    auto *pages = dynamic_cast<ui::TabBox *>(FindControl(u"emoji_pages"));
    if (name == QLatin1String("emoji_op")) {
        if (pages)
            pages->SelectItem(u"tile_emoj");
        return true;
    }
    if (!name.contains(QLatin1String("sticker_op_")))
        return false;
    const std::u16string collection = name.mid(kOptionPrefixLength).toStdU16String();
    const int count = kitbase::StringToIntDef(option->GetUTF8DataID(), 0);
    // The option's data ID holds the number of stickers and also marks the page as not yet built.
    // Clearing it makes the next selection read 0 and skip the build, which would otherwise add
    // the same stickers again.
    if (count >= 1) {
        BuildStickerPage(collection, count);
        option->SetDataID(std::u16string());
    }
    if (pages)
        pages->SelectItem(u"sticker_" + collection);
    return true;
}

void EmojiForm::BuildStickerPage(const std::u16string &collection, int count)
{
    auto *page = dynamic_cast<ui::Box *>(FindControl(u"sticker_" + collection));
    if (!page)
        return;
    const std::string folder = kitbase::UTF16ToUTF8(collection);
    for (int i = 1; i <= count; ++i) {
        ui::Box *item = ui::GlobalManager::CreateBox(u"emoji/sticker.xml");
        if (!item)
            return;
        page->Add(item);
        // OnStickerClicked reads the collection from the item's parent, so the page itself has to
        // carry it.
        page->SetDataID(collection);
        item->AttachClick(ToWeakCallback([this](ui::EventArgs *args) { return OnStickerClicked(args); }));
        // Numbers start at 1 and are padded to three digits: sticker 7 of "cat" is named "cat007".
        const std::string name = folder + QString::asprintf("%.3d", i).toStdString();
        item->SetUTF8DataID(name);
        if (ui::Control *image = item->FindSubControl(QStringLiteral("sticker")))
            image->SetBkImage(QString::fromStdU16String(StickerPath(folder, name)));
    }
}

bool EmojiForm::OnFaceClicked(ui::EventArgs *args)
{
    const QString tip = args->pSender ? args->pSender->toolTip() : QString();
    if (!tip.isEmpty() && m_onFace) {
        const std::u16string tag = u"[" + tip.toStdU16String() + u"]";
        // The task gets its own copy of the callback and does not touch the picker, which may be
        // gone when it runs. Posting before Close also queues the choice ahead of m_onClose.
        const FaceCallback onFace = m_onFace;
        PostTaskToUi([onFace, tag] { onFace(tag); });
    }
    Close();
    return true;
}

bool EmojiForm::OnStickerClicked(ui::EventArgs *args)
{
    ui::Control *item = args->pSender;
    const std::u16string name = item ? item->GetDataID() : std::u16string();
    const std::u16string collection
        = item && item->GetParent() ? item->GetParent()->GetDataID() : std::u16string();
    if (!name.empty() && !collection.empty() && m_onSticker) {
        const StickerCallback onSticker = m_onSticker;
        PostTaskToUi([onSticker, collection, name] { onSticker(collection, name); });
    }
    Close();
    return true;
}

ui::LRESULT EmojiForm::OnKillFocus(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled)
{
    Close();
    return WindowEx::OnKillFocus(uMsg, wParam, lParam, handled);
}

void EmojiForm::OnFinalMessage(ui::HWND hWnd)
{
    // Posted rather than called, so the opener's code does not run inside the window's last
    // message.
    if (m_onClose)
        PostTaskToUi(m_onClose);
    WindowEx::OnFinalMessage(hWnd);
}

} // namespace dvz_comp
