// First checks of every reply handler: did the reply succeed, what the
// service said when it refused, what result code and token does a
// user-service reply carry, and which text describes a login or
// password-recovery result code.
//
// Pure functions on the reply map (the envelope "code", "data", "message");
// they never fail: a missing key or a value that is no number gives false.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// True when `map` holds `key` and its value, converted to an int (0 when it is
// not a number), equals `expected`. The text "200" equals the number 200.
bool MapIntEquals(const QVariantMap &map, const QString &key, qint16 expected);

// True when the reply's "code" is 200.
bool IsResponseOk(const QVariantMap &reply);

// The service's own text of a reply (its "message"), shown when it refused a
// request; `fallback` when the reply carries none (no "message" or an empty
// one).
QString ResponseMessage(const QVariantMap &reply, const QString &fallback = QString());

// True when `body`, the whole answer to a file download, is the service's
// envelope refusing it, in the envelope's own form: a JSON object holding
// "code", "message" and at most "data", whose code is a number (or a text of
// its digits) other than 200 and whose message is a text. A file that only
// looks like JSON with a code and a message ({"code":"A-17", ...}) is a file.
bool IsRefusalEnvelope(const QByteArray &body);

// Result of a user-service reply. Its "data" is either an object holding
// "result" (and, for a login, "proxyUserToken") or the result code itself.
// Copies the token when the reply carries one and writes the code; returns
// true when the code is 200. Without "data", or with a "data" object that
// lacks "result", returns false and leaves both outputs unchanged.
bool ReadUserServiceResult(const QVariantMap &reply, QString &token, int &code);

// The same check under the names of the replies that use it.
bool ReadGetUserInfoResult(const QVariantMap &reply, QString &token, int &code);
bool ReadVerifiCodeResult(const QVariantMap &reply, QString &token, int &code);
bool ReadRegisterResult(const QVariantMap &reply, QString &token, int &code);

// Texts of the login result codes; empty for a code without text.
QString LoginCodeText(const int &code);

// Texts of the password-recovery result codes; empty for a code without text.
QString FindPasswordCodeText(const int &code);
