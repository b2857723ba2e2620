// The table of the write-and-read-back cases: every request kind that
// creates or changes a record, beside the kind whose answer the client reads
// the record back from, the fields compared and the case that does it (sent
// through the manager method a page calls, read back through the reader the
// page shows it with). The kinds that only read, and the writing kinds with
// no such case, each with the reason, complete the list of kinds.
#pragma once

#include <vector>

namespace writeback {

struct Row
{
    int writeKind;
    int readKind;
    const char *fields; // compared after the read-back
    const char *testCase; // "Class::slot"
    // A fault of the service mended elsewhere: the case is expected to fail
    // with this reason until it is.
    const char *defect = nullptr;
};

struct Unread
{
    int kind;
    const char *reason;
};

const std::vector<Row> &rows();
// Writing kinds without a read-back case, each with the reason.
const std::vector<Unread> &unread();
// Kinds that only read (lists, records, counts, checks, searches).
const std::vector<int> &readOnly();

// The defect written for a kind's row, or null.
const char *defectOf(int writeKind);

} // namespace writeback
