// dvz_comp::EmojiForm: the picker of faces and stickers the chat window
// opens from its face button. The first page shows the catalogue's faces;
// the tabs below show the sticker collections, each page built on its first
// selection. A choice hands the face's tag, or the sticker's collection and
// name, to the opener (posted to the GUI thread) and closes the picker; so
// does losing the focus.
//
// Threads: GUI thread only.
#pragma once

#include <app/imhost/imframe/util/window_ex.h>

#include <functional>
#include <string>

namespace dvz_comp {

class EmojiForm : public WindowEx
{
public:
    using FaceCallback = std::function<void(const std::u16string &tag)>;
    using StickerCallback = std::function<void(const std::u16string &collection, const std::u16string &name)>;
    static constexpr const char16_t *kClassName = u"EmojiForm";

    // Creates the picker without a parent at the screen position (its top
    // left corner), top-most; false when it cannot be created.
    bool ShowPicker(bool facesOnly, const QPoint &position, const FaceCallback &onFace,
        const StickerCallback &onSticker, const kitbase::Closure &onClose);

    std::u16string WindowClassName() const override { return kClassName; }
    std::u16string WindowId() const override { return kClassName; }
    ui::UINT GetClassStyle() const override { return ui::CS_VREDRAW | ui::CS_HREDRAW | ui::CS_DBLCLKS; }
    std::u16string SkinFolder() override { return u"emoji"; }
    std::u16string SkinFile() override { return u"emoji_form.xml"; }
    std::u16string GetZIPFileName() const override { return u"emoji_form.zip"; }
    ui::Control *CreateControl(const std::u16string &className) override;
    void InitWindow() override;
    ui::LRESULT OnKillFocus(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    void OnFinalMessage(ui::HWND hWnd) override;

private:
    bool OnSelect(ui::EventArgs *args);
    bool OnFaceClicked(ui::EventArgs *args);
    bool OnStickerClicked(ui::EventArgs *args);
    void BuildStickerPage(const std::u16string &collection, int count);

    FaceCallback m_onFace;
    StickerCallback m_onSticker;
    kitbase::Closure m_onClose;
    bool m_facesOnly = false;
};

} // namespace dvz_comp
