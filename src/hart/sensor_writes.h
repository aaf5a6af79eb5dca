#pragma once

#include <cstdint>
#include <span>

#include "event/clock.h"

namespace tv {

class THART_Base;

// Requests whose layout the dialogs and the settings restore share, sent at once through the
// session (polling paused).

// Option switches (blanking 131, push button 136): the read, off and on bytes.
inline constexpr std::uint8_t kSwitchRead = 0;
inline constexpr std::uint8_t kSwitchOff = 10;
inline constexpr std::uint8_t kSwitchOn = 160;
// What a switch reads when the sensor cannot tell.
inline constexpr std::uint8_t kSwitchNotKnown = 2;

// Self-cleaning (160 vaporized liquids, 161 solid/liquid materials): the mode byte.
inline constexpr std::uint8_t kSelfCleaningRead = 11;
inline constexpr std::uint8_t kSelfCleaningOff = 10;
inline constexpr std::uint8_t kSelfCleaningOn = 160;

// The low-dielectric filter's transfer-function code (47) when on; 0 is off.
inline constexpr std::uint8_t kLowDielectricOn = 240;
// Damping is written in whole seconds from 2 (34); switched off, it is written as 1 second.
inline constexpr int kMinDampingSeconds = 2;
inline constexpr int kDampingOffSeconds = 1;
// The seconds a damping write sends for this damping: its whole seconds, or "off".
float DampingToWrite(float seconds);

// Command 6 with this address and loop mode (or, with `addressOnly`, the one-byte form with the
// address alone). The session's own address and loop mode, which the layout takes them from,
// are put back afterwards.
void SendLoopAndAddress(THART_Base& h, int address, std::uint8_t loopMode, bool addressOnly,
                        TDateTime now);

// A self-cleaning frame as the sensor takes it: command, byte count, the mode and the
// parameters (161: filter width and burst time).
void SendSelfCleaning(THART_Base& h, std::uint8_t command, std::uint8_t mode,
                      std::span<const std::uint8_t> parameters);

}  // namespace tv
