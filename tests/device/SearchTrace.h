/*
 * Records what the device search tells its window and builds the sequence the tests expect from
 * it. RecordingHost turns each host call into one trace entry, in call order, and also gathers the
 * raw log text on its own. Each log entry is followed by an "events" entry. NotOpened, Failed and
 * Found give the entries for one port, for a port that would not open, one that opened but gave no
 * answer, and one where the device was found. Trace joins those parts into the whole expected
 * sequence.
 */
#pragma once
// What the search's tests expect it to tell its window, on the scripted port
// and on a real line alike: everything, in order, as one trace.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "DeviceSearch.h"

namespace tavrin::test {

class RecordingHost : public SearchHost {
public:
    void AppendLog(const std::string& text) override
    {
        // The log keeps the text without the "log " prefix, so a test can compare the whole log
        // apart from the trace.
        log += text;
        trace.push_back("log " + text);
    }
    void ProcessEvents() override { trace.push_back("events"); }
    void PortFound(const std::string& name) override
    {
        // portHeld is asked at the moment of the call, so the trace shows whether the search still
        // had the port open when it reported it; left at its default, it always reads "(port
        // closed)".
        trace.push_back("found " + name + (portHeld() ? " (port open)" : " (port closed)"));
    }

    std::function<bool()> portHeld = [] { return false; };
    std::string log;
    std::vector<std::string> trace;
};

// Joins the parts in order, e.g. Trace({NotOpened(Com(1)), Found(Com(2))}) gives 4 + 7 = 11
// entries.
inline std::vector<std::string> Trace(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> trace;
    for (const auto& part : parts)
        trace.insert(trace.end(), part.begin(), part.end());
    return trace;
}

// Com(3) gives "COM3".
inline std::string Com(int number) { return "COM" + std::to_string(number); }

inline std::vector<std::string> NotOpened(const std::string& name)
{
    return {"log -Открытие порта: " + name + "\r\n", "events", "log >Не удаётся открыть порт\r\n", "events"};
}

inline std::vector<std::string> Failed(const std::string& name)
{
    return {"log -Открытие порта: " + name + "\r\n", "events", "log >Порт открыт\r\n--Идентификация устройства...\r\n",
        "events", "log >>Fail\r\n", "events"};
}

// Ends with the port still open when PortFound is called; unlike Failed, the success log entry
// carries no line ending.
inline std::vector<std::string> Found(const std::string& name)
{
    return {"log -Открытие порта: " + name + "\r\n", "events", "log >Порт открыт\r\n--Идентификация устройства...\r\n",
        "events", "log >>OK", "events", "found " + name + " (port open)"};
}

}  // namespace tavrin::test
