/*
 * Shows one task hit and turns clicks on it into two kinds of request, one for the task and one
 * for its project or company. eventFilter sends the request and notes that it is out; the answer
 * arrives later as a manager's signal, which reaches every connected row, so each handler first
 * checks that the row is visible and that the answer is its own. The task request is tracked by a
 * flag together with the task's id, the project request by the tag askEntry returned. setData may
 * give the row another hit at any time and must then drop both.
 */
#include <apps/search/csearchrwitem.h>

#include <apps/search/searchnavigate.h>
#include <apps/search/searchrowparts.h>
#include <data/projects/cprojectmanager.h>
#include <projects/csummarymanager.h>
#include <widgets/inputs/highlighter.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

CSearchRwItem::CSearchRwItem(QWidget *parent)
    : QWidget(parent)
    , m_row(new QWidget(this))
    , m_status(new QLabel(m_row))
    , m_title(searchrow::createTitle(m_row, 23))
    , m_path(new QLabel(m_row))
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_row);
    m_row->setObjectName(QStringLiteral("widget"));
    m_row->setStyleSheet(searchrow::rowStyle(QStringLiteral("widget"), QStringLiteral("#ebecf0")));
    auto *layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(30, 12, 30, 13);
    layout->setSpacing(12);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setFixedSize(20, 20);
    m_status->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_status, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(6);
    texts->addWidget(m_title);
    m_path->setObjectName(QStringLiteral("pathLabel"));
    m_path->setFixedHeight(24);
    m_path->setTextFormat(Qt::PlainText);
    m_path->setCursor(Qt::PointingHandCursor);
    m_path->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_path->setStyleSheet(QStringLiteral("QLabel{font-family:\"微软雅黑\"; font-size:12px; color:#999999;"
                                         " background:#f8f8f8; padding:0 8px;}"));
    texts->addWidget(m_path, 0, Qt::AlignLeft);
    layout->addLayout(texts, 1);
    m_highlighter = searchrow::highlight(m_title);
    searchrow::watchClicks(this, {m_status, m_title, m_path});

    // Both managers are shared by all rows, so these slots also run for answers that other rows
    // asked for.
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_isgointorw, this,
        &CSearchRwItem::onResponseIsGoIntoItem);
    connect(CProjectManager::instance(), &CProjectManager::signal_entryDecided, this,
        &CSearchRwItem::onResponseIsGoIntoXmItem);
}

QString CSearchRwItem::pathText() const
{
    QString owner = m_hit.taskBean.title;
    // An empty owner title gets a placeholder chosen by category. The two-argument arg below fills
    // both places in one pass, so a title that itself contains "%2" is left as it is.
    if (owner.isEmpty())
        owner = m_hit.itemBean.tCategory == searchnav::kCompanyCategory ? QStringLiteral("名称未知公司")
                                                                        : QStringLiteral("名称未知项目");
    return QStringLiteral("%1 > %2  ").arg(owner, m_hit.scheduleSummaryBean.title);
}

void CSearchRwItem::setData(const QString &keyword, const SearchTaskRecord &hit)
{
    // A row kept for another task forgets the clicks it waits on: their
    // answers are not this task's.
    if (hit.itemBean.id != m_hit.itemBean.id || hit.taskBean.id != m_hit.taskBean.id) {
        m_taskPending = false;
        m_entryTag.clear();
    }
    m_hit = hit;
    searchrow::showTitle(m_highlighter, m_title, keyword, hit.itemBean.title);
    m_path->setText(pathText());
    searchrow::showTaskState(m_status, m_title, hit.itemBean.status == 1);
}

bool CSearchRwItem::eventFilter(QObject *watched, QEvent *event)
{
    if (!searchrow::isClick(event))
        return QWidget::eventFilter(watched, event);
    // Anything watched other than the path counts as a click on the task. A path click in a
    // category other than 0 or the company one sends nothing, yet is still consumed below.
    if (watched == m_path) {
        const int category = m_hit.itemBean.tCategory;
        if (category == 0 || category == searchnav::kCompanyCategory)
            m_entryTag = searchnav::askEntry(m_hit.taskBean.id);
    } else {
        // Set before the request goes out, so that an answer delivered during the call itself
        // would be accepted too.
        m_taskPending = true;
        CSummaryManager::instance()->isGetIntoItem(m_hit.itemBean.id, false);
    }
    event->accept();
    return true;
}

void CSearchRwItem::onResponseIsGoIntoItem(qlonglong itemId, int code)
{
    if (!isVisible() || itemId != m_hit.itemBean.id || !m_taskPending)
        return;
    // Cleared whatever the code says: a refusal also ends the wait, and a repeated answer for the
    // same task opens nothing.
    m_taskPending = false;
    if (code == 0)
        searchnav::openTask(m_hit.itemBean, m_hit.taskBean.id);
}

void CSearchRwItem::onResponseIsGoIntoXmItem(const QVariantMap &asked, int code)
{
    if (!isVisible() || !searchnav::isOwnAnswer(m_entryTag, asked))
        return;
    m_entryTag.clear();
    if (code != 0)
        return;
    // Reduces the category to the two values used for navigation: the company one stays,
    // everything else becomes 0.
    const int category
        = m_hit.itemBean.tCategory == searchnav::kCompanyCategory ? searchnav::kCompanyCategory : 0;
    searchnav::post(searchnav::projectNavigation(m_hit.taskBean.id, category));
}
