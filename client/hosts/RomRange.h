#pragma once

#include <cstdint>

// The device memory range that the pseudo file "ROM.BIN" stands for. The document holds one
// for the whole run, set to the defaults when it is constructed; only the ROM Transfer
// command changes it, and it is not saved between runs.
struct RomRange {
    static constexpr std::uint32_t DefaultBase = 0xB0000000;
    static constexpr std::uint32_t DefaultLength = 0x00100000;

    std::uint32_t RomBase = DefaultBase;
    std::uint32_t RomLength = DefaultLength;
};
