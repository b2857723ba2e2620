// DevFaults: the local service's fault mode, which spoils some answers on
// purpose so that the client can be seen ending its waits.
//
// A fault set is written as rules separated by ";" or ",":
//
//     seed=N                 the seed of the dice (default 1)
//     [PATH=]FAULT[@RATE]    a fault for one path, a path prefix ending in
//                            "*", or every path when PATH is left out; RATE
//                            is the share of those requests it spoils (a
//                            number from 0 to 1, default 1)
//
// and the faults are
//
//     delay:MS    the answer comes MS milliseconds late (the rules after it
//                 are still tried, so a delay adds to another fault)
//     error       the service refuses: {"code":500,"message":...}, HTTP 200
//     http500     HTTP status 500 with that envelope as its body
//     malformed   a body that is no JSON
//     nodata      {"code":200,"message":"success"} without its "data"
//     cut         the head announces the whole body, half of it comes, then
//                 the connection closes
//     hang        no answer at all; the connection stays open
//     none        the path is spared (the rules after it are not tried)
//
// For example "/tw/userService/*=none;delay:300@0.5;error@0.1;hang@0.05".
// Rules are tried in order; the first that hits, other than a delay, decides.
// The dice of a request depend only on the seed, its path and how many
// requests of that path came before it, so that a run repeats whatever the
// order in which parallel requests arrive.
//
// Value type; the service asks it from its one thread.
#pragma once

#include <QHash>
#include <QString>
#include <QVector>

class DevFaults
{
public:
    enum class Kind { None, Error, Http500, Malformed, NoData, Cut, Hang };

    // What to do with one request.
    struct Decision
    {
        Kind kind = Kind::None;
        int delayMs = 0;
        bool spoils() const { return kind != Kind::None || delayMs > 0; }
    };

    // Reads a fault set; false with the reason in `error` for a rule it does
    // not understand. An empty text or "off" is no fault at all.
    static bool parse(const QString &spec, DevFaults *faults, QString *error);

    bool isEmpty() const { return m_rules.isEmpty(); }
    // The text it was read from ("" when empty).
    QString spec() const { return m_spec; }

    // The decision for the next request to `path` (counted).
    Decision decide(const QString &path);

    static QString kindName(Kind kind);

private:
    struct Rule
    {
        QString path; // empty: every path
        bool prefix = false;
        bool delay = false;
        int delayMs = 0;
        Kind kind = Kind::None;
        bool spare = false;
        double rate = 1.0;
    };

    static bool parseRule(const QString &text, Rule *rule, QString *error);
    bool matches(const Rule &rule, const QString &path) const;
    double roll(const QString &path, quint64 count, int ruleIndex) const;

    QString m_spec;
    quint64 m_seed = 1;
    QVector<Rule> m_rules;
    QHash<QString, quint64> m_counts;
};
