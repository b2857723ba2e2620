// dvz_comp::KeptLayoutRow: a row of a long list (a chat message, a member
// of the @-picker) that keeps what it worked out while only its place in
// the list changes. A list measures its rows at two widths (with and
// without its scroll bar): the row keeps its natural size at the last two
// widths until something inside it changes. A scroll step moves every row
// in view without resizing it: the children keep their places inside the
// row, so a row that is only moved is not laid out again.
//
// A change inside the row that lays itself out (a child shown or hidden, a
// label's text) reaches ArrangeChildren and so drops what was kept; a
// change that does not (a child's fixed size or margin set without a
// layout, a new message or member shown) calls ForgetLayout or
// ForgetPlaces.
//
// Threads: GUI thread only.
#pragma once

#include <platform/ui/scrollablebox.h>

#include <QRect>
#include <QSize>

namespace dvz_comp {

class KeptLayoutRow : public ui::ListContainerElement
{
public:
    QSize EstimateSize(const QSize &available) override;
    void ArrangeChildren() override;
    void SetPos(const QRect &rect) override;

protected:
    // The row is measured and its children placed anew the next time.
    void ForgetLayout();
    // Its children are placed anew the next time (a child's size changed
    // for the width measured, without a layout).
    void ForgetPlaces() { m_childrenPlaced = false; }

private:
    QSize m_sizes[2];
    int m_widths[2] = {-1, -1};
    // Set while the row is placed: laying the children out at the size
    // measured keeps that size.
    bool m_placing = false;
    // The children are laid out for the row's present size.
    bool m_childrenPlaced = false;
};

} // namespace dvz_comp
