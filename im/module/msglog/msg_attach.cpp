/*
 * Parses attachment text as JSON and keeps the latest result per thread, so a repeated request
 * costs a string comparison.
 */
#include <im/module/msglog/msg_attach.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace dvz_comp {

namespace {

    struct LastAttach
    {
        // Tells an unused slot from a kept empty text, which would otherwise look the same.
        bool filled = false;
        std::string text;
        AttachJson parsed;
        uint64_t parses = 0;
    };

    LastAttach &Last()
    {
        thread_local LastAttach last;
        return last;
    }

} // namespace

// The reference shows the thread's single slot: a later call with other text overwrites it.
const AttachJson &ParseAttach(const std::string &attach)
{
    LastAttach &last = Last();
    if (last.filled && last.text == attach)
        return last.parsed;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(attach), &error);
    last.parsed.isObject = error.error == QJsonParseError::NoError && document.isObject();
    last.parsed.object = last.parsed.isObject ? document.object() : QJsonObject();
    last.text = attach;
    last.filled = true;
    ++last.parses;
    return last.parsed;
}

uint64_t AttachParseCount()
{
    return Last().parses;
}

} // namespace dvz_comp
