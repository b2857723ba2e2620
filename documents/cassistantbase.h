// CAssistantBase: the base of the assistants that drive one document list
// for a document page (received and sent documents, shares, share links).
// Each has a root folder and a way back to it; a page keeps one assistant
// per list mode and lets it answer the list's signals. GUI thread only.
#pragma once

#include <QObject>
#include <QString>

class CAssistantBase : public QObject
{
    Q_OBJECT
public:
    explicit CAssistantBase(QObject *parent = nullptr);

    // Shows the root folder again; assistants with a path bar override it.
    virtual void goToRoot();

    void setRootId(qint64 id) { m_rootId = id; }
    qint64 rootId() const { return m_rootId; }
    void setRootName(const QString &name) { m_rootName = name; }
    QString rootName() const { return m_rootName; }

signals:
    // Asks the page to show the root folder again.
    void signal_gotorootdirpath();

protected:
    qint64 m_rootId = 0;
    QString m_rootName;
};
