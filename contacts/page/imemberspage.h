// The pages of the address-book stack that their owner reloads for an id
// without knowing their classes (chat groups, group members, my devices).
#pragma once

#include <QtGlobal>

class IMembersPage
{
public:
    virtual ~IMembersPage() = default;

    // Show the data for the id (pages that list one thing ignore it).
    virtual void refreshPage(qint64 id) = 0;
};
