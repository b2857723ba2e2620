/*
 * Shows a single no-data widget centred on a light grey page.
 */
#include <app/mainpages/cemptymainpage.h>

#include <widgets/lists/cnodatawidget.h>

#include <QGridLayout>

CEmptyMainPage::CEmptyMainPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyMainPage"));
    // Lets this QWidget subclass paint the background set by the style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#emptyMainPage{background: rgb(248,248,248);}"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new CNoDataWidget(this), 0, 0, Qt::AlignCenter);
}
