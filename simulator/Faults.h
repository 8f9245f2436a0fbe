#pragma once
// The misbehaviours that a simulated device can be given: the simulator on a
// pseudo-terminal and the tests' scripted port play them alike.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavrin::sim {

// Misbehaviours to inject; the defaults behave as a healthy device.
struct Faults {
    std::vector<int> rejectSends{};  // block sends answered 0x87, counted 0.. over one programming
    std::optional<std::vector<uint8_t>> readAck{};  // sent instead of 0xEE 0x00 (may be 0..n bytes)
    std::optional<std::vector<uint8_t>> programAck{};  // sent instead of 0xEF 0x00
    std::size_t imageBytes = 128;  // fewer: a short image
    bool badImageCrc = false;  // image sent with its CRC bytes spoiled
    int oddReplySend = -1;  // this block send is answered with oddReplyByte
    uint8_t oddReplyByte = 0x00;
    int silentSend = -1;  // this block send gets no reply at all
    enum class FinalCrc { Correct, Swapped, OneByte, None } finalCrc = FinalCrc::Correct;
    bool silent = false;  // answers nothing at all
    std::size_t pauseAfterBytes = 0;  // >0: pause pauseMs after sending this many reply bytes
    int pauseMs = 0;
    std::size_t hangupAfterBytes = 0;  // >0: hang up after sending this many reply bytes
    // Hangs up when the next command after a completed programming comes, as a
    // device pulled the moment its programming was confirmed: that exchange gets nothing.
    bool hangupAfterProgramming = false;
    // >0: like a device on a real serial line, it cannot see the port close: an
    // exchange cut short stays under way, and bytes that come meanwhile count as
    // its own, until the device drops it this long after the last byte received.
    int keepsExchangeAfterCloseMs = 0;
    // Reply bytes count from the start of each exchange (the last command).
    // A wrong read or program acknowledgement is sent alone: no image, no blocks.
    // A hang-up closes the terminal for good: the device then serves no more.
};

}  // namespace tavrin::sim
