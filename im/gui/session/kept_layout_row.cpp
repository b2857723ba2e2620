#include <im/gui/session/kept_layout_row.h>

namespace dvz_comp {

QSize KeptLayoutRow::EstimateSize(const QSize &available)
{
    for (int i = 0; i < 2; ++i) {
        if (m_widths[i] == available.width())
            return m_sizes[i];
    }
    m_widths[1] = m_widths[0];
    m_sizes[1] = m_sizes[0];
    m_sizes[0] = ui::ListContainerElement::EstimateSize(available);
    m_widths[0] = available.width();
    // Measuring may set the children's sizes (a text's box at this width).
    m_childrenPlaced = false;
    return m_sizes[0];
}

void KeptLayoutRow::ArrangeChildren()
{
    // Placing the row lays its children out at the same natural size; a
    // change inside the row comes here too, and changes it.
    if (!m_placing)
        m_widths[0] = m_widths[1] = -1;
    ui::ListContainerElement::ArrangeChildren();
    m_childrenPlaced = true;
}

void KeptLayoutRow::SetPos(const QRect &rect)
{
    if (m_childrenPlaced && rect.size() == geometry().size()) {
        ui::Control::SetPos(rect);
        return;
    }
    m_placing = true;
    ui::ListContainerElement::SetPos(rect);
    m_placing = false;
}

void KeptLayoutRow::ForgetLayout()
{
    m_widths[0] = m_widths[1] = -1;
    m_childrenPlaced = false;
}

} // namespace dvz_comp
