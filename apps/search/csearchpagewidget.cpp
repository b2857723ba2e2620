/*
 * Lays a single search page over the main window and keeps its tabs, counts and result pages in
 * step. A keyword arrives through searchFor or the page's own line, is stored, sent to the search
 * manager for the counts, and given to the result page on show; other pages receive it when their
 * tab is opened. The manager's answer returns to onResponseSearchQjPpsl, which accepts it only for
 * the stored keyword. One tab number, 0 to 3, indexes the buttons, the stack, the titles and the
 * counts.
 */
#include <apps/search/csearchpagewidget.h>

#include <app/imhost/imcalls.h>
#include <app/mainpages/mainwindowhooks.h>
#include <apps/search/csearchrespages.h>
#include <data/csearchmanager.h>
#include <widgets/cflowwindowmanager.h>
#include <widgets/inputs/csearchlineedit.h>

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The page is a child of the main window and may be deleted with it; the QPointer then turns null
// and instance() can build another.
QPointer<CSearchPageWidget> g_page;

constexpr int kOutlinePageSize = 30;

// Ordered by tab number. A count of 12 for tab 1 gives "任务（12）".
const char *const kTabTitles[] = {"项目/公司（%1）", "任务（%1）", "文件（%1）", "通讯录（%1）"};

// The page covers the content area: the whole width and all but the title
// bar when the main window is maximised (at the origin), else inside its
// outer margins. The same rule at creation and on every resize.
void fit(QWidget *page, mainwindowhooks::View *main, int width, int height)
{
    // With the window at (0, 0), 1920 x 1080 gives a page of 1920 x 1020; elsewhere, 1200 x 800
    // gives 1194 x 729.
    if (main->widget()->pos() == QPoint(0, 0))
        page->setFixedSize(width, height - 60);
    else
        page->setFixedSize(width - 6, height - 71);
    page->move(main->pageOrigin());
}

// Makes a holder with a horizontal layout that starts top pixels down. A maxWidth of 0 sets no
// limit. Callers cast the layout back to QHBoxLayout, so its type must stay.
QWidget *padded(QWidget *parent, int top, int maxWidth)
{
    auto *holder = new QWidget(parent);
    if (maxWidth > 0)
        holder->setMaximumWidth(maxWidth);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, top, 0, 0);
    layout->setSpacing(0);
    return holder;
}

} // namespace

CSearchPageWidget *CSearchPageWidget::instance()
{
    if (g_page)
        return g_page;
    mainwindowhooks::View *main = mainwindowhooks::view();
    if (!main)
        return nullptr;
    g_page = new CSearchPageWidget(main->widget());
    // A child created under a parent already on screen stays hidden until shown, and raise puts it
    // above its siblings.
    g_page->show();
    g_page->raise();
    return g_page;
}

bool CSearchPageWidget::exists()
{
    return !g_page.isNull();
}

void CSearchPageWidget::closePage()
{
    if (!g_page)
        return;
    CSearchPageWidget *page = g_page;
    // Reset before closing, so exists() is false at once and instance() builds a new page while
    // this one still waits for its deletion.
    g_page = nullptr;
    page->close();
    // The back button's own click may be what closes it.
    page->deleteLater();
}

void CSearchPageWidget::fitToMainWindow(int width, int height)
{
    // Does nothing unless both the main window and a page exist, so it can be called on any
    // resize.
    if (mainwindowhooks::View *main = mainwindowhooks::view(); g_page && main)
        fit(g_page, main, width, height);
}

CSearchPageWidget::CSearchPageWidget(QWidget *parent)
    : QWidget(parent)
    , m_back(new QPushButton)
    , m_line(new CSearchLineEdit)
    , m_stack(new QStackedWidget)
{
    setObjectName(QStringLiteral("CSearchPageWidget"));
    setAttribute(Qt::WA_StyledBackground);
    resize(1124, 662);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_6"));
    body->setStyleSheet(QStringLiteral("QWidget#widget_6{background: rgb(237, 239, 245);}"));
    layout->addWidget(body);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    auto *header = new QWidget(body);
    header->setObjectName(QStringLiteral("widget"));
    header->setFixedHeight(90);
    header->setStyleSheet(QStringLiteral(
        "QWidget#widget{background:#ffffff; border-top:3px solid qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 rgba(0, 0, 0, 20), stop:1 rgba(0, 0, 0, 0));}"
        "QPushButton[tab=\"true\"]{min-height:56px; font-family:\"微软雅黑\"; font-size:14px; color:#666666;"
        " border:none; background:transparent; padding:0 14px;}"
        "QPushButton[tab=\"true\"]:hover, QPushButton[tab=\"true\"]:checked{color:#4caff0;"
        " border-bottom:2px solid #4caff0;}"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(100, 0, 100, 0);
    headerLayout->setSpacing(40);

    QWidget *backHolder = padded(header, 20, 30);
    backHolder->setObjectName(QStringLiteral("widget_3"));
    m_back->setObjectName(QStringLiteral("rebackButton"));
    m_back->setMaximumSize(20, 20);
    m_back->setMinimumSize(20, 20);
    m_back->setFlat(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setStyleSheet(
        QStringLiteral("QPushButton{border:none; image: url(:/style/blue/team/team_file_back_n.png);}"
                       "QPushButton:hover{image: url(:/style/blue/team/team_file_back_h.png);}"));
    backHolder->layout()->addWidget(m_back);
    static_cast<QHBoxLayout *>(backHolder->layout())->setAlignment(Qt::AlignTop);
    headerLayout->addWidget(backHolder);

    QWidget *tabHolder = padded(header, 33, 0);
    tabHolder->setObjectName(QStringLiteral("widget_4"));
    const QStringList names {QStringLiteral("xmtdButton"), QStringLiteral("rwButton"),
        QStringLiteral("wjButton"), QStringLiteral("txlButton")};
    for (int tab = 0; tab < names.size(); ++tab) {
        auto *button = new QPushButton(QString::fromUtf8(kTabTitles[tab]).arg(0), tabHolder);
        button->setObjectName(names.at(tab));
        // The header's style sheet picks the tab buttons by this property, which keeps the tab
        // look off the back button in the same header.
        button->setProperty("tab", true);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        tabHolder->layout()->addWidget(button);
        m_tabs.insert(tab, button);
        // The tab number is captured by value, so every button keeps its own after the loop moves
        // on.
        connect(button, &QPushButton::clicked, this, [this, tab] { onBtttonClicked(tab); });
    }
    headerLayout->addWidget(tabHolder);
    headerLayout->addStretch();

    QWidget *lineHolder = padded(header, 39, 320);
    lineHolder->setObjectName(QStringLiteral("widget_5"));
    m_line->setObjectName(QStringLiteral("lineEdit"));
    m_line->setFixedSize(320, 34);
    m_line->setFocusPolicy(Qt::StrongFocus);
    m_line->setPlaceholderText(QStringLiteral("输入关键字"));
    m_line->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid #dbdbdb; border-radius:17px;"
                                         " color:rgb(102, 102, 102); background:#ffffff;}"
                                         "QLineEdit:hover{border:1px solid #73bbff;}"));
    lineHolder->layout()->addWidget(m_line);
    static_cast<QHBoxLayout *>(lineHolder->layout())->setAlignment(Qt::AlignTop);
    headerLayout->addWidget(lineHolder);
    bodyLayout->addWidget(header);

    auto *results = new QWidget(body);
    results->setObjectName(QStringLiteral("widget_2"));
    auto *resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(100, 30, 100, 30);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    // The order of these four calls sets the stack indexes and must match kTabTitles and the
    // counts: projects, tasks, files, contacts.
    m_stack->addWidget(new CSearchXmtdPage);
    m_stack->addWidget(new CSearchRwPage);
    m_stack->addWidget(new CSearchWjPage);
    m_stack->addWidget(new CSearchTxlPage);
    const QStringList pageNames {QStringLiteral("xmtdpage"), QStringLiteral("rwpage"),
        QStringLiteral("wjpage"), QStringLiteral("txlpage")};
    for (int tab = 0; tab < pageNames.size(); ++tab)
        m_stack->widget(tab)->setObjectName(pageNames.at(tab));
    resultsLayout->addWidget(m_stack);
    bodyLayout->addWidget(results, 1);

    // Takes the parent's present size, as the page would otherwise keep its default size until the
    // next resize of the main window.
    if (mainwindowhooks::View *main = mainwindowhooks::view(); main && parent && main->widget() == parent)
        fit(this, main, parent->width(), parent->height());
    imcalls::showSessionWindow(false);

    m_stack->setCurrentIndex(0);
    // Checked by hand because the stack already stands at 0 and the buttons are not yet in step
    // with it.
    m_tabs.value(0)->setChecked(true);
    connect(m_back, &QPushButton::clicked, this, &CSearchPageWidget::onRebackClicked);
    connect(m_line, &CSearchLineEdit::signal_search, this, &CSearchPageWidget::onLineEditSearch);
    // The manager is shared, so answers to searches made elsewhere can arrive here too; the slot
    // compares the tag for that reason.
    connect(CSearchManager::instance(), &CSearchManager::signal_searchqjppsl, this,
        &CSearchPageWidget::onResponseSearchQjPpsl);
}

CSearchPageWidget::~CSearchPageWidget()
{
    // Comes from the destructor, so it is also sent when the main window deletes the page. After
    // closePage it follows later, once the deferred deletion runs. Receivers must not use the
    // sender as a complete CSearchPageWidget any more.
    emit signal_close();
}

int CSearchPageWidget::currentTab() const
{
    return m_stack->currentIndex();
}

CSearchResPage *CSearchPageWidget::resultPage(int tab) const
{
    // An index outside the stack has no widget and gives null.
    return qobject_cast<CSearchResPage *>(m_stack->widget(tab));
}

void CSearchPageWidget::openTab(int tab)
{
    // onBtttonClicked hands m_keyword to a page that becomes current. Emptied first, it passes no
    // text left from the previous search; searchFor supplies the new one afterwards.
    m_keyword.clear();
    onBtttonClicked(tab);
    show();
    raise();
}

void CSearchPageWidget::searchFor(const QString &keyword)
{
    // Set before the counts are asked for, since the answer is matched against it.
    m_keyword = keyword;
    m_line->setText(keyword);
    askCounts(keyword);
    if (auto *page = dynamic_cast<ISearchResPage *>(m_stack->currentWidget()))
        page->setKeyword(keyword);
}

void CSearchPageWidget::askCounts(const QString &keyword)
{
    CSearchManager::instance()->SearchEnginesOutline(keyword, 0, kOutlinePageSize);
}

void CSearchPageWidget::onBtttonClicked(int tab)
{
    // A number without a button, such as 4, changes nothing, because value() then returns null.
    // The current tab does not get its keyword again, so clicking it starts no second search.
    if (!m_tabs.contains(tab) || tab == m_stack->currentIndex()) {
        // A click on the current tab only keeps it checked.
        if (QPushButton *button = m_tabs.value(tab))
            button->setChecked(true);
        return;
    }
    // Switched first, because the next line looks up the page through currentWidget.
    m_stack->setCurrentIndex(tab);
    if (auto *page = dynamic_cast<ISearchResPage *>(m_stack->currentWidget()))
        page->setKeyword(m_keyword);
    // The buttons are checkable but form no exclusive group, so this loop is what leaves exactly
    // one checked.
    for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
        it.value()->setChecked(it.key() == tab);
}

void CSearchPageWidget::onRebackClicked()
{
    CFlowWindowManager::instance()->closeFlowWindow();
    closePage();
}

void CSearchPageWidget::onLineEditSearch(const QString &text)
{
    // The line already holds this text, so unlike searchFor nothing is written back to it.
    m_keyword = text;
    askCounts(text);
    if (auto *page = dynamic_cast<ISearchResPage *>(m_stack->currentWidget()))
        page->setKeyword(text);
}

void CSearchPageWidget::onResponseSearchQjPpsl(const QVariant &tag)
{
    // Drops late answers: with "abc" stored, one tagged "ab" is ignored. The visibility test also
    // leaves out a closed page that still awaits deletion.
    if (!isVisible() || tag.toString() != m_keyword)
        return;
    const QList<int> counts = CSearchManager::instance()->outlineCounts();
    // A shorter list would be read past its end below, so the old titles stay.
    if (counts.size() < 4)
        return;
    for (int tab = 0; tab < 4; ++tab) {
        // Built from the template each time, as the text on the button no longer contains the %1
        // to replace.
        m_tabs.value(tab)->setText(QString::fromUtf8(kTabTitles[tab]).arg(counts.at(tab)));
        // Hidden pages receive their count too, so it is there when their tab is opened.
        if (auto *page = dynamic_cast<ISearchResPage *>(m_stack->widget(tab)))
            page->setCount(counts.at(tab));
    }
}
