// The searchable sales lists: the frame pages write the shared search text of
// their family and ask the shown list to search; the list reads the text
// itself when it builds its request.
//
// GUI thread only.
#pragma once

#include <QString>

class ISearchXsglPage
{
public:
    virtual ~ISearchXsglPage() = default;
    virtual void searchList() = 0;
};

// The search text of the public-pool lists.
extern QString g_gpglSearchText;
// The search text of the customer-management lists.
extern QString g_khglSearchText;
