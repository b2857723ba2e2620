/*
 * Lays out the template page and passes choices between its parts: the category list on the left,
 * the card grid on the right. showPage() sets the kind on the header, the list and the grid and
 * then requests the matching category list. From there a click in the list reaches the grid as a
 * category id, and the grid fetches its templates itself. The page holds no template data, only
 * the kind, which has to be the same in all the parts.
 */
#include <apps/templates/cxjmbtypewidget.h>
#include <apps/templates/cxmmbitemswidget.h>
#include <apps/templates/cxmmbpage.h>
#include <apps/templates/cxmmbtypelistwidget.h>

#include <data/projects/cxmmbmanager.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QPushButton>

CXmmbPage::CXmmbPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CXmmbPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_bak"));
    // Needed for a plain QWidget to paint its sheet's background; the frame, the header and the
    // dividing line set it for the same reason.
    background->setAttribute(Qt::WA_StyledBackground);
    background->setStyleSheet(QStringLiteral("QWidget#widget_bak{background-color: rgb(248, 248, 248);}"));
    outer->addWidget(background);
    auto *backgroundColumn = new QVBoxLayout(background);
    backgroundColumn->setContentsMargins(20, 12, 20, 20);

    auto *frame = new QWidget(background);
    frame->setObjectName(QStringLiteral("widget_xmmbbk"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("QWidget#widget_xmmbbk{background-color: white; "
                                        "border: 1px solid rgba(0, 0, 0, 20);}"));
    backgroundColumn->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    // One pixel on each side keeps the children off the frame's border, which they would otherwise
    // cover.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);

    auto *left = new QWidget(frame);
    left->setObjectName(QStringLiteral("widget_bmbk"));
    left->setFixedWidth(205);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    m_header = new QWidget(left);
    m_header->setObjectName(QStringLiteral("widget_tjlm"));
    m_header->setFixedHeight(94);
    m_header->setAttribute(Qt::WA_StyledBackground);
    m_header->setStyleSheet(
        QStringLiteral("QWidget#widget_tjlm{background-color: #fafafa; border-bottom: 1px solid #dbdbdb;}"));
    auto *headerRow = new QHBoxLayout(m_header);
    m_add = new QPushButton(QStringLiteral("添加类目"), m_header);
    m_add->setObjectName(QStringLiteral("btnTjlm"));
    m_add->setFixedSize(140, 34);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setStyleSheet(QStringLiteral("QPushButton{background-color: #409cf2; color: white; border: 0px; "
                                        "border-radius: 4px; font: 14px \"微软雅黑\";}"
                                        "QPushButton:hover{background-color: #73bbff;}"));
    headerRow->addWidget(m_add, 0, Qt::AlignCenter);
    leftColumn->addWidget(m_header);
    m_list = new CXmmbTypeListWidget(left);
    // The list takes all the height the header leaves, and the whole column when the header is
    // hidden for the system kind.
    leftColumn->addWidget(m_list, 1);
    row->addWidget(left);
    auto *line = new QWidget(frame);
    line->setFixedWidth(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background-color: #dbdbdb;"));
    row->addWidget(line);
    m_grid = new CXmmbItemsWidget(frame);
    row->addWidget(m_grid, 1);

    connect(m_add, &QPushButton::clicked, this, &CXmmbPage::onTjlmClicked);
    connect(m_list, &CXmmbTypeListWidget::signal_xmmbtypeclicked, this, &CXmmbPage::onXmmbTypeClicked);
    // Comes last because showPage() uses the header, the list and the grid. It also sends the
    // first category request, so creating the page already asks the service.
    showPage(0);
}

void CXmmbPage::showPage(int kind)
{
    // -1 is stored as 0, so kind() never returns it, and the tests below only need to tell 0 from
    // the rest; a kind of 3, say, is kept as 3 and treated as system.
    m_kind = kind == -1 ? 0 : kind;
    m_header->setVisible(m_kind == 0);
    m_list->setKind(m_kind);
    // A changed kind empties the grid, so cards of the old kind do not stay beside the new
    // categories.
    m_grid->setKind(m_kind);
    if (m_kind == 0)
        CXmmbManager::instance()->requestGetXmmbGrmbLmList();
    else
        CXmmbManager::instance()->requestGetXmmbXtmbLmList();
}

void CXmmbPage::onTjlmClicked()
{
    ShowWidgetByName<CXjmbTypeWidget>(QStringLiteral("CXjmbTypeWidget"));
}

// The id goes on unchecked; 0 empties the grid instead of loading a category.
void CXmmbPage::onXmmbTypeClicked(qint64 categoryId)
{
    m_grid->showCategory(categoryId);
}
