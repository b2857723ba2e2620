// The count badge of the company cards and work-type rows: hidden at 0,
// otherwise the common badge look and text ("99+" above 99).
#pragma once

class QLabel;

namespace teambadge {
void show(QLabel *badge, int count);
}
