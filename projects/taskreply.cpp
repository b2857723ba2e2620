/*
 * Ties one callback to one matching task manager answer, and words a failed answer for the user.
 * Concurrent waits share the signal and are told apart by kind and tag.
 */
#include "taskreply.h"

#include <projects/csummarymanager.h>

#include <memory>

void taskreply::await(QObject *context, int kind, const QVariant &tag, Done done)
{
    struct Wait
    {
        QMetaObject::Connection connection;
        Done done;
    };
    auto wait = std::make_shared<Wait>();
    wait->done = std::move(done);
    wait->connection = QObject::connect(CSummaryManager::instance(), &CSummaryManager::signal_taskAnswer,
        context, [wait, kind, tag](const TaskAnswer &answer) {
            if (answer.kind != kind || answer.tag != tag || !wait->done)
                return;
            QObject::disconnect(wait->connection);
            // The callback is moved out and cleared before it runs, so an answer arriving during
            // the call finds no callback.
            const Done call = std::move(wait->done);
            wait->done = nullptr;
            call(answer);
        });
}

QString taskreply::refusalText(const TaskAnswer &answer)
{
    if (!answer.answered)
        return QStringLiteral("网络异常，请稍后重试");
    const QString message = answer.message.trimmed();
    return message.isEmpty() ? QStringLiteral("操作失败，请稍后重试") : message;
}
