// Constant texts of the chat side: the IM vendor's application server,
// command-line switches, file and folder names and picture MIME types.
//
// The chat side works with wide strings towards its window toolkit, so these
// are std::wstring, except the server address, an 8-bit string for the HTTP
// request that uses it. Defined once (kitconstants.cpp), never assigned.
#pragma once

#include <string>

// Base address of the IM vendor's application server (account registration).
// It belongs to the deployment: configure with
// -DCMAKE_CXX_FLAGS=-DORV_IM_APP_SERVER_ADDRESS=\"http://...\" to change it.
extern const std::string kImAppServerAddress;

// Name of the control inside a message bubble's layout that holds its content.
extern const std::wstring kBubbleBoxName;

// Command-line switches of a restarted program.
extern const std::wstring kSwitchAppCrash;
extern const std::wstring kSwitchRestart;
extern const std::wstring kSwitchAccount;
extern const std::wstring kSwitchExitWhy;

// Names inside the user's data folder. The folders end with the separator so
// that a file name can be appended directly.
extern const std::wstring kLogFileName;
extern const std::wstring kImageFolder;
extern const std::wstring kAudioFolder;

// Picture formats, as found from a file's content.
extern const std::wstring kMimeJpeg;
extern const std::wstring kMimePng;
extern const std::wstring kMimeBmp;
extern const std::wstring kMimeGif;
