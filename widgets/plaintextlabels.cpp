#include <widgets/plaintextlabels.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace {

class LabelDefault : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            // Tool tips are Qt's own labels, written by the program.
            auto *label = qobject_cast<QLabel *>(watched);
            if (label && label->textFormat() == Qt::AutoText && !label->inherits("QTipLabel"))
                label->setTextFormat(Qt::PlainText);
        }
        return false;
    }
};

QPointer<LabelDefault> &installed()
{
    static QPointer<LabelDefault> filter;
    return filter;
}

void installOnStart()
{
    plaintextlabels::install(QCoreApplication::instance());
}

} // namespace

namespace plaintextlabels {

void install(QCoreApplication *app)
{
    if (!app || installed())
        return;
    installed() = new LabelDefault(app);
    app->installEventFilter(installed());
}

bool isInstalled()
{
    return !installed().isNull();
}

} // namespace plaintextlabels

Q_COREAPP_STARTUP_FUNCTION(installOnStart)

// Named by the link of every program with the widgets library, so that
// this file, and with it the default, is always part of it.
extern const bool orv_plain_text_labels;
const bool orv_plain_text_labels = true;
