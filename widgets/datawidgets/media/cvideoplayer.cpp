/*
 * Turns a document id into a stream address and hands it, with a title, to the single player
 * window. Both play calls show the window first and read the token from the current user's record
 * at that moment, so no token is kept here between calls.
 */
#include "cvideoplayer.h"

#include <core/processobjects.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/fileaddresses.h>
#include <data/organisation/cusermanager.h>
#include <widgets/datawidgets/media/cplayerwidget.h>

#include <QCoreApplication>

namespace {
const char kStreamFileName[] = "title.mp4";
}

CVideoPlayer *CVideoPlayer::instance()
{
    static processobjects::Owned<CVideoPlayer> player("CVideoPlayer", [] { return new CVideoPlayer; });
    return player.get();
}

CVideoPlayer::CVideoPlayer()
{
    m_player = new CPlayerWidget;
    m_player->hide();
    // The window has no parent; it goes with the application's event loop,
    // before the application object itself.
    connect(qApp, &QCoreApplication::aboutToQuit, m_player, &QObject::deleteLater);
}

CVideoPlayer::~CVideoPlayer() = default;

QString CVideoPlayer::streamAddress(const QString &token, qint64 documentId)
{
    return fileaddresses::documentStream(token, documentId, QLatin1String(kStreamFileName));
}

void CVideoPlayer::playDocument(qint64 documentId)
{
    m_player->show();
    const UserInfo user = CUserManager::instance()->currentUserInfo();
    DocumentNode node;
    // The window is already up at this point: an unknown document leaves it open, with its player
    // untouched.
    if (!CDocumentCenter::instance()->findFile(documentId, node, false))
        return;
    m_player->play(streamAddress(user.proxyUserToken, documentId), node.record.title);
}

void CVideoPlayer::playFile(qint64 documentId, const QString &title)
{
    m_player->show();
    const UserInfo user = CUserManager::instance()->currentUserInfo();
    // The caller's title is taken as given and the document center is not asked, so the document
    // need not be known there.
    m_player->play(streamAddress(user.proxyUserToken, documentId), title);
}
