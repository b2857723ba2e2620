/*
 * Styles and fills a label that the caller passes in; a count other than 0 shows it again.
 */
#include <widgets/teams/teambadge.h>

#include <core/formathelpers.h>
#include <core/iconhelpers.h>

#include <QLabel>

namespace teambadge {

void show(QLabel *badge, int count)
{
    if (count == 0) {
        badge->hide();
        return;
    }
    badge->setStyleSheet(badgeStyle(count));
    badge->setText(badgeCountText(count));
    badge->show();
}

} // namespace teambadge
