/*
 * Defines texts that are constructed at program start, so a static object in another source file
 * must not read them in its constructor, which may run first.
 */
#include <core/kitconstants.h>

#ifndef ORV_IM_APP_SERVER_ADDRESS
// Used only when the build defines no address.
#define ORV_IM_APP_SERVER_ADDRESS "http://127.0.0.1:8080"
#endif

const std::string kImAppServerAddress = ORV_IM_APP_SERVER_ADDRESS;

const std::wstring kBubbleBoxName = L"BubbleBox";

const std::wstring kSwitchAppCrash = L"AppCrash";
const std::wstring kSwitchRestart = L"Restart";
const std::wstring kSwitchAccount = L"Account";
const std::wstring kSwitchExitWhy = L"ExitWhy";

const std::wstring kLogFileName = L"log.txt";
const std::wstring kImageFolder = L"image/";
const std::wstring kAudioFolder = L"audio/";

const std::wstring kMimeJpeg = L"image/jpeg";
const std::wstring kMimePng = L"image/png";
const std::wstring kMimeBmp = L"image/bmp";
const std::wstring kMimeGif = L"image/gif";
