/*
 * Judges service replies in two forms: maps already parsed from a reply, and the raw bytes of a
 * download that may hold a refusal instead of a file. The map checks go through MapIntEquals, so a
 * code held as a number or as text is judged alike. The user-service readers share
 * ReadUserServiceResult, which first finds the level of the reply that holds the code and then
 * takes both token and code from that level.
 */
#include <core/constants.h>
#include <core/responsecheck.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

bool MapIntEquals(const QVariantMap &map, const QString &key, qint16 expected)
{
    const auto it = map.constFind(key);
    // A missing key is turned away here, because an absent value would convert to 0 and so match
    // an expected 0.
    if (it == map.constEnd())
        return false;
    // Compared as int: a code such as 65736 must not pass as 200 by wrapping.
    return it->toInt() == int(expected);
}

bool IsResponseOk(const QVariantMap &reply)
{
    return MapIntEquals(reply, kCodeKey, 200);
}

QString ResponseMessage(const QVariantMap &reply, const QString &fallback)
{
    const QString message = reply.value(QStringLiteral("message")).toString();
    return message.isEmpty() ? fallback : message;
}

bool IsRefusalEnvelope(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An empty body does not parse, so it counts as a file, and so does a JSON array.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.key() != QLatin1String("code") && it.key() != QLatin1String("message")
            && it.key() != QLatin1String("data"))
            return false;
    }
    if (!object.value(QLatin1String("message")).isString())
        return false;
    const QJsonValue code = object.value(QLatin1String("code"));
    QString digits;
    if (code.isDouble()) {
        const double number = code.toDouble();
        // Without this test 404.5 would be cut to 404 and taken for a refusal; 200.0 passes it and
        // becomes "200" below.
        if (number != std::trunc(number))
            return false;
        digits = QString::number(qint64(number));
    } else if (code.isString()) {
        digits = code.toString();
        // The empty text needs its own test: any_of finds no wrong character in it, and as it
        // differs from "200" it would pass as a refusal.
        if (digits.isEmpty()
            || std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return !c.isDigit(); }))
            return false;
    } else {
        return false;
    }
    return digits != QLatin1String("200");
}

bool ReadUserServiceResult(const QVariantMap &reply, QString &token, int &code)
{
    const auto data = reply.constFind(kDataKey);
    if (data == reply.constEnd())
        return false;

    // Declared outside the branch because source may point at it until the end of the method.
    QVariantMap inner;
    QString resultKey = kDataKey;
    const QVariantMap *source = &reply;
    if (data->type() == QVariant::Map) {
        inner = data->toMap();
        if (!inner.contains(kResultKey))
            return false;
        source = &inner;
        resultKey = kResultKey;
    }

    // The token is taken before the code is judged, so a reply with a code other than 200 can
    // still change it.
    const auto replyToken = source->constFind(kReplyTokenKey);
    if (replyToken != source->constEnd())
        token = replyToken->toString();
    code = source->value(resultKey).toInt();
    return MapIntEquals(*source, resultKey, 200);
}

bool ReadGetUserInfoResult(const QVariantMap &reply, QString &token, int &code)
{
    return ReadUserServiceResult(reply, token, code);
}

bool ReadVerifiCodeResult(const QVariantMap &reply, QString &token, int &code)
{
    return ReadUserServiceResult(reply, token, code);
}

bool ReadRegisterResult(const QVariantMap &reply, QString &token, int &code)
{
    return ReadUserServiceResult(reply, token, code);
}

QString LoginCodeText(const int &code)
{
    switch (code) {
    case 100:
        return QStringLiteral("登录失败");
    case 101:
        return QStringLiteral("登录失败-用户名或密码错误");
    case 102:
        return QStringLiteral("登录失败-系统维护");
    case 103:
        return QStringLiteral("登录失败-不支持的客户端");
    case 104:
        return QStringLiteral("登录失败-超过最大并发");
    case 200:
        return QStringLiteral("成功");
    case 302:
        return QStringLiteral("登录失败-用户名或密码错误");
    default:
        return QString();
    }
}

// The numbers are not shared with LoginCodeText: 102 is system maintenance there and an
// unregistered phone number here.
QString FindPasswordCodeText(const int &code)
{
    switch (code) {
    case 100:
        return QStringLiteral("找回密码-失败");
    case 102:
        return QStringLiteral("手机号未注册");
    case 104:
        return QStringLiteral("验证码错误");
    case 200:
        return QStringLiteral("找回密码-成功");
    default:
        return QString();
    }
}
