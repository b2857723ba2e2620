/*
 * Fills a file hit's row from its record and, on a click, turns the kept record into a navigation
 * request and posts it, so setData has to run before openItem for the click to name the shown
 * file.
 */
#include <apps/search/csearchwjitem.h>

#include <apps/search/searchnavigate.h>
#include <core/formathelpers.h>
#include <core/iconhelpers.h>

#include <QLabel>

CSearchWjItem::CSearchWjItem(QWidget *parent)
    : CSearchHitRow(parent)
{
}

void CSearchWjItem::setData(const QString &keyword, const DocumentRecord &document)
{
    m_document = document;
    setTitle(keyword, document.title);
    iconLabel()->setStyleSheet(
        QStringLiteral("QLabel{image: url(:%1);border:none;background-color: rgba(255, 255, 255, 0);}")
            .arg(fileTypeIcon(document.atype)));
    secondLine()->setText(QStringLiteral("修改于：%1").arg(formatDateTime(document.operateDate)));
}

void CSearchWjItem::openItem()
{
    searchnav::post(searchnav::fileNavigation(m_document));
}
