/*
 * Plays the device's side of the protocol one received byte at a time. Receive moves between Idle,
 * a pending read or program command, and Blocks, and each Answer method builds the reply and sets
 * the next state. The faults given with a command's closing 0xFF are kept for the whole exchange,
 * so block replies, the final CRC, DropAfter and PortClosed follow them. A programming fills
 * incoming_ block by block and replaces image_ only when all four blocks are accepted.
 */
#include "DeviceProtocol.h"

#include <algorithm>
#include <cstdio>

#include "Crc16.h"

namespace tavrin::sim {

namespace {

// The device's own protocol bytes, written here apart from device/Exchanges.cpp on
// purpose: the simulator is an independent peer, so a mistake in Tavrin's side of the
// protocol shows as a failed exchange instead of being shared by both ends.
constexpr uint8_t kReadCommand = 0x11;
constexpr uint8_t kProgramCommand = 0x10;
constexpr uint8_t kCommandEnd = 0xFF;
const std::vector<uint8_t> kReadAck = {0xEE, 0x00};
const std::vector<uint8_t> kProgramAck = {0xEF, 0x00};
constexpr uint8_t kBlockAccepted = 0xB2;
constexpr uint8_t kBlockRejected = 0x87;
constexpr std::size_t kBlockSize = 32;
constexpr std::size_t kBlockWithCrc = kBlockSize + 2;
constexpr int kBlockCount = 4;
// A command or block left incomplete this long is dropped.
constexpr auto kDropAfter = std::chrono::milliseconds(1500);

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, text.empty() ? "%02X" : " %02X", byte);
        text += digits;
    }
    return text.empty() ? "nothing" : text;
}

}  // namespace

DeviceProtocol::Reply DeviceProtocol::Receive(uint8_t byte, const Faults& faults)
{
    switch (state_) {
    case State::Idle:
        if (byte == kReadCommand)
            state_ = State::ReadCommand;
        else if (byte == kProgramCommand)
            state_ = State::ProgramCommand;
        return {};
    case State::ReadCommand:
    case State::ProgramCommand:
        if (byte != kCommandEnd) {
            state_ = State::Idle;
            // A command byte not followed by 0xFF is dropped and the new byte is read again as
            // from Idle: 0x11 0x10 0xFF starts a program command.
            return Receive(byte, faults);
        }
        if (hangUpAtNextCommand_) {
            state_ = State::Idle;
            return {{}, "hang-up at the command after the programming", true, false, true};
        }
        // Copied here, so the faults passed with later bytes of this exchange change nothing.
        exchangeFaults_ = faults;
        return state_ == State::ReadCommand ? AnswerRead() : AnswerProgram();
    case State::Blocks:
        block_.push_back(byte);
        // Block bytes are never taken as commands; every 34th byte completes a block.
        return block_.size() == kBlockWithCrc ? AnswerBlock() : Reply{};
    }
    return {};
}

DeviceProtocol::Reply DeviceProtocol::AnswerRead()
{
    // The state returns to Idle before any reply, so a faulted answer leaves the device waiting
    // for a new command.
    state_ = State::Idle;
    const Faults& faults = exchangeFaults_;
    if (faults.silent)
        return {{}, "read command: silent", true};
    // A device that gives a wrong acknowledgement sends nothing after it.
    if (faults.readAck)
        return {*faults.readAck, "read command: answered " + Hex(*faults.readAck), true};
    Reply reply{kReadAck, {}, true};
    ConfigImage sent = image_;
    // Only the copy sent is spoiled; image_ keeps its right CRC.
    if (faults.badImageCrc)
        sent[kImageCrcOffset] ^= 0x5A;
    // An imageBytes of 10 sends the acknowledgement and the first 10 image bytes; any value of at
    // least the image size sends the whole image.
    const std::size_t count = std::min(faults.imageBytes, kImageSize);
    reply.bytes.insert(reply.bytes.end(), sent.begin(), sent.begin() + count);
    reply.served = "read command: sent the image (" + std::to_string(count) + " bytes" +
        (faults.badImageCrc ? ", CRC spoiled)" : ")");
    return reply;
}

DeviceProtocol::Reply DeviceProtocol::AnswerProgram()
{
    state_ = State::Idle;
    blockSends_ = 0;
    const Faults& faults = exchangeFaults_;
    if (faults.silent)
        return {{}, "program command: silent", true};
    if (faults.programAck)
        return {*faults.programAck, "program command: answered " + Hex(*faults.programAck), true};
    state_ = State::Blocks;
    acceptedBlocks_ = 0;
    block_.clear();
    return {kProgramAck, "program command: acknowledged", true};
}

DeviceProtocol::Reply DeviceProtocol::AnswerBlock()
{
    const Faults& faults = exchangeFaults_;
    // Sends count resends too: block 0 rejected at send 0 and accepted at send 1 makes block 1
    // send 2, the number the fault fields match.
    const int send = blockSends_++;
    const std::string which = "block " + std::to_string(acceptedBlocks_) + " (send " + std::to_string(send) + "): ";
    const bool crcRight = GetCrc(block_.data() + kBlockSize) == Crc16(block_.data(), kBlockSize);
    const std::vector<uint8_t> block(block_.begin(), block_.begin() + kBlockSize);
    // Cleared before the fault cases, so the next 34 bytes form a new block whatever the reply.
    block_.clear();

    if (send == faults.silentSend)
        return {{}, which + "no reply"};
    if (send == faults.oddReplySend) {
        state_ = State::Idle;
        return {{faults.oddReplyByte}, which + "answered " + Hex({faults.oddReplyByte})};
    }
    const bool rejectedByFault =
        std::find(faults.rejectSends.begin(), faults.rejectSends.end(), send) != faults.rejectSends.end();
    // A rejection keeps Blocks and acceptedBlocks_, so the resend fills the same slot.
    if (rejectedByFault || !crcRight)
        return {{kBlockRejected}, which + (crcRight ? "rejected" : "rejected, wrong CRC")};

    // An exchange cut short leaves image_ as it was.
    std::copy(block.begin(), block.end(), incoming_.begin() + acceptedBlocks_ * kBlockSize);
    if (++acceptedBlocks_ < kBlockCount)
        return {{kBlockAccepted}, which + "accepted"};

    state_ = State::Idle;
    image_ = incoming_;
    ++programmings_;
    // Set or cleared by each completed programming.
    hangUpAtNextCommand_ = faults.hangupAfterProgramming;
    Reply reply{{kBlockAccepted}, {}, false, true};
    const std::vector<uint8_t> crc = FinalCrc();
    reply.bytes.insert(reply.bytes.end(), crc.begin(), crc.end());
    reply.served = which + "accepted; image stored, final CRC " + Hex(crc);
    return reply;
}

std::chrono::milliseconds DeviceProtocol::DropAfter() const
{
    const int keeps = exchangeFaults_.keepsExchangeAfterCloseMs;
    return keeps > 0 ? std::chrono::milliseconds(keeps) : kDropAfter;
}

void DeviceProtocol::PortClosed()
{
    if (exchangeFaults_.keepsExchangeAfterCloseMs == 0)
        Reset();
}

std::vector<uint8_t> DeviceProtocol::FinalCrc() const
{
    uint8_t crc[2];
    // Taken over the image_ just stored.
    PutCrc(ImageCrc(image_), crc);
    switch (exchangeFaults_.finalCrc) {
    case Faults::FinalCrc::Correct:
        return {crc[0], crc[1]};
    case Faults::FinalCrc::Swapped:
        return {crc[1], crc[0]};
    case Faults::FinalCrc::OneByte:
        return {crc[0]};
    case Faults::FinalCrc::None:
        break;
    }
    return {};
}

}  // namespace tavrin::sim
