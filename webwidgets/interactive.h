// The bridge object that the rich-text editor publishes to its page over the
// Qt web channel under the name "Interactive".
//
// The page calls its slots; each call becomes one signal, which the editor
// handles. No state. Lives on the GUI thread with its editor.
#pragma once

#include <QObject>
#include <QString>

class Interactive : public QObject
{
    Q_OBJECT
public:
    explicit Interactive(QObject *parent = nullptr);

public slots:
    // The editor's HTML, answering the page function getHtml().
    void onJsInteractiveCXX(const QString &html);
    // The height of the page's content in pixels.
    void onJsInteractiveHight(int hight);

signals:
    void signal_textEdit(const QString &html);
    void signal_editHight(int hight);
};
