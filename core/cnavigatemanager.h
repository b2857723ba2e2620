// Where the user came from when a page opened a project, so that the project
// page's back button can return there. The history holds the most recent
// entry first and never two entries of one kind in a row at its front.
//
// GUI thread only; no lock.
#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>

// One place to return to.
struct NavigateEntry
{
    int kind = 0; // see NavigateKind
    qint64 id = 0; // the object of the place (kind 1: the company id)
    QVariantMap params; // further parameters
};

enum NavigateKind {
    NavigateKind_CompanyProjects = 1, // a company's project list
};

class CNavigateManager : public QObject
{
    Q_OBJECT
public:
    static CNavigateManager *instance();

    explicit CNavigateManager(QObject *parent = nullptr);

    // Puts the entry in front; an entry of the same kind at the front is
    // replaced by it.
    void push(const NavigateEntry &entry);

    void clear();

    // The history, most recent first; callers may read and change it.
    QList<NavigateEntry> &history();

private:
    QList<NavigateEntry> m_history;
};
