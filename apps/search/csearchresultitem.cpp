/*
 * Shows single hits as compact rows of the search box and opens them. Each row class keeps a copy
 * of its hit in setData, where it also sets title and picture, and openItem works from that copy.
 * File and contact rows close the box and navigate at once. Project and task rows first ask
 * whether the item may be entered; the answer slot closes the box and navigates only for code 0.
 * Closing the box can change the row's own data, so the hit is copied to a local first.
 */
#include <apps/search/csearchresultitem.h>

#include <apps/search/csearchcontrollerpanle.h>
#include <apps/search/searchnavigate.h>
#include <apps/search/searchrowparts.h>
#include <core/iconhelpers.h>
#include <data/projects/cprojectmanager.h>
#include <projects/csummarymanager.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>

namespace {

QString transparentPicture(const QString &picture)
{
    return QStringLiteral("QLabel{image: url(%1);background-color: rgba(255, 255, 255, 0);}").arg(picture);
}

} // namespace

CSearchResultItem::CSearchResultItem(QWidget *parent)
    : CSearchHitRow(parent)
    , m_avatar(new CLabel(rowWidget()))
{
    resize(400, 50);
    rowWidget()->setFixedHeight(49);
    rowWidget()->setStyleSheet(searchrow::rowStyle(QStringLiteral("widget"), QStringLiteral("#dbdbdb")));
    // The cast is unchecked: it relies on the base row laying out rowWidget with a QHBoxLayout,
    // which insertWidget below needs.
    auto *layout = static_cast<QHBoxLayout *>(rowWidget()->layout());
    layout->setContentsMargins(25, 0, 30, 1);
    iconLabel()->setObjectName(QStringLiteral("labelIcon"));
    iconLabel()->setStyleSheet(
        transparentPicture(QStringLiteral(":/style/blue/xiangmu/project_Project list_project_n.png")));
    m_avatar->setObjectName(QStringLiteral("labelLxrIcon"));
    m_avatar->setFixedSize(26, 26);
    m_avatar->hide();
    // Placed directly after the layout's first entry and hidden; only the contact row shows it, in
    // place of the icon.
    layout->insertWidget(1, m_avatar);
    // These rows are one line high, so the base row's second line is not used.
    secondLine()->hide();
}

// ---------------------------------------------------------------- projects

CSearchResultXmtdItem::CSearchResultXmtdItem(QWidget *parent)
    : CSearchResultItem(parent)
{
    // Every project row listens to the same signal, so one answer reaches them all; the slot picks
    // out its own by the tag.
    connect(CProjectManager::instance(), &CProjectManager::signal_entryDecided, this,
        &CSearchResultXmtdItem::onResponseIsGoIntoItem);
}

void CSearchResultXmtdItem::setData(const QString &keyword, const TaskSummaryBean &project)
{
    m_project = project;
    setTitle(keyword, project.title);
    // The subproject test has to come before the plain category 0 test, which would match it too:
    // category 0 with parentId 5 gets the subproject picture, with parentId 0 the project picture.
    if (project.tcategory == searchnav::kCompanyCategory)
        iconLabel()->setStyleSheet(
            transparentPicture(QStringLiteral(":/style/blue/search/top_search_tchuang_team_n.png")));
    else if (project.tcategory == 0 && project.parentId != 0)
        iconLabel()->setStyleSheet(
            transparentPicture(QStringLiteral(":/style/blue/search/top_search_tchuang_subproject_n.png")));
    else if (project.tcategory == 0)
        iconLabel()->setStyleSheet(
            transparentPicture(QStringLiteral(":/style/blue/xiangmu/project_project_n.png")));
}

void CSearchResultXmtdItem::openItem()
{
    // The box stays open until the answer.
    m_entryTag = searchnav::askEntry(m_project.id);
}

void CSearchResultXmtdItem::onResponseIsGoIntoItem(const QVariantMap &asked, int code)
{
    // Skips answers to questions asked by other rows, and any answer that comes when this row is
    // no longer on screen.
    if (!isVisible() || !searchnav::isOwnAnswer(m_entryTag, asked))
        return;
    // Forgotten before anything else happens, so one question leads to one navigation at most.
    m_entryTag.clear();
    const TaskSummaryBean project = m_project; // closing the box may refill the rows
    CSearchControllerPanle::closeActiveSearch();
    if (code == 0)
        searchnav::postProject(project.id, project.tcategory);
}

// ------------------------------------------------------------------- files

CSearchResultWjItem::CSearchResultWjItem(QWidget *parent)
    : CSearchResultItem(parent)
{
}

void CSearchResultWjItem::setData(const QString &keyword, const DocumentRecord &document)
{
    m_document = document;
    setTitle(keyword, document.title);
    // The colon of the resource path is written here, so fileTypeIcon has to return its path
    // without one.
    iconLabel()->setStyleSheet(
        QStringLiteral("QLabel{image: url(:%1);border:none;background-color: rgba(255, 255, 255, 0);}")
            .arg(fileTypeIcon(document.atype)));
}

void CSearchResultWjItem::openItem()
{
    // The navigation is built after the box is closed, when m_document may already hold another
    // file.
    const DocumentRecord document = m_document;
    CSearchControllerPanle::closeActiveSearch();
    searchnav::post(searchnav::fileNavigation(document));
}

// ---------------------------------------------------------------- contacts

CSearchResultITxltem::CSearchResultITxltem(QWidget *parent)
    : CSearchResultItem(parent)
{
    // Done once here, not in setData, since persons and groups both use the avatar.
    avatarLabel()->show();
    iconLabel()->hide();
}

void CSearchResultITxltem::setData(const QString &keyword, const SearchContactBean &contact)
{
    m_contact = contact;
    setTitle(keyword, contact.name);
    // Both branches set the user id as well as the style sheet, because a refilled row may have
    // shown the other sort before. Without the reset, a person would keep the group picture.
    if (contact.dateType == searchnav::kChatGroupDateType) {
        avatarLabel()->setUserId(0);
        avatarLabel()->setStyleSheet(
            transparentPicture(QStringLiteral(":/style/blue/search/top_search_tchuang_morepeople_n.png")));
    } else {
        avatarLabel()->setStyleSheet(QString());
        avatarLabel()->setUserId(contact.personId);
    }
}

void CSearchResultITxltem::openItem()
{
    const SearchContactBean contact = m_contact;
    CSearchControllerPanle::closeActiveSearch();
    searchnav::rememberContact(contact);
    searchnav::post(searchnav::contactNavigation(contact));
}

// ------------------------------------------------------------------- tasks

CSearchRwResultItem::CSearchRwResultItem(QWidget *parent)
    : CSearchResultItem(parent)
{
    iconLabel()->setFixedSize(20, 20);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_isgointorw, this,
        &CSearchRwResultItem::onResponseIsGoIntoItem);
}

void CSearchRwResultItem::setData(const QString &keyword, const ScheduleItemBean &task)
{
    m_task = task;
    setTitle(keyword, task.title);
    // The flag is passed for open tasks as well, so a row reused after a completed task gets its
    // state set anew.
    searchrow::showTaskState(iconLabel(), titleEdit(), task.status == 1);
}

void CSearchRwResultItem::openItem()
{
    // Set before the request, so that an answer arriving within the call is accepted too.
    m_pending = true;
    CSummaryManager::instance()->isGetIntoItem(m_task.id, false);
}

void CSearchRwResultItem::onResponseIsGoIntoItem(qlonglong itemId, int code)
{
    // The answer names only the task, so m_pending separates the row that asked from one that
    // merely shows the same task. A row refilled with another task fails the id test.
    if (!isVisible() || itemId != m_task.id || !m_pending)
        return;
    m_pending = false;
    const ScheduleItemBean task = m_task;
    // Closed whatever the answer: the click was the user's last word here.
    CSearchControllerPanle::closeActiveSearch();
    if (code == 0)
        searchnav::openTask(task, task.taskId);
}
