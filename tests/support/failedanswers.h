// The ways a reply may fail to bring what a page waits for, as the loopback
// service answers them, and the QtTest rows that name them: refused with the
// service's text, HTTP 500 with an envelope, a body that is no JSON, accepted
// without its data, the connection dropped, no answer at all. A test routes
// failedAnswer(kind) and checks that the wait ends with `reason` (the
// service's text for a refusal, the page's own words otherwise).
//
//     void loadFails_data() { orvtest::addFailedAnswerRows(QStringLiteral("列表读取失败")); }
//     void loadFails()
//     {
//         QFETCH(int, answer);
//         QFETCH(QString, reason);
//         service.server.route("POST", kPath, orvtest::failedAnswer(answer));
//         ...
//     }
//
// "never answered" ends only at the client's time-out: such a test lowers it
// for that row alone with a FailedAnswerTimeout.
#pragma once

#include <core/cwebservice.h>
#include <support/loopbackserver.h>

#include <QString>
#include <QtTest>

namespace orvtest {

enum FailedAnswer {
    RefusedAnswer,
    Http500Answer,
    MalformedAnswer,
    DatalessAnswer,
    DroppedAnswer,
    NeverAnswered,
};

// The refusal's text in RefusedAnswer.
inline QString refusalText()
{
    return QStringLiteral("服务繁忙，请稍后再试");
}

inline Answer failedAnswer(int kind)
{
    switch (kind) {
    case RefusedAnswer:
        return Answer::envelope(500, QVariant(), refusalText());
    case Http500Answer:
        return Answer::httpStatus(500, "{\"code\":500,\"message\":\"服务器内部错误\"}");
    case MalformedAnswer:
        return Answer::raw("{\"code\":200,\"data\":[", "application/json");
    case DatalessAnswer:
        return Answer::envelope(200);
    case DroppedAnswer:
        return Answer::drop();
    default:
        return Answer::never();
    }
}

// Columns "answer" (FailedAnswer) and "reason": the refusal shows the
// service's text, every other failure `failed`.
inline void addFailedAnswerRows(const QString &failed)
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused") << int(RefusedAnswer) << refusalText();
    QTest::newRow("http 500") << int(Http500Answer) << failed;
    QTest::newRow("malformed") << int(MalformedAnswer) << failed;
    QTest::newRow("without data") << int(DatalessAnswer) << failed;
    QTest::newRow("dropped") << int(DroppedAnswer) << failed;
    QTest::newRow("never answered") << int(NeverAnswered) << failed;
}

// While it lives, the client's request time-out is `ms` for the
// never-answered row, whose wait ends only at the time-out, and stays as it
// was for the others: a refusal or a malformed body that a loaded machine
// delivers late is read as given, not timed out first.
class FailedAnswerTimeout
{
public:
    explicit FailedAnswerTimeout(int answer, int ms = 500)
        : m_previous(CWebService::instance()->requestTimeout())
    {
        if (answer == NeverAnswered)
            CWebService::instance()->setRequestTimeout(ms);
    }
    ~FailedAnswerTimeout() { CWebService::instance()->setRequestTimeout(m_previous); }
    FailedAnswerTimeout(const FailedAnswerTimeout &) = delete;
    FailedAnswerTimeout &operator=(const FailedAnswerTimeout &) = delete;

private:
    int m_previous;
};

} // namespace orvtest
