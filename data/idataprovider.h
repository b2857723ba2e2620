// IDataProvider: how the member pickers get their rows from a data manager
// without knowing which manager it is.
//
// A row travels as an item map (QVariantMap) with these keys, all optional:
// "id" (qint64 or its decimal text), "type" (int), "title" (text), "icon" (a
// resource path), "iconid" (qint64: the id whose picture CBitMapManager
// delivers; read only without "icon"), "disredraw" (present: the picture is
// not clipped to a circle), "selectable" (0: picking the row does nothing),
// "info" (a second line of a group row), "height" (pixels), "index" (a sort
// key in a nested tree) and "items" (the child rows of a group row).
//
// appendItems gives each top-level row with the node's own id; fillItem
// writes the row of one picked node, whose "id" is the id the picked entry
// carries later (the chat-side team key for projects, companies and
// discussion groups; the person id for persons). Providers fill caller-owned
// containers and keep no reference to them; they leave the map alone for an
// id they do not know.
//
// The managers implement it as their second base (after QObject) and declare
// Q_INTERFACES(IDataProvider), so qobject_cast<IDataProvider *>() and the
// meta-object cast by the name "IDataProvider" find it. GUI thread only.
#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

class IDataProvider
{
public:
    virtual void fillItem(qint64 id, QVariantMap &item) = 0;
    virtual void appendItems(QVariantList &items) = 0;

protected:
    // Not deleted through this interface: the managers live until exit.
    ~IDataProvider() = default;
};

Q_DECLARE_INTERFACE(IDataProvider, "IDataProvider")
