// What the web service needs of the downloader: a place to put the chunks of
// a streamed download (request kind 13) as they arrive.
//
// The downloader registers itself with CWebService::setDownloadSink. The web
// service calls onResponseDownLoading on its network thread, under its
// transfer lock, once for every non-empty chunk and in the order received;
// the sink writes the bytes to the file of its running download before
// returning. The last bytes and the end of the download then arrive as the
// ordinary response signal of kind 13 (or the download-exception signal), so
// the sink's own thread touches the file only after the last chunk.
// The sink must not block on a thread that may itself be waiting on the web
// service (for example in CWebService::abortRequest); it may call
// abortRequest itself. A sink that goes away first unregisters itself with
// setDownloadSink(nullptr).
#pragma once

#include <QVariant>
#include <QVariantMap>

class IDownloadSink
{
public:
    virtual ~IDownloadSink() = default;

    // `tag` is an empty text; `dataMap` holds the chunk's bytes under "data".
    virtual void onResponseDownLoading(const QVariant &tag, const QVariantMap &dataMap) = 0;
};
