/*
 * Both resized and setDated only record a flag and leave the widgets to apply, which works every
 * property out from the two flags, so the calls may come in either order.
 */
#include <widgets/lists/projectrowwidth.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <utility>

ProjectRowWidth::ProjectRowWidth(int fullWidth, Parts parts)
    : m_fullWidth(fullWidth)
    , m_parts(std::move(parts))
{
}

void ProjectRowWidth::resized(int width)
{
    const bool narrow = width < m_fullWidth;
    // m_narrow starts false, so a first width at or above m_fullWidth applies nothing.
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    apply();
}

void ProjectRowWidth::setDated(bool dated)
{
    m_dated = dated;
    apply();
}

void ProjectRowWidth::apply()
{
    m_parts.row->setSpacing(m_narrow ? kNarrowSpacing : m_parts.spacing);
    m_parts.row->setStretchFactor(m_parts.timePart, m_narrow ? 0 : m_parts.timeStretch);
    if (m_parts.more)
        m_parts.more(m_narrow);
    m_parts.bar->setVisible(m_dated && !m_narrow);
    m_parts.days->setVisible(m_dated);
}
