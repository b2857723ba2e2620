// ui::CMenuWnd: a pop-up menu built from an XML skin file, opened at a point
// of the screen (usually the cursor), and ui::CMenuElementUI, one of its rows.
//
// Usage: new CMenuWnd(owner), Init(skin file, u"xml", point), then attach
// click handlers to items found by name (FindControl) and show or hide items
// (SetVisible). A click on an item raises kEventClick on it and closes the
// menu; so do Esc and a click elsewhere. The menu deletes itself.
//
// Threads: GUI thread only.
#pragma once

#include <platform/ui/scrollablebox.h>
#include <platform/ui/windowimplbase.h>

namespace ui {

class CMenuElementUI : public ListContainerElement
{
public:
    explicit CMenuElementUI(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("MenuElement"); }
    std::u16string GetText() const override { return m_text.toStdU16String(); }
    void SetText(const std::u16string &text) override;
    using Control::SetText;
    QSize EstimateSize(const QSize &available) override;
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    void PaintText(QPainter &painter) override;
    // A click on an item closes the menu whatever its handlers answered.
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_text;
    QColor m_textColor;
    int m_fontId = -1;
    int m_textPaddingLeft = 14;
};

class CMenuWnd : public WindowImplBase
{
public:
    explicit CMenuWnd(HWND owner = nullptr);

    // xml: a skin file under the resource root ("session/bubble_menu.xml")
    // or an absolute / ":/" path; resourceType must be "xml". Builds, places
    // the menu at point (its top-left, moved to stay on the screen) and shows
    // it. False (and the object deleted) when the skin cannot be built.
    bool Init(const std::u16string &xml, const std::u16string &resourceType, const QPoint &point);

    std::u16string WindowClassName() const override { return u"CMenuWnd"; }
    std::u16string SkinFolder() override { return m_folder.toStdU16String(); }
    std::u16string SkinFile() override { return m_file.toStdU16String(); }
    Control *CreateControl(const std::u16string &className) override;
    bool Notify(EventArgs &args) override;
    LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled) override;
    LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled) override;

private:
    HWND m_menuOwner;
    QString m_folder;
    QString m_file;
};

} // namespace ui
