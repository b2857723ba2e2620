/*
 * Turns a text of fault rules into a list and then picks from it, request by request, what goes
 * wrong. parse fills a fresh set and hands it over only once every rule was read, so a failure
 * leaves the caller's set as it was. decide walks the rules in order and rolls a repeatable number
 * for a matching rule whose rate is below 1. The request counts behind those numbers live in the
 * object, so a repeatable run needs one object asked for every request.
 */
#include <devservice/server/devfaults.h>

#include <QRegularExpression>

namespace {

// One step of SplitMix64: a well-mixed 64-bit value from any input.
quint64 mix(quint64 value)
{
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// FNV-1a of the path's UTF-8 bytes: the same number in every run.
quint64 pathNumber(const QString &path)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char byte : path.toUtf8()) {
        // The cast keeps a byte above 0x7f from being sign-extended over the upper bits where char
        // is signed.
        hash ^= quint8(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// "5%" gives 0.05, while a plain "5" is refused as more than 1. On failure *rate keeps its value.
bool parseRate(const QString &text, double *rate)
{
    bool ok = false;
    double value = 0;
    if (text.endsWith(QLatin1Char('%')))
        value = text.chopped(1).toDouble(&ok) / 100.0;
    else
        value = text.toDouble(&ok);
    if (!ok || value < 0 || value > 1)
        return false;
    *rate = value;
    return true;
}

} // namespace

bool DevFaults::parse(const QString &spec, DevFaults *faults, QString *error)
{
    // Starts with no counts, so handing it over also restarts the count of every path.
    DevFaults read;
    const QString trimmed = spec.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("off")) {
        *faults = read;
        return true;
    }
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    for (QString text : trimmed.split(separators, Qt::SkipEmptyParts)) {
        text = text.trimmed();
        if (text.isEmpty())
            continue;
        // Tested before parseRule, which would take "seed" for a path and refuse it. The seed
        // holds for rules before it too, as numbers are rolled only in decide; of several seeds
        // the last one counts.
        if (text.startsWith(QLatin1String("seed="))) {
            bool ok = false;
            read.m_seed = text.mid(5).toULongLong(&ok);
            if (!ok) {
                *error = QStringLiteral("bad seed in \"%1\"").arg(text);
                return false;
            }
            continue;
        }
        Rule rule;
        if (!parseRule(text, &rule, error))
            return false;
        read.m_rules.append(rule);
    }
    read.m_spec = trimmed;
    *faults = read;
    return true;
}

bool DevFaults::parseRule(const QString &text, Rule *rule, QString *error)
{
    QString fault = text;
    const int equals = text.indexOf(QLatin1Char('='));
    if (equals >= 0) {
        rule->path = text.left(equals).trimmed();
        fault = text.mid(equals + 1).trimmed();
        if (!rule->path.startsWith(QLatin1Char('/'))) {
            *error = QStringLiteral("a path starts with \"/\": \"%1\"").arg(text);
            return false;
        }
        if (rule->path.endsWith(QLatin1Char('*'))) {
            rule->prefix = true;
            rule->path.chop(1);
        }
    }
    // Searched only behind the path, so a path may itself contain "@".
    const int at = fault.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        if (!parseRate(fault.mid(at + 1).trimmed(), &rule->rate)) {
            *error = QStringLiteral("a rate is a number from 0 to 1 or a percentage: \"%1\"").arg(text);
            return false;
        }
        fault = fault.left(at).trimmed();
    }
    if (fault.startsWith(QLatin1String("delay:"))) {
        bool ok = false;
        rule->delayMs = fault.mid(6).toInt(&ok);
        if (!ok || rule->delayMs < 0) {
            *error = QStringLiteral("a delay is a number of milliseconds: \"%1\"").arg(text);
            return false;
        }
        rule->delay = true;
        return true;
    }
    static const QHash<QString, Kind> kinds
        = {{QStringLiteral("error"), Kind::Error}, {QStringLiteral("http500"), Kind::Http500},
            {QStringLiteral("malformed"), Kind::Malformed}, {QStringLiteral("nodata"), Kind::NoData},
            {QStringLiteral("cut"), Kind::Cut}, {QStringLiteral("hang"), Kind::Hang}};
    if (fault == QLatin1String("none")) {
        rule->spare = true;
        return true;
    }
    const auto kind = kinds.constFind(fault);
    if (kind == kinds.constEnd()) {
        *error = QStringLiteral("unknown fault \"%1\" (delay:MS, error, http500, malformed, nodata, cut, "
                                "hang or none)")
                     .arg(fault);
        return false;
    }
    rule->kind = kind.value();
    return true;
}

// The prefix "/a/" matches "/a/" and "/a/b" but not "/a". Case matters in both comparisons.
bool DevFaults::matches(const Rule &rule, const QString &path) const
{
    if (rule.path.isEmpty())
        return true;
    return rule.prefix ? path.startsWith(rule.path) : path == rule.path;
}

double DevFaults::roll(const QString &path, quint64 count, int ruleIndex) const
{
    // Each count gets 256 slots for rule indexes, so rules of one request roll different numbers:
    // count 2 and rule 3 give 515.
    const quint64 value = mix(mix(mix(m_seed) ^ pathNumber(path)) ^ (count * 0x100 + quint64(ruleIndex)));
    // The upper 53 bits fit a double exactly, and dividing by 2^53 keeps the result at 0 or above
    // and below 1.
    return double(value >> 11) / double(1ULL << 53);
}

DevFaults::Decision DevFaults::decide(const QString &path)
{
    Decision decision;
    if (m_rules.isEmpty())
        return decision;
    const quint64 count = m_counts.value(path);
    // Counted even when no rule matches, so the numbers depend on the requests alone and not on
    // which rules hit.
    m_counts.insert(path, count + 1);
    for (int i = 0; i < m_rules.size(); ++i) {
        const Rule &rule = m_rules.at(i);
        if (!matches(rule, path))
            continue;
        // A rate of 1 always hits, a rate of 0 never.
        if (rule.rate < 1.0 && roll(path, count, i) >= rule.rate)
            continue;
        // Delays collected from earlier rules stay in the decision; only the later rules are
        // skipped.
        if (rule.spare)
            return decision;
        if (rule.delay) {
            // Delays add up: rules of 300 and 200 that both hit make 500 ms.
            decision.delayMs += rule.delayMs;
            continue;
        }
        decision.kind = rule.kind;
        return decision;
    }
    return decision;
}

QString DevFaults::kindName(Kind kind)
{
    // Apart from "none", which parseRule handles by itself, these words are the keys of its table,
    // so a new kind needs an entry in both.
    switch (kind) {
    case Kind::None:
        return QStringLiteral("none");
    case Kind::Error:
        return QStringLiteral("error");
    case Kind::Http500:
        return QStringLiteral("http500");
    case Kind::Malformed:
        return QStringLiteral("malformed");
    case Kind::NoData:
        return QStringLiteral("nodata");
    case Kind::Cut:
        return QStringLiteral("cut");
    case Kind::Hang:
        return QStringLiteral("hang");
    }
    return QString();
}
