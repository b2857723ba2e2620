/*
 * Connects the data managers' notice and tip hooks to real widgets, the CGoIntoWidget dialog and
 * CTools::showTip, with install() run from a static initialiser.
 */
#include "projectshooks.h"
#include <widgets/datawidgets/dialogs/cgointowidget.h>

#include <data/datahooks.h>
#include <widgets/ctools.h>
#include <widgets/showwidgetbyname.h>

namespace {

void showNotice(const QString &text, const QString &style, qint64 personInCharge)
{
    auto *notice = qobject_cast<CGoIntoWidget *>(
        ShowWidgetByName<CGoIntoWidget>(QStringLiteral("CGoIntoWidget"), QStringLiteral("新建项目")));
    if (!notice)
        return;
    notice->setMessage(text, style);
    // Zero means that no person in charge was given, so the owner is not set.
    if (personInCharge != 0)
        notice->setOwnerId(personInCharge);
}

const bool g_hooksInstalled = [] {
    projectshooks::install();
    return true;
}();

} // namespace

void projectshooks::install()
{
    datahooks::setProjectNoticeFunction(showNotice);
    datahooks::setTipFunction([](const QString &text) { CTools::showTip(text); });
}
