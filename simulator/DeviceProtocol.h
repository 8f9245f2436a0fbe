#pragma once
// The device's side of the protocol, byte by byte and free of any I/O: each
// received byte may call for reply bytes. Bytes that start no command are
// skipped, so the device finds the next command after any noise.

#include <cstdint>
#include <string>
#include <vector>

#include "ConfigImage.h"
#include "SimulatedDevice.h"

namespace tavrin::sim {

class DeviceProtocol {
public:
    struct Reply {
        std::vector<uint8_t> bytes;  // to send, in order
        std::string served;  // one line on what was served, or empty
        bool startsExchange = false;  // the bytes answer a command just completed
        bool stored = false;  // a programming completed: the image changed
    };

    explicit DeviceProtocol(const ConfigImage& image) : image_(image) { }

    // Takes one received byte. faults are those of the device now; a command
    // fixes them for its whole exchange.
    Reply Receive(uint8_t byte, const Faults& faults);

    // Drops any command or transfer under way (the line hung up or fell silent).
    void Reset() { state_ = State::Idle; }
    bool Idle() const { return state_ == State::Idle; }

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
};

}  // namespace tavrin::sim
