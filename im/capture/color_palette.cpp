/*
 * Implements the drawing-options palette: colour swatches, brush-size buttons and a strength
 * slider, read from a layout file. While the layout is parsed, each block takes its colour or
 * widths from attributes. LoadLayout has to succeed before InitControls, which looks the controls
 * up by name, hooks their select events and sets the starting values. After that a selection
 * copies the block's values into the palette's own fields, whereas the slider is read afresh each
 * time its strength is asked for.
 */
#include <im/capture/color_palette.h>
#include <platform/ui/window.h>
#include <platform/ui/windowbuilder.h>

#include <QPainter>

namespace dvz_comp {

CColorBlock::CColorBlock(QWidget *parent)
    : ui::Option(parent)
{
}

void CColorBlock::SetAttribute(const QString &name, const QString &value)
{
    if (name != QLatin1String("color")) {
        ui::Option::SetAttribute(name, value);
        return;
    }
    // Leading blanks and control characters are dropped first, so " #FF0000" is parsed as
    // "#FF0000".
    QString key = value;
    while (!key.isEmpty() && key.at(0).unicode() <= 32)
        key.remove(0, 1);
    const QColor c = ui::GlobalManager::ParseColor(key);
    // An unparsable colour leaves the block as it was, keeping an earlier valid colour if there is
    // one.
    if (!c.isValid())
        return;
    // Red goes in the lowest byte: red 255, green 128, blue 0 gives 0x0080FF, not 0xFF8000.
    color_ = static_cast<ColorRef>(c.red()) | static_cast<ColorRef>(c.green()) << 8
        | static_cast<ColorRef>(c.blue()) << 16;
    has_color_ = true;
    update();
}

void CColorBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (has_color_)
        painter.fillRect(rect().adjusted(1, 1, -1, -1), ToQColor(color_));
    if (IsSelected()) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        // The 2-pixel pen is centred on its path, so the 1-pixel inset keeps the whole frame
        // inside the block; at width 20 it covers 0 to 2 and 18 to 20.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

CBrushBlock::CBrushBlock(QWidget *parent)
    : ui::Option(parent)
{
}

void CBrushBlock::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("brush_width"))
        brush_width_ = value.toInt();
    else if (name == QLatin1String("brush_width2"))
        effect_width_ = value.toInt();
    else if (name == QLatin1String("brush_paint_width"))
        dot_diameter_ = value.toInt();
    else
        ui::Option::SetAttribute(name, value);
}

void CBrushBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Selection wins over hover, with alpha 70 against 35.
    if (IsSelected() || IsHot())
        painter.fillRect(rect(), QColor(255, 255, 255, IsSelected() ? 70 : 35));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xD8, 0xE1, 0xEB));
    // Centres the dot: width 30 and diameter 8 give an offset of 11.
    const int dx = (width() - dot_diameter_) / 2;
    const int dy = (height() - dot_diameter_) / 2;
    painter.drawEllipse(QRect(dx, dy, dot_diameter_, dot_diameter_));
}

CColorPalette::CColorPalette(QWidget *parent)
    : ui::Box(parent)
{
    SetFixedWidth(ui::DUI_LENGTH_AUTO, false);
    SetFixedHeight(ui::DUI_LENGTH_AUTO, false);
}

ui::Control *CColorPalette::LoadLayout(bool visible, const ui::CreateControlCallback &factory)
{
    const QString path = ui::GlobalManager::ResourceRoot() + QString::fromStdU16String(kLayoutFile);
    ui::Control *root = ui::WindowBuilder::Create(path, factory, GetWindow());
    if (!root)
        return nullptr;
    layout_root_ = root;
    root->SetVisible(visible);
    Add(root);
    return root;
}

// Returns null until a layout is loaded. A root that is not a box can only match by its own name.
ui::Control *CColorPalette::Find(const QString &name) const
{
    if (layout_root_) {
        if (auto *box = dynamic_cast<ui::Box *>(layout_root_))
            return box->FindSubControl(name);
        return layout_root_->GetQName() == name ? layout_root_ : nullptr;
    }
    return nullptr;
}

void CColorPalette::InitControls()
{
    if (!GetWindow())
        return;
    for (int i = 1; i <= 9; ++i) {
        auto *block = dynamic_cast<CColorBlock *>(Find(QStringLiteral("color%1").arg(i)));
        if (!block)
            continue;
        // Swatches missing from the layout, or not built as CColorBlock by the factory, are
        // skipped above.
        block->AttachSelect(ToWeakCallback([this](ui::EventArgs *args) { return OnColorSelected(args); }));
        if (i == 1) {
            // Stored directly, so the starting colour doesn't depend on the select handler
            // running.
            color_ = block->GetColor();
            block->Selected(true, false);
        }
    }
    for (int i = 1; i <= 3; ++i) {
        if (auto *block = Find(QStringLiteral("brush%1").arg(i)))
            block->AttachSelect(
                ToWeakCallback([this](ui::EventArgs *args) { return OnBrushSelected(args); }));
    }
    if (auto *range = dynamic_cast<ui::Slider *>(Find(QStringLiteral("range")))) {
        range->SetValue(5.0);
        range->Invalidate();
    }
}

// The slider and the swatches are never both switched on here: effect tools get the strength, the
// others the colour.
void CColorPalette::ShowRange(bool effectTool)
{
    if (auto *range = Find(QStringLiteral("range_box")))
        range->SetVisible(effectTool);
    if (auto *colors = Find(QStringLiteral("color_block")))
        colors->SetVisible(!effectTool);
}

int CColorPalette::GetEffectStrength() const
{
    // The cast drops the fraction, so 5.9 counts as 5; without a slider the strength is 1.
    if (auto *range = dynamic_cast<ui::Slider *>(Find(QStringLiteral("range"))))
        return static_cast<int>(range->GetValue());
    return 1;
}

int CColorPalette::GetLayoutHeight() const
{
    // A negative fixed height, or no layout, is reported as 0.
    return layout_root_ ? std::max(layout_root_->GetFixedHeight(), 0) : 0;
}

bool CColorPalette::OnColorSelected(ui::EventArgs *args)
{
    auto *block = dynamic_cast<CColorBlock *>(args->pSender);
    if (block && block->GetQName().startsWith(QLatin1String("color")))
        color_ = block->GetColor();
    return false;
}

bool CColorPalette::OnBrushSelected(ui::EventArgs *args)
{
    auto *block = dynamic_cast<CBrushBlock *>(args->pSender);
    if (block && block->GetQName().startsWith(QLatin1String("brush"))) {
        // One press updates both widths, whichever kind of tool is active.
        pen_width_ = block->GetBrushWidth();
        effect_width_ = block->GetEffectWidth();
    }
    return false;
}

} // namespace dvz_comp
