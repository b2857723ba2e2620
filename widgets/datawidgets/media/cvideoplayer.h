// The video player of the cloud drive: owns the one player window and builds
// the stream address from which the media back end fetches a document's
// video (the service's download-latest-document address with the user's
// token, the document id and a fixed file name). Made on first use with its
// hidden window; both live until the process ends. GUI thread only.
#pragma once

#include <QObject>
#include <QString>

class CPlayerWidget;

class CVideoPlayer : public QObject
{
    Q_OBJECT
public:
    static CVideoPlayer *instance();

    // Shows the window and plays the document, titled as the document hub
    // has it; a document the hub does not know plays nothing.
    void playDocument(qint64 documentId);
    void playFile(qint64 documentId, const QString &title);

    // The stream address of a document; empty while the service addresses
    // are not loaded.
    static QString streamAddress(const QString &token, qint64 documentId);

    CPlayerWidget *playerWidget() const { return m_player; }

    ~CVideoPlayer() override;

private:
    CVideoPlayer();

    CPlayerWidget *m_player = nullptr;
};
