/*
 * Hides the pop-up on an outside press or a dismissing event, and keeps it registered with the
 * capture manager from constructor to destructor, so that no dangling handler remains.
 */
#include <company/workspace/cteampopup.h>

#include <platform/windowlooks/translucency.h>
#include <widgets/popupdismissal.h>

#include <QEvent>

CTeamPopup::CTeamPopup(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    translucency::makeTranslucent(this);
    CCapturerManager::instance()->addHandler(this);
}

CTeamPopup::~CTeamPopup()
{
    CCapturerManager::instance()->removeHandler(this);
}

void CTeamPopup::handleCapturedWindow(QWidget *target)
{
    if (!isVisible())
        return;
    // A null target counts as outside; child widgets count as inside.
    if (target && (target == this || isAncestorOf(target)))
        return;
    hide();
}

bool CTeamPopup::event(QEvent *event)
{
    if (dismissesPopup(event))
        hide();
    return QWidget::event(event);
}
