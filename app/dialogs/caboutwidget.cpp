/*
 * Builds the whole about dialog in its constructor, from the version text and release notes as
 * they stand at that moment; nothing here refreshes them later. The two accessors read the texts
 * back from the labels that show them. Apart from closing, the one action is the agreement link,
 * whose address is worked out at each click by agreementPageAddress().
 */
#include "caboutwidget.h"

#include <widgets/dialogs/dialogframe.h>

#include <core/cconfigmanager.h>
#include <core/cuserdata.h>
#include <data/documents/cofficehelper.h>
#include <widgets/lists/clistwidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

QString agreementPageAddress()
{
    if (!g_agreementPageUrl.isEmpty())
        return g_agreementPageUrl;
    // The path brings its own leading slash, so g_webUrl is expected to end without one.
    return g_webUrl + QStringLiteral("/document.html");
}

// The version and notes labels are members because the accessors need them after construction. The
// other widgets are reached only here and belong to the dialog through their parent.
CAboutWidget::CAboutWidget(QWidget *parent)
    : CUserDialog(parent)
    , m_version(new QLabel(this))
    , m_notes(new QLabel(this))
{
    setObjectName(QStringLiteral("CAboutWidget"));
    dialogframe::makeModalFrameless(this);
    setFixedSize(600, 600);
    const dialogframe::Header header = dialogframe::makeHeader(this, QStringLiteral("关于我们"));
    header.title->setObjectName(QStringLiteral("label"));

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("labelLogo"));
    logo->setFixedSize(68, 68);
    logo->setStyleSheet(QStringLiteral("image: url(:/style/blue/signin/logo.png);"));
    const QString big = QStringLiteral("font: 22px \"微软雅黑\"; color: #333333;");
    auto *name = new QLabel(QStringLiteral("Lumora协作"), this);
    name->setObjectName(QStringLiteral("label_2"));
    name->setStyleSheet(big);
    auto *line = new QLabel(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedSize(65, 2);
    line->setStyleSheet(QStringLiteral("background: #333333;"));
    auto *slogan = new QLabel(QStringLiteral("协力共获成就！"), this);
    slogan->setObjectName(QStringLiteral("label_4"));
    slogan->setStyleSheet(big);
    m_version->setObjectName(QStringLiteral("labelVersion"));
    m_version->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #333333;"));
    m_version->setText(QStringLiteral("版本 ") + g_versionText);
    auto *agreement = new QPushButton(QStringLiteral("查看服务协议"), this);
    agreement->setObjectName(QStringLiteral("btnProtol"));
    agreement->setCursor(Qt::PointingHandCursor);
    agreement->setStyleSheet(
        QStringLiteral("QPushButton{background: transparent; border: none; color: #409cf2;"
                       " font: 14px \"微软雅黑\";}"));
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(3);
    titleLine->addWidget(name);
    titleLine->addWidget(line);
    titleLine->addWidget(slogan);
    titleLine->addStretch();
    auto *versionLine = new QHBoxLayout;
    versionLine->setSpacing(20);
    versionLine->addWidget(m_version);
    versionLine->addWidget(agreement);
    versionLine->addStretch();
    auto *column = new QVBoxLayout;
    column->setSpacing(16);
    column->addLayout(titleLine);
    column->addLayout(versionLine);
    auto *top = new QHBoxLayout;
    top->setSpacing(20);
    top->setContentsMargins(40, 40, 40, 0);
    top->addWidget(logo);
    // The stretch factor gives the text column all the width beside the fixed 68 pixel logo.
    top->addLayout(column, 1);

    // The leading spaces indent the first line of the paragraph; wrapped lines start at the left
    // edge.
    auto *description = new QLabel(
        QStringLiteral(
            "       "
            "在工作中，若有Lumora协作相伴，感动与惊喜将随之而来。带给你更专业、更高效、更简捷的工作方式，"
            "希望大家都能用Lumora协作开启工作新模式！"),
        this);
    description->setObjectName(QStringLiteral("label_3"));
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #333333;"));
    auto *descriptionHolder = new QHBoxLayout;
    descriptionHolder->setContentsMargins(40, 30, 40, 0);
    descriptionHolder->addWidget(description);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    // Lets the label follow the width of the viewport, so its word wrap breaks lines to fit and
    // long notes scroll downwards only. Without it the label would keep a size of its own.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->verticalScrollBar()->setStyleSheet(slimScrollBarStyle(Qt::Vertical));
    m_notes->setObjectName(QStringLiteral("labelContext"));
    m_notes->setStyleSheet(QStringLiteral("background: white; font: 14px \"微软雅黑\"; color: #666666;"));
    // The label is stretched to at least the viewport's height, so short notes need the top
    // alignment or they would sit in the vertical middle.
    m_notes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_notes->setWordWrap(true);
    m_notes->setText(CUserData::releaseNotes());
    // setWidget() moves the label from the dialog into the scroll area, which owns it from here
    // on. The scroll area is a child of the dialog, so m_notes stays valid for as long as the
    // dialog lives.
    scroll->setWidget(m_notes);
    auto *notesHolder = new QHBoxLayout;
    notesHolder->setContentsMargins(40, 10, 40, 0);
    notesHolder->addWidget(scroll);

    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setFixedSize(90, 34);
    ok->setCursor(Qt::PointingHandCursor);
    ok->setStyleSheet(dialogframe::primaryButtonStyle());
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 0, 24);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();

    // A widget has a single top-level layout, so the rows above were made without a parent. Adding
    // them here passes them to this layout, which owns them from then on.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header.band);
    layout->addLayout(top);
    layout->addLayout(descriptionHolder);
    // Only this row has a stretch factor, so the notes take the height that the other rows leave
    // in the fixed 600 pixel dialog.
    layout->addLayout(notesHolder, 1);
    layout->addLayout(buttons);

    // Enter answers 确认, the dialog's one answer, not the link beside the
    // version that was made before it.
    ok->setDefault(true);
    // The default flag alone is not enough. Push buttons in a dialog are auto-default, so
    // whichever of them has the focus takes Enter, and without this call that could be the
    // agreement link.
    ok->setFocus();

    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    connect(agreement, &QPushButton::clicked, this, &CAboutWidget::onBtnProtolClicked);
}

QString CAboutWidget::versionText() const
{
    return m_version->text();
}

QString CAboutWidget::releaseNotes() const
{
    return m_notes->text();
}

void CAboutWidget::onBtnProtolClicked()
{
    openWebUrl(agreementPageAddress());
}
