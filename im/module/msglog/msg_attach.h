// The JSON object of a message's attachment, parsed once however many tests
// ask for it: on its way into a chat list one received message is asked for
// its cell kind, whether it is a recall, a call or a whiteboard notice,
// whether it moves the time, and for its file fields, each of which reads
// the same attachment. The last attachment parsed on a thread is kept with
// its text, so that those asking after it for the same text get it without
// parsing again.
//
// Threads: any; each thread keeps its own last attachment.
#pragma once

#include <QJsonObject>

#include <cstdint>
#include <string>

namespace dvz_comp {

struct AttachJson
{
    QJsonObject object; // empty when the text is not a JSON object
    bool isObject = false;
};

const AttachJson &ParseAttach(const std::string &attach);

// How many attachments this thread really parsed (tests count them).
uint64_t AttachParseCount();

} // namespace dvz_comp
