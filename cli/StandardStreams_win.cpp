#include "StandardStreams.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "WideText_win.h"

namespace tavrin::cli {

namespace {

// Writes in pieces that any console or pipe takes in one call.
constexpr std::size_t kPiece = 16384;

// A console shows UTF-16 as it is; UTF-8 bytes it would take as characters of
// its code page (866 or 1251 on a Russian Windows), one byte each.
bool WriteToConsole(HANDLE console, std::string_view text)
{
    const std::wstring wide = Widen(std::string(text));
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min(wide.size() - done, kPiece));
        if (!WriteConsoleW(console, wide.data() + done, piece, &written, nullptr))
            return false;
        done += written;
    }
    return true;
}

bool WriteBytes(HANDLE file, std::string_view text)
{
    while (!text.empty()) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min(text.size(), kPiece));
        if (!WriteFile(file, text.data(), piece, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

}  // namespace

WriteOutcome WriteStandardStream(StandardStream stream, std::string_view text)
{
    const HANDLE handle = GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    const bool console = GetConsoleMode(handle, &mode);
    if (console ? WriteToConsole(handle, text) : WriteBytes(handle, text))
        return WriteOutcome::Written;
    const DWORD error = GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ? WriteOutcome::ReaderGone : WriteOutcome::Failed;
}

}  // namespace tavrin::cli
