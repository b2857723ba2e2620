// The request kinds of the client as the contract test sends them to the
// local service: for each kind the address of the client's URL table, the
// parameters the client's own request code writes (ids taken from the seed)
// and what the client reads from the answer. The kinds that are not sent
// are listed apart, each with the reason.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

namespace contract {

// What the client's reader of a kind takes from the answer's "data".
enum class Read {
    Ok, // only the envelope's code
    UserResult, // {"result": 200, ...}, read by ReadUserServiceResult
    List, // an array of records
    Page, // an object holding the array "list"
    Object, // an object with at least one field
};

struct Case
{
    int kind;
    const QString *url; // an entry of the URL table; null: the address by kind
    QVariantMap headers; // besides the user's token
    QVariant body;
    Read read;
    bool seeded = false; // the seed holds records for it: an empty answer fails
    const char *defect = nullptr; // a known fault of the service, expected to fail
};

struct LeftOut
{
    int kind;
    const char *reason;
};

// Filled after the URL table has been built.
const std::vector<Case> &cases();
const std::vector<LeftOut> &leftOut();

} // namespace contract
