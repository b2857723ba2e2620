// The capture toolbar's second row: nine colour blocks and three brush sizes
// for the drawing tools, or a strength slider in place of the colours for
// the mosaic and blur tools. The annotation surface reads the colour, pen
// width, effect stroke width and strength from it when a shape starts.
//
// CColorPalette loads its own layout ("capture_image/color_palette.xml");
// CColorBlock and CBrushBlock are the radio options the capture window's
// control factory makes for the skin classes "ColorBlock" and "BrushBlock".
//
// Threads: GUI thread only.
#pragma once

#include <im/capture/draw_unit.h>
#include <platform/kitbase/weakcallback.h>
#include <platform/ui/box.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>

namespace dvz_comp {

class CColorBlock : public ui::Option
{
public:
    explicit CColorBlock(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("ColorBlock"); }
    // "color" names a colour of the skin's colour table ("#AARRGGBB"; a
    // literal "#AARRGGBB" works too); its alpha is dropped.
    void SetAttribute(const QString &name, const QString &value) override;
    ColorRef GetColor() const { return color_; }
    bool HasColor() const { return has_color_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorRef color_ = 0;
    bool has_color_ = false;
};

class CBrushBlock : public ui::Option
{
public:
    explicit CBrushBlock(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("BrushBlock"); }
    // "brush_width" (pen), "brush_width2" (effect stroke), "brush_paint_width" (the dot shown).
    void SetAttribute(const QString &name, const QString &value) override;
    int GetBrushWidth() const { return brush_width_; }
    int GetEffectWidth() const { return effect_width_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int brush_width_ = 0;
    int effect_width_ = 0;
    int dot_diameter_ = 0;
};

class CColorPalette : public ui::Box, public kitbase::SupportWeakCallback
{
public:
    static constexpr char16_t kLayoutFile[] = u"capture_image/color_palette.xml";

    explicit CColorPalette(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("ColorPalette"); }

    // Builds the layout with the factory and adds its root; null when the
    // layout could not be read (the palette then stays empty).
    ui::Control *LoadLayout(bool visible, const ui::CreateControlCallback &factory);
    // Binds the blocks and the slider; needs the palette inside a window.
    void InitControls();
    // The strength slider for the effect tools, the colours otherwise.
    void ShowRange(bool effectTool);

    ColorRef GetColor() const { return color_; }
    int GetPenWidth() const { return std::max(pen_width_, 1); }
    int GetEffectWidth() const { return std::max(effect_width_, 10); }
    // As the blocks stored them (the cursor reads the effect width unclamped).
    int GetStoredPenWidth() const { return pen_width_; }
    int GetStoredEffectWidth() const { return effect_width_; }
    int GetEffectStrength() const;
    int GetLayoutHeight() const;

private:
    bool OnColorSelected(ui::EventArgs *args);
    bool OnBrushSelected(ui::EventArgs *args);
    ui::Control *Find(const QString &name) const;

    ui::Control *layout_root_ = nullptr;
    int pen_width_ = 1;
    int effect_width_ = 10;
    ColorRef color_ = 0;
};

} // namespace dvz_comp
