// What the document tests add to the service fixture
// (support/service/servicefixture.h): folder records to answer with, a log
// of the hub's signals as the GUI thread receives them, and a request's own
// header lines.
#pragma once

#include <data/documents/cdocumentcenter.h>
#include <support/loopbackserver.h>
#include <support/service/servicefixture.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

namespace doctest {

// A JSON list of folder records {"id", "title", "parentId", "createDate", ...}.
QByteArray recordList(qint64 firstId, int count, qint64 parentId, int ownerType = 10000003);

// The hub's signals as the GUI thread receives them (queued), in order.
class HubLog : public QObject
{
public:
    struct Emission
    {
        QString name;
        QVariantList args;
    };

    HubLog();

    int count(const QString &name) const;
    // The arguments of the last emission of `name`; empty when none.
    QVariantList last(const QString &name) const;
    QStringList names() const;
    void clear() { emissions.clear(); }

    QList<Emission> emissions;

private:
    template <typename... Args>
    void watch(const char *name, void (CDocumentCenter::*signal)(Args...))
    {
        connect(CDocumentCenter::instance(), signal, this, [this, name](Args... args) {
            emissions.append({QString::fromLatin1(name), {QVariant::fromValue(std::decay_t<Args>(args))...}});
        });
    }
};

// Header lines of a request that the client adds to every request, or the
// network layer does; what is left are the request's own keys.
QList<QPair<QByteArray, QByteArray>> ownHeaders(const orvtest::RecordedRequest &request);

} // namespace doctest
