#pragma once
// The device's side of the protocol, byte by byte and free of any I/O: each
// received byte may call for reply bytes. Bytes that start no command are
// skipped, so the device finds the next command after any noise.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ConfigImage.h"
#include "Faults.h"

namespace tavrin::sim {

class DeviceProtocol {
public:
    struct Reply {
        std::vector<uint8_t> bytes;  // to send, in order
        std::string served;  // one line on what was served, or empty
        bool startsExchange = false;  // the bytes answer a command just completed
        bool stored = false;  // a programming completed: the image changed
        bool hangsUp = false;  // the device hangs up instead of answering (hangupAfterProgramming)
    };

    explicit DeviceProtocol(const ConfigImage& image) : image_(image) { }

    // Takes one received byte. faults are those of the device now; a command
    // fixes them for its whole exchange.
    Reply Receive(uint8_t byte, const Faults& faults);

    // Drops any command or transfer under way (the line hung up or fell silent).
    void Reset() { state_ = State::Idle; }
    bool Idle() const { return state_ == State::Idle; }
    // How long a command or block left incomplete waits for its next byte
    // before it is dropped.
    std::chrono::milliseconds DropAfter() const;
    // No one holds the line any more: the exchange is over, unless the device
    // plays one that cannot see the close.
    void PortClosed();

    const Faults& ExchangeFaults() const { return exchangeFaults_; }
    const ConfigImage& Image() const { return image_; }
    void SetImage(const ConfigImage& image) { image_ = image; }
    int BlockSends() const { return blockSends_; }
    int Programmings() const { return programmings_; }

private:
    enum class State { Idle, ReadCommand, ProgramCommand, Blocks };

    Reply AnswerRead();
    Reply AnswerProgram();
    Reply AnswerBlock();
    std::vector<uint8_t> FinalCrc() const;

    ConfigImage image_;
    State state_ = State::Idle;
    Faults exchangeFaults_;
    ConfigImage incoming_{};  // the image being programmed
    std::vector<uint8_t> block_;  // the block being received, then its CRC
    int acceptedBlocks_ = 0;
    int blockSends_ = 0;
    int programmings_ = 0;
    bool hangUpAtNextCommand_ = false;  // a programming completed under hangupAfterProgramming
};

}  // namespace tavrin::sim
