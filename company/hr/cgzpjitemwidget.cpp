/*
 * Builds one evaluation card and measures how tall it has to be for what it currently shows.
 * setData fills the header, looks up the member's latest evaluation and reveals the info line and
 * the arrow footer when there is one. Text put into the read-only editor comes back through the
 * document's change signal, which fixes the editor's height. A press on the arrow toggles the text
 * panel and emits signal_expand, so that the list holding the card can resize its item with
 * rowHeight. The member id has to be set before setData, because the lookup uses it.
 */
#include <company/hr/cgzpjitemwidget.h>

#include <company/hr/hrassess.h>
#include <company/hr/hrforms.h>
#include <core/formathelpers.h>
#include <core/iconhelpers.h>
#include <widgets/inputs/textedit.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Pixel heights that rowHeight adds up. kFooterHeight and kInfoHeight are also the fixed heights
// of the widgets, so layout and sum stay equal for those parts.
constexpr int kBaseHeight = 104;
constexpr int kFooterHeight = 30;
constexpr int kInfoHeight = 40;
constexpr int kMaximumText = 110;

QLabel *infoLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#999999;"));
    return label;
}

} // namespace

// Zero counts as "not set": with ability 90 the result is 90 whatever the other scores are, while
// ability 0, efficiency 40 and performance 45 give 85.
int CGzpjItemWidget::totalScore(const MemberAssessBean &assessment)
{
    return assessment.ability != 0 ? assessment.ability : assessment.efficiency + assessment.performance;
}

CGzpjItemWidget::CGzpjItemWidget(QWidget *parent)
    : ProjectCard(20, QStringLiteral("rgb(230,230,230)"), parent)
{
    setObjectName(QStringLiteral("CGzpjItemWidget"));
    setMaximumWidth(kRowWidth);
    m_state = new QLabel(m_header);
    m_state->setObjectName(QStringLiteral("label"));
    m_state->setFixedSize(20, 20);
    auto *picture = new QLabel(m_header);
    picture->setFixedSize(40, 40);
    picture->setStyleSheet(QStringLiteral("image:url(:/style/blue/yunpan/yunpan_icon_item_n.png);"));
    auto *texts = new QVBoxLayout;
    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("label_3"));
    m_title->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:#333333;"));
    m_manager = new QLabel(m_header);
    m_manager->setObjectName(QStringLiteral("label_4"));
    m_manager->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#999999;"));
    texts->addStretch(1);
    texts->addWidget(m_title);
    texts->addWidget(m_manager);
    texts->addStretch(1);
    auto *score = new QWidget(m_header);
    score->setObjectName(QStringLiteral("widget_3"));
    score->setMaximumWidth(172);
    auto *scoreRow = new QHBoxLayout(score);
    scoreRow->setContentsMargins(50, 20, 30, 20);
    scoreRow->setSpacing(12);
    scoreRow->addWidget(infoLabel(QStringLiteral("总分"), score));
    m_total = new QLabel(QStringLiteral("0"), score);
    m_total->setObjectName(QStringLiteral("zflabel"));
    m_total->setAlignment(Qt::AlignCenter);
    m_total->setFixedWidth(50);
    m_total->setMaximumHeight(28);
    m_total->setStyleSheet(QStringLiteral("font:bold 14px \"微软雅黑\";color:#ffffff;background:#73bbff;"
                                          "border:1px solid #73bbff;border-radius:14px;"));
    scoreRow->addWidget(m_total);
    m_headerRow->addWidget(m_state);
    m_headerRow->addWidget(picture);
    m_headerRow->addLayout(texts, 1);
    m_headerRow->addWidget(score);

    m_childPage = new QWidget(m_back);
    m_childPage->setObjectName(QStringLiteral("childPage"));
    m_childPage->setAttribute(Qt::WA_StyledBackground);
    // The id selector ties the sheet to the object name and keeps the border off the child
    // widgets. Renaming the object without changing the selector loses the style; the same holds
    // for widget_9, widget_4 and widget_8 below.
    m_childPage->setStyleSheet(
        QStringLiteral("#childPage{background:#ffffff;border-top:1px solid #dbdbdb;}"));
    auto *childColumn = new QVBoxLayout(m_childPage);
    childColumn->setContentsMargins(0, 0, 0, 0);
    childColumn->setSpacing(0);
    m_infoLine = new QWidget(m_childPage);
    m_infoLine->setObjectName(QStringLiteral("widget_9"));
    m_infoLine->setAttribute(Qt::WA_StyledBackground);
    m_infoLine->setFixedHeight(kInfoHeight);
    m_infoLine->setStyleSheet(QStringLiteral("#widget_9{background:#f8f8f8;}"));
    auto *infoRow = new QHBoxLayout(m_infoLine);
    infoRow->setContentsMargins(0, 0, 30, 0);
    m_date = infoLabel(QString(), m_infoLine);
    m_date->setObjectName(QStringLiteral("label_6"));
    m_quality = infoLabel(QStringLiteral("0"), m_infoLine);
    m_quality->setObjectName(QStringLiteral("label_8"));
    m_attitude = infoLabel(QStringLiteral("0"), m_infoLine);
    m_attitude->setObjectName(QStringLiteral("label_9"));
    infoRow->addStretch(1);
    infoRow->addWidget(infoLabel(QStringLiteral("评价时间："), m_infoLine));
    infoRow->addWidget(m_date);
    infoRow->addStretch(1);
    infoRow->addWidget(infoLabel(QStringLiteral("工作质量："), m_infoLine));
    infoRow->addWidget(m_quality);
    infoRow->addStretch(1);
    infoRow->addWidget(infoLabel(QStringLiteral("工作态度："), m_infoLine));
    infoRow->addWidget(m_attitude);
    childColumn->addWidget(m_infoLine);
    m_textPanel = new QWidget(m_childPage);
    m_textPanel->setObjectName(QStringLiteral("widget_4"));
    m_textPanel->setAttribute(Qt::WA_StyledBackground);
    m_textPanel->setStyleSheet(QStringLiteral("#widget_4{background:#f8f8f8;border-top:1px solid #dbdbdb;}"));
    auto *textColumn = new QVBoxLayout(m_textPanel);
    textColumn->setContentsMargins(30, 15, 30, 15);
    m_text = new TextEdit(m_textPanel);
    m_text->setObjectName(QStringLiteral("textEdit"));
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    // No scroll bar appears, so text taller than kMaximumText is cut off at the editor's fixed
    // height.
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#999999;background:#f8f8f8;"));
    // Starts flat; from here on the height comes from onTextAreaChanged, which runs when the
    // document changes.
    m_text->setFixedHeight(0);
    textColumn->addWidget(m_text);
    m_textPanel->hide();
    childColumn->addWidget(m_textPanel);
    m_column->addWidget(m_childPage);

    m_footer = new QWidget(m_back);
    m_footer->setObjectName(QStringLiteral("widget_8"));
    m_footer->setAttribute(Qt::WA_StyledBackground);
    m_footer->setFixedHeight(kFooterHeight);
    m_footer->setStyleSheet(QStringLiteral("#widget_8{background:#ffffff;border-top:1px solid #dbdbdb;}"));
    auto *footerRow = new QHBoxLayout(m_footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    m_arrow = addArrow(footerRow);
    m_column->addWidget(m_footer);

    connect(m_text->document(), &QTextDocument::contentsChanged, this, &CGzpjItemWidget::onTextAreaChanged);
}

// The id travels in signal_expand and is the page's key for finding the list item. setData does
// not set it from the project, so a row without this call would report 0 and its item would keep
// its old height.
void CGzpjItemWidget::setProjectId(qint64 id)
{
    if (id != m_projectId)
        m_projectId = id;
}

// Hides the footer and the child page first, so that a project without an evaluation returns early
// as a bare header. With an evaluation, efficiency feeds the quality label and performance the
// attitude label. Call it before rowHeight, which depends on the parts shown here.
void CGzpjItemWidget::setData(const TaskBo &project)
{
    m_project = project;
    m_footer->hide();
    m_childPage->hide();
    m_title->setText(project.summaryBean.title);
    m_manager->setText(QStringLiteral("负责人：%1").arg(project.managerName()));
    m_state->setStyleSheet(hrforms::stateIconStyle(project.summaryBean.tstate));
    MemberAssessBean assessment;
    if (!hrassess::latestFor(m_memberId, project.summaryBean.id, assessment))
        return;
    m_footer->show();
    m_childPage->show();
    m_date->setText(serviceTimeText(assessment.createTime, QStringLiteral("yyyy-MM-dd")));
    m_total->setText(QString::number(totalScore(assessment)));
    m_quality->setText(QString::number(assessment.efficiency));
    m_attitude->setText(QString::number(assessment.performance));
    // insertPlainText adds at the cursor instead of replacing, so the former text has to go first.
    // Being plain, the content is not read as markup. The insertion triggers onTextAreaChanged.
    m_text->clearAll();
    m_text->insertPlainText(assessment.assessContent);
}

// Uses isHidden() because it reflects the explicit hide and show calls of setData even while the
// row is not yet on screen, when isVisible() would still be false. A bare header gives 104. With
// an evaluation and an open text of 60 pixels the sum is 104 + 30 + 40 + 60 + 31 = 265.
int CGzpjItemWidget::rowHeight() const
{
    int height = kBaseHeight;
    if (!m_footer->isHidden())
        height += kFooterHeight;
    if (!m_childPage->isHidden())
        height += kInfoHeight;
    // The 31 covers the text panel around the editor: 15 pixels of margin above, 15 below and its
    // 1 pixel top border.
    if (m_expanded)
        height += m_text->height() + 31;
    return height;
}

// Measures the document and gives the editor that height, up to kMaximumText: a document 57.6 high
// gives 57, as the cast drops the fraction, and one 300 high gives 110. An unchanged height is not
// set again.
void CGzpjItemWidget::onTextAreaChanged()
{
    QTextDocument *document = m_text->document();
    document->setTextWidth(kRowWidth - 62);
    document->adjustSize();
    const int height = qMin(static_cast<int>(document->size().height()), kMaximumText);
    if (height != m_text->height())
        m_text->setFixedHeight(height);
}

// The panel and the flag change before the signal goes out, because the receiver calls rowHeight
// directly from its slot and must find the new state.
void CGzpjItemWidget::onExpandClicked()
{
    m_expanded = !m_expanded;
    m_textPanel->setVisible(m_expanded);
    m_arrow->setStyleSheet(arrowStyle(m_expanded));
    emit signal_expand(m_projectId, m_expanded ? 1 : 0);
}

// A QLabel has no clicked signal, so the press on the arrow is caught here and consumed. The
// second press of a double click arrives as MouseButtonDblClick, which is not handled, so a double
// click toggles the row once.
bool CGzpjItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_arrow && event->type() == QEvent::MouseButtonPress) {
        onExpandClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
