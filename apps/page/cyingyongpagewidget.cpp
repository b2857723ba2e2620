/*
 * Joins a navigation tree on the left with a stack of three pages on the right. Tree clicks and
 * outside navigation both end in showStackPage(), which switches the stack and then tells the page
 * to show itself, if it has that interface. Both check the index first, because the stack
 * positions are the page numbers they receive. Navigation can also pass an object id, which goes
 * to the page that is current after the switch.
 */
#include <apps/page/cyingyongpagewidget.h>

#include <app/mainpages/cemptymainpage.h>
#include <app/mainpages/cmainpageregistry.h>
#include <apps/mail/cyjtzpage.h>
#include <apps/page/cyingyongtreewidget.h>
#include <apps/stackpages/cyingyongpageregistry.h>
#include <apps/stackpages/idocpagebase.h>
#include <apps/stackpages/iyingyongpage.h>
#include <apps/templates/cxmmbpage.h>
#include <core/cnavigatemanager.h>
#include <widgets/controls/cstatebutton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

ORV_MAIN_PAGE(NavigateParam::kApps, CYingyongPageWidget);

namespace {

// Builds the rule for one look of the button: with hover set and "icon_xz.png" the selector
// becomes QPushButton:hover, without it plain QPushButton, both with that picture.
QString stretchStyle(const char *icon, bool hover)
{
    return QStringLiteral("QPushButton%1{border:0px;background-image:url(:/style/blue/zksq/%2);"
                          "background-position:center; background-repeat:no-repeat;}")
        .arg(hover ? QStringLiteral(":hover") : QString(), QLatin1String(icon));
}

} // namespace

CYingyongPageWidget::CYingyongPageWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CYingyongPageWidget"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_nav = new QWidget(this);
    m_nav->setObjectName(QStringLiteral("navwidget"));
    m_nav->setFixedWidth(220);
    m_nav->setAttribute(Qt::WA_StyledBackground);
    m_nav->setStyleSheet(QStringLiteral(
        "QWidget#navwidget{background-color: rgb(253, 253, 253); border-right: 1px solid #eeeeee;}"));
    auto *navColumn = new QVBoxLayout(m_nav);
    // The one-pixel right margin keeps the header and the tree off the border line on that side.
    navColumn->setContentsMargins(0, 0, 1, 0);
    navColumn->setSpacing(0);
    auto *header = new QWidget(m_nav);
    header->setObjectName(QStringLiteral("headerWidget"));
    header->setFixedHeight(150);
    auto *headerColumn = new QVBoxLayout(header);
    // Of the 150 px height, 40 px above and below leave 70 px for the title and the two-line
    // description.
    headerColumn->setContentsMargins(20, 40, 20, 40);
    auto *title = new QLabel(QStringLiteral("应用"), header);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setStyleSheet(QStringLiteral("font: 16px \"微软雅黑\"; color: rgb(51, 51, 51);"));
    auto *description = new QLabel(QStringLiteral("您可以设置邮件通知和选择\n适合的模板组件"), header);
    description->setObjectName(QStringLiteral("descriptionLabel"));
    description->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: rgb(102, 102, 102);"));
    description->setWordWrap(false);
    description->setMinimumHeight(34);
    headerColumn->addWidget(title);
    headerColumn->addWidget(description);
    navColumn->addWidget(header);
    m_tree = new CYingyongTreeWidget(m_nav);
    m_tree->setStyleSheet(QStringLiteral(
        "QTreeWidget{font: 14px \"微软雅黑\"; color: rgb(102, 102, 102); background: rgb(253, 253, 253);}"
        "QTreeWidget::item:hover, QTreeWidget::item:selected{background: #ebecf0;}"));
    navColumn->addWidget(m_tree, 1);
    row->addWidget(m_nav);

    // The strip is a sibling of the navigation, not a child, so the button stays reachable while
    // the navigation is hidden.
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("stretchWidget"));
    strip->setFixedWidth(23);
    auto *stripColumn = new QVBoxLayout(strip);
    stripColumn->setContentsMargins(0, 0, 0, 0);
    m_stretch = new CStateButton(strip);
    m_stretch->setObjectName(QStringLiteral("stretchButton"));
    m_stretch->setFixedSize(20, 24);
    m_stretch->setStateStyle(0, stretchStyle("icon_xz.png", false), stretchStyle("icon_xz.png", true));
    m_stretch->setStateStyle(1, stretchStyle("icon_xy.png", false), stretchStyle("icon_xy.png", true));
    m_stretch->setState(0);
    stripColumn->addStretch();
    stripColumn->addWidget(m_stretch);
    stripColumn->addStretch();
    row->addWidget(strip);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    // The order of the addWidget() calls fixes the page numbers: templates 0, file templates 1,
    // mail notices 2. The tree's page indexes and the registry's constants have to agree with it.
    // The stack becomes the parent of each page and deletes it.
    m_stack->addWidget(new CXmmbPage);
    // Without a registered file templates page the entry shows the empty state.
    QWidget *fileTemplates
        = CYingyongPageRegistry::createStackPage(CYingyongPageRegistry::kFileTemplatesPage, nullptr);
    m_stack->addWidget(fileTemplates ? fileTemplates : new CEmptyMainPage);
    m_stack->addWidget(new CYjtzPage);
    row->addWidget(m_stack, 1);
    // Only switches the stack; showPage() is not called here, so the first page gets that call
    // with a later click or navigation.
    m_stack->setCurrentIndex(CYingyongPageRegistry::kTemplatesPage);

    connect(m_stretch, &QPushButton::clicked, this, &CYingyongPageWidget::onStretchClicked);
    connect(m_tree, &CYingyongTreeWidget::signal_itemclicked, this, &CYingyongPageWidget::onItemClicked);
    CNavigateManager::instance()->clear();
}

void CYingyongPageWidget::showStackPage(int pageIndex, int subIndex)
{
    m_stack->setCurrentIndex(pageIndex);
    // The cast goes across from QWidget to the interface; a page that does not implement it is
    // shown without further notice. currentWidget() is read after the switch, so the index must be
    // valid: the stack ignores a bad one, and the page still showing would get the call.
    if (auto *page = dynamic_cast<IYingyongPage *>(m_stack->currentWidget()))
        page->showPage(subIndex);
}

void CYingyongPageWidget::onItemClicked(int pageIndex, int subIndex)
{
    if (pageIndex < 0 || pageIndex >= m_stack->count())
        return;
    // Every click asks again, also on the current entry: the page reloads.
    showStackPage(pageIndex, subIndex);
}

// Takes two independent parts. A sub id of -1 keeps the current page, and an object id of 0 loads
// nothing. With sub id 1 and object id 7, page 1 is shown with sub index -1 and then asked for the
// documents of 7. A sub id outside the stack, such as 3 with three pages, ends the call, so its
// object id is not handed to the wrong page.
void CYingyongPageWidget::navigate(NavigateParam &param)
{
    if (param.subId != -1) {
        if (param.subId < 0 || param.subId >= m_stack->count())
            return;
        showStackPage(param.subId, -1);
    }
    if (param.objectId == 0)
        return;
    // Only pages with the document interface take the id; for others it is dropped.
    if (auto *documents = dynamic_cast<IDocPageBase *>(m_stack->currentWidget()))
        documents->loadDocuments(param.objectId);
}

void CYingyongPageWidget::onStretchClicked()
{
    // Hiding the navigation takes it out of the row layout, and the stack, the only item with a
    // stretch factor, gets its 220 px.
    m_nav->setVisible(!m_nav->isVisible());
}
