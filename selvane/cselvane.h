// The file-and-folder picker of the shared library Selvane.
//
// Each Get... call shows one modal dialog in which the user picks several
// files and folders at once and hands back their absolute paths in selection
// order; on cancel nothing is written. The dialog is Qt's own (non-native)
// file dialog, so it needs a running QApplication on the calling thread:
// without one the constructor writes an error line and every call answers as
// a cancel, as does a call while the library's dialog is already open.
//
// The lists pass standard-library containers across the library boundary:
// library and callers are built with one compiler and standard library.
// Construct, use and destroy an object on the GUI thread.
#pragma once

#include <selvane/selvaneexport.h>

#include <list>
#include <string>

class SELVANE_EXPORT CSelvane
{
public:
    // Buffer width of GetSelectFilesBufW, in wchar_t, with the final NUL.
    static constexpr int kBufferChars = 260;

    CSelvane();
    ~CSelvane();
    CSelvane(const CSelvane &) = default;
    CSelvane &operator=(const CSelvane &other);

    // Appends the picked paths, UTF-8 (the local 8-bit form), to `files`.
    void GetSelectFiles(std::list<std::string> &files);
    // Appends the picked paths, UTF-32 wide strings, to `files`.
    void GetSelectFilesW(std::list<std::wstring> &files);
    // Writes up to n picked paths into bufs[0] .. bufs[n - 1], each a buffer
    // of kBufferChars wchar_t that is always NUL-terminated; a symbolic link
    // gives its absolute target (a dangling one its own path). total is the
    // number picked, copied min(n, total). A path too long for a buffer is
    // never written cut: its buffer stays empty (callers skip empty buffers)
    // and it still counts in total. n <= 0 sets both to 0 without a dialog;
    // cancel writes nothing.
    void GetSelectFilesBufW(wchar_t **const bufs, int n, int &copied, int &total);
};
