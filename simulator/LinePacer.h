#pragma once
// The timing of the serial line between Tavrin and the device: 19200 baud,
// 10 bits a byte (start, 8 data, stop), so each byte takes 520.8 us to pass.
// A byte counts as delivered once its stop bit is through.

#include <chrono>

namespace tavrin::sim {

class LinePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::nanoseconds kByteTime{10'000'000'000 / 19200};

    // paced false: every byte is due at once.
    explicit LinePacer(bool paced) : paced_(paced) { }

    // A byte taken from the terminal at readAt; returns when the line would
    // have delivered it (never before the bytes ahead of it).
    Clock::time_point Received(Clock::time_point readAt);

    // When the next reply byte is through, for a reply that may not start
    // before notBefore (the delivery of the command it answers).
    Clock::time_point NextSendDue(Clock::time_point notBefore);

    // The line went quiet on purpose (a pause): the schedule starts afresh from now.
    void Restart();

private:
    bool paced_;
    Clock::time_point inboundFree_{};
    Clock::time_point outboundFree_{};
};

}  // namespace tavrin::sim
