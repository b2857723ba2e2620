// One HTTP request as the local service reads it, and the answer it writes.
//
// The client sends its request parameters as percent-encoded header lines
// (a list parameter as several lines of one name) and an optional JSON body;
// DevRequest hands them back decoded. DevReply builds the service's envelope
// {"code", "data", "message"} or a plain byte answer (files, pictures).
// Value types; no threads involved.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QFile;
class QJsonDocument;

using DevHeaderLines = QList<QPair<QByteArray, QByteArray>>;

struct DevRequest
{
    QByteArray method;
    // Percent-decoded, with runs of "/" made one: a base address that ends
    // in "/" gives the client's paths a doubled slash.
    QString path;
    QByteArray query;
    DevHeaderLines headerLines; // as received
    // A large body stays on disk: `body` then views the mapped `bodyFile`
    // and is valid as long as this request (or a copy of it) is.
    QByteArray body;
    std::shared_ptr<QFile> bodyFile;

    bool hasHeader(const QString &name) const;
    // The first line of that name (case-insensitive), percent-decoded as UTF-8;
    // a null text when there is none.
    QString header(const QString &name) const;
    // Every line of that name, decoded, in order.
    QStringList headerValues(const QString &name) const;
    // The name of the first line whose value holds a NUL, raw or
    // percent-encoded; empty when none does. No parameter of the client's
    // carries one, and a text cut or kept there would not be what was sent.
    QString headerWithNul() const;
    // The raw value, undecoded (Content-Type, Range).
    QByteArray rawHeader(const QByteArray &name) const;
    // A query item, decoded; a null text when absent.
    QString queryItem(const QString &name) const;

    // Makes a path the table can look up: decoded, no query, single slashes.
    static QString normalisePath(const QByteArray &target);

    // The parts of a multipart/form-data body; false when the body is not one.
    // A part of a body kept on disk views it (no copy): use it while the
    // request lives.
    struct Part
    {
        QString name;
        QString fileName; // percent-decoded
        QByteArray contentType;
        QByteArray bytes;
    };
    bool multipartParts(QList<Part> *parts) const;
};

struct DevReply
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    DevHeaderLines headers;
    // The envelope's code, for the request log; 0 for byte answers.
    int envelopeCode = 0;
    QString envelopeMessage;
    // How the answer travels, for the fault mode: this late, cut short after
    // that many body bytes (the head still announces the whole body), or never.
    int delayMs = 0;
    qint64 cutAfterBytes = -1;
    bool never = false;

    // {"code": code, "data": data, "message": message} plus any top-level
    // keys of `extra`.
    static DevReply envelope(
        int code, const QVariant &data, const QString &message, const QVariantMap &extra = QVariantMap());
    static DevReply ok(const QVariant &data = QVariant(), const QString &message = QStringLiteral("success"));
    static DevReply error(int code, const QString &message);
    static DevReply bytes(const QByteArray &body, const QByteArray &contentType, int status = 200);

    void addHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append(qMakePair(name, value));
    }
};

// Compact JSON text of a document in which every U+FEFF of a string is
// written as the escape "\ufeff": Qt writes the character as raw bytes,
// and a reader that decodes a string's runs with QString::fromUtf8 (Qt's
// own, the client's) takes it for a byte-order mark at the start of a run
// and drops it, so a name that begins with one would not come back whole.
QByteArray devJsonText(const QJsonDocument &document);

// Well-known envelope codes of the service.
namespace devcode {
constexpr int kOk = 200;
constexpr int kBadRequest = 400;
constexpr int kLoggedOut = 402;
constexpr int kForbidden = 403;
constexpr int kNoHandler = 404;
constexpr int kFailed = 500;
} // namespace devcode
