#include "ScriptedPort.h"

#include <algorithm>

#include "DeviceConfig.h"

namespace tavrin::test {

void VirtualClock::MoveTo(Clock::time_point time)
{
    const Clock::rep target = time.time_since_epoch().count();
    Clock::rep now = now_.load();
    while (now < target && !now_.compare_exchange_weak(now, target)) { }
}

std::chrono::milliseconds VirtualClock::Elapsed() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch());
}

ScriptedDevice::ScriptedDevice(sim::Faults faults)
    : faults_(std::move(faults)), protocol_(MakeArray(DefaultConfig()))
{
}

void ScriptedPort::Connect(const std::string& name, ScriptedDevice& device, Clock::duration from, Clock::duration until)
{
    rows_.push_back({name, &device, {}, from, until});
}

void ScriptedPort::Refuse(const std::string& name, OpenFailure why, Clock::duration from, Clock::duration until)
{
    rows_.push_back({name, nullptr, std::move(why), from, until});
}

// What is at the port now: a device that has hung up is gone.
const ScriptedPort::Row* ScriptedPort::RowAt(const std::string& name) const
{
    const Clock::duration now = clock_.Now().time_since_epoch();
    auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) {
        return row.name == name && row.from <= now && now < row.until && !(row.device && row.device->HungUp());
    });
    return found == rows_.end() ? nullptr : &*found;
}

bool ScriptedPort::Open(const std::string& name, int, const LineTimeouts& timeouts)
{
    Close();
    state_.ForgetOpenFailure();
    timeouts_ = timeouts;
    const Row* row = RowAt(name);
    opens_.push_back({name, clock_.Elapsed(), row && row->device, shareLook_});
    if (!row)
        return state_.OpenFailed(Refusal(OpenFailureReason::NotFound));
    if (!row->device)
        return state_.OpenFailed(row->refusal);
    device_ = row->device;
    line_ = sim::LinePacer(true);
    return true;
}

std::size_t ScriptedPort::Write(const uint8_t* data, std::size_t n)
{
    if (!device_ || device_->HungUp() || state_.StopRequested())
        return 0;
    VirtualTime delivered = clock_.Now();
    for (std::size_t i = 0; i < n; ++i) {
        delivered = line_.Received(clock_.Now());
        Deliver(data[i], delivered);
    }
    clock_.MoveTo(delivered);
    return n;
}

// The device takes one byte as the simulator's device would, dropping a
// command or block that waited too long for it.
void ScriptedPort::Deliver(uint8_t byte, VirtualTime at)
{
    ScriptedDevice& device = *device_;
    if (device.HungUp())
        return;
    sim::DeviceProtocol& protocol = device.protocol_;
    if (!protocol.Idle() && at - device.lastReceived_ >= protocol.DropAfter())
        protocol.Reset();
    device.lastReceived_ = at;
    const sim::DeviceProtocol::Reply reply = protocol.Receive(byte, device.faults_);
    if (reply.hangsUp)
        return HangUp(at);
    if (reply.startsExchange)
        device.exchangeSent_ = 0;
    Send(reply.bytes, at);
}

// The reply goes back byte by byte at the line's pace, with the exchange's
// pause or hang-up where its faults place them.
void ScriptedPort::Send(const std::vector<uint8_t>& bytes, VirtualTime notBefore)
{
    ScriptedDevice& device = *device_;
    const sim::Faults& faults = device.protocol_.ExchangeFaults();
    for (const uint8_t byte : bytes) {
        if (faults.hangupAfterBytes > 0 && device.exchangeSent_ == faults.hangupAfterBytes)
            return HangUp(notBefore);
        if (faults.pauseAfterBytes > 0 && device.exchangeSent_ == faults.pauseAfterBytes)
            notBefore = std::max(notBefore, lastSent_) + std::chrono::milliseconds(faults.pauseMs);
        lastSent_ = line_.NextSendDue(notBefore);
        inbound_.push_back({byte, lastSent_});
        ++device.exchangeSent_;
    }
}

void ScriptedPort::HangUp(VirtualTime notBefore) { device_->hungUpAt_ = std::max(notBefore, lastSent_); }

// Ends as the real port's read ends: with n bytes, timeouts.interval after
// the last byte once one came, at timeouts.Total(n), or at once when the line
// hangs up; a stop requested ends it with what has arrived.
std::size_t ScriptedPort::Read(uint8_t* buffer, std::size_t n)
{
    if (!device_)
        return 0;
    const VirtualTime deadline = state_.StopRequested() ? clock_.Now() : clock_.Now() + timeouts_.Total(n);
    VirtualTime end = deadline;
    std::size_t got = 0;
    while (got < n && !inbound_.empty() && inbound_.front().at <= end) {
        const Arrival arrival = inbound_.front();
        inbound_.pop_front();
        buffer[got++] = arrival.byte;
        clock_.MoveTo(arrival.at);
        end = std::min(deadline, arrival.at + timeouts_.interval);
    }
    if (got < n) {
        const std::optional<VirtualTime>& hungUp = device_->hungUpAt_;
        clock_.MoveTo(hungUp && *hungUp < end ? *hungUp : end);
    }
    return got;
}

// What the port had not read is lost with it, as on a serial line.
void ScriptedPort::Close()
{
    if (!device_)
        return;
    device_->protocol_.PortClosed();
    device_ = nullptr;
    inbound_.clear();
}

}  // namespace tavrin::test
