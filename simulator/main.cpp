// vorsa-sim: a simulated Vorsa device on a pseudo-terminal, linked where
// Tavrin looks for its ports. Ends on Ctrl-C, SIGTERM or the close of its
// terminal window (SIGHUP), removing the link.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "AppPaths.h"
#include "SimulatedDevice.h"
#include "StopSignal.h"

namespace {

using tavrin::sim::Faults;
using tavrin::sim::Options;

// Printed by --help alone; only ParseArguments accepts the options themselves.
constexpr const char* kUsage = R"(Usage: vorsa-sim [options]
A simulated Vorsa device on a pseudo-terminal, linked under a port name.

  --link PATH            link the terminal here (default: ports/COM1 where Tavrin keeps
                         settings.ini: beside this program, or ~/.config/tavrin when
                         this program's folder is not writable)
  --image FILE.bin       start from this image and keep it up to date after each
                         programming (default: simulated-device.bin beside settings.ini;
                         factory defaults when the file does not exist yet)
  --unpaced              answer at once instead of at 19200 baud
Faults (block sends count from 0 over one programming, rejected sends included):
  --reject LIST          answer these block sends with 0x87 (e.g. 0,1,2)
  --read-ack HEX         answer the read command with these bytes alone ("" for none; e.g. EF00)
  --program-ack HEX      answer the program command with these bytes alone (e.g. EE00)
  --short-image N        send only the first N bytes of the image
  --bad-crc              send the image with its CRC spoiled
  --block-reply SEND:HEX answer that block send with this byte (e.g. 1:00)
  --no-block-reply SEND  leave that block send unanswered
  --final-crc KIND       after the fourth block: swapped, short (one byte) or none
  --silent               answer nothing at all
  --pause-after N:MS     pause MS ms after the first N reply bytes of an exchange
  --hangup-after N       hang up after the first N reply bytes of an exchange (serving ends)
  --hangup-after-programming
                         hang up at the next command after a completed programming
  --help                 this text
)";

// "EF00" gives 0xEF then 0x00; an empty text gives no bytes, so --read-ack "" sends no
// acknowledgement at all.
std::vector<uint8_t> ParseHex(const std::string& text)
{
    // Refused before any byte is read, so "EF0" fails whole instead of leaving a lone digit.
    if (text.size() % 2 != 0)
        throw std::invalid_argument("an even number of hex digits is needed: " + text);
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// "SEND:HEX": a block send and a byte in hex.
std::pair<long, long> ParseSendAndByte(const std::string& text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw std::invalid_argument("SEND:HEX expected: " + text);
    // Send in decimal, byte in hex: "1:00" gives send 1 and byte 0x00; an empty side makes
    // std::stol throw.
    return {std::stol(text.substr(0, colon)), std::stol(text.substr(colon + 1), nullptr, 16)};
}

// "short" means OneByte; Correct has no word, being the default, and any other word throws.
Faults::FinalCrc ParseFinalCrc(const std::string& text)
{
    if (text == "swapped")
        return Faults::FinalCrc::Swapped;
    if (text == "short")
        return Faults::FinalCrc::OneByte;
    if (text == "none")
        return Faults::FinalCrc::None;
    throw std::invalid_argument("--final-crc takes swapped, short or none");
}

// Options are applied in order, so a repeated option overrides the earlier one, except --reject,
// whose lists add up. Every failure throws, and main turns it into exit code 2.
Options ParseArguments(int argc, char** argv)
{
    const std::string folder = tavrin::ConfigDir();
    Options options;
    // Both defaults sit in ConfigDir's folder; an empty value given to --link or --image turns the
    // link or the image file off, as Options treats empty as none.
    options.linkPath = folder + "/ports/COM1";
    options.imageFile = folder + "/simulated-device.bin";
    Faults& faults = options.faults;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Advances i past the value it returns, so the loop never reads it as an option; at the
        // end of argv it throws instead.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(option + " needs a value");
            return argv[++i];
        };
        // Prints and exits at once, so arguments after --help are never checked.
        if (option == "--help") {
            std::cout << kUsage;
            std::exit(EXIT_SUCCESS);
        } else if (option == "--link") {
            options.linkPath = value();
        } else if (option == "--image") {
            options.imageFile = value();
        } else if (option == "--unpaced") {
            options.paced = false;
        } else if (option == "--reject") {
            // Each comma-separated piece is a decimal send: "0,1,2" rejects sends 0, 1 and 2,
            // while an empty piece, as in "0,,1", makes std::stoi throw.
            std::stringstream list(value());
            for (std::string send; std::getline(list, send, ',');)
                faults.rejectSends.push_back(std::stoi(send));
        } else if (option == "--read-ack") {
            // An empty value still sets readAck, to no bytes, unlike leaving the option out.
            faults.readAck = ParseHex(value());
        } else if (option == "--program-ack") {
            faults.programAck = ParseHex(value());
        } else if (option == "--short-image") {
            faults.imageBytes = std::stoul(value());
        } else if (option == "--bad-crc") {
            faults.badImageCrc = true;
        } else if (option == "--block-reply") {
            const auto [send, byte] = ParseSendAndByte(value());
            faults.oddReplySend = static_cast<int>(send);
            faults.oddReplyByte = static_cast<uint8_t>(byte);
        } else if (option == "--no-block-reply") {
            faults.silentSend = std::stoi(value());
        } else if (option == "--final-crc") {
            faults.finalCrc = ParseFinalCrc(value());
        } else if (option == "--silent") {
            faults.silent = true;
        } else if (option == "--pause-after") {
            const std::string text = value();
            // Splits at the first colon: "4:250" pauses 250 ms once 4 reply bytes of an exchange
            // have gone; a zero on either side leaves the pause off.
            const std::size_t colon = text.find(':');
            if (colon == std::string::npos)
                throw std::invalid_argument("--pause-after takes N:MS");
            faults.pauseAfterBytes = std::stoul(text.substr(0, colon));
            faults.pauseMs = std::stoi(text.substr(colon + 1));
        } else if (option == "--hangup-after") {
            // 0 leaves it off, as only a count above zero hangs up.
            faults.hangupAfterBytes = std::stoul(value());
        } else if (option == "--hangup-after-programming") {
            faults.hangupAfterProgramming = true;
        } else {
            throw std::invalid_argument("unknown option " + option + " (see --help)");
        }
    }
    return options;
}

}  // namespace

// Exits with 2 on bad arguments, 1 when the device cannot start and 0 once serving has ended.
int main(int argc, char** argv)
{
    Options options;
    try {
        options = ParseArguments(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "vorsa-sim: " << error.what() << '\n';
        return 2;
    }
    // std::endl flushes each line, so a reader on a pipe sees events as they happen.
    options.log = [](const std::string& line) { std::cout << line << std::endl; };
    // The same stop requests as tavrin-cli; a log read through a pipe that has
    // closed ("vorsa-sim | head") is no reason to stop serving.
    tavrin::InstallStopHandlers();

    tavrin::sim::SimulatedDevice device(options);
    try {
        // The serving thread starts with the stop signals held, so that they
        // always reach this thread and never cut a wait of the device short.
        const tavrin::SignalsHeld held;
        // The thread that Start creates inherits this thread's signal mask, and the hold ends at
        // the closing brace, before the loop below waits for a stop.
        device.Start();
    } catch (const std::exception& error) {
        // The device's destructor still runs Stop, which removes a link Start already made and
        // closes the terminal.
        std::cerr << "vorsa-sim: " << error.what() << '\n';
        return 1;
    }
    std::cout << "terminal " << device.TerminalPath() << '\n'
              << "link " << (options.linkPath.empty() ? "(none)" : options.linkPath) << '\n'
              << "image " << (options.imageFile.empty() ? "(memory only)" : options.imageFile) << '\n'
              << (options.paced ? "paced at 19200 baud" : "unpaced") << std::endl;

    // Serving turns false on its own after a hang-up, so the program ends then as well as on a
    // stop request, checked every 100 ms.
    while (device.Serving() && tavrin::SleepUnlessStopped(100)) { }
    // Stop wakes and joins the serving thread, then removes the link only while it still points at
    // this terminal.
    device.Stop();
    std::cout << "stopped" << std::endl;
    return 0;
}
